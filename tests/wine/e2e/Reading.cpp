// Velmora's controls, read from outside: tab texts through its memory (the
// tab control answers only into a buffer in its own process), and label
// texts measured in the font Velmora makes for them, made here the same way.
#include "Layout.h"
#include "Driver.h"
#include <algorithm>
#include <commctrl.h>
#include <cstdlib>

namespace e2e {

namespace {
// Memory lent inside another process, given back on destruction.
class RemoteBuffer {
public:
    RemoteBuffer(DWORD pid, SIZE_T size) : size_(size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool ok() const { return address_ != nullptr; }
    char* At(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(SIZE_T offset, const void* data, SIZE_T n) const {
        SIZE_T done = 0;
        return offset + n <= size_ && WriteProcessMemory(process_, At(offset), data, n, &done) && done == n;
    }
    // Anywhere in the process: a control may answer with a pointer of its own.
    bool Read(const void* remote, void* data, SIZE_T n) const {
        SIZE_T done = 0;
        return ReadProcessMemory(process_, remote, data, n, &done) && done == n;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    SIZE_T size_;
};
}  // namespace

std::vector<std::wstring> TabTexts(HWND tabs) {
    std::vector<std::wstring> texts;
    DWORD_PTR count = 0;
    if (!tabs || !SendMessageTimeoutW(tabs, TCM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)) {
        Expect(false, L"the tab control answers TCM_GETITEMCOUNT");
        return texts;
    }
    const int chars = 256;
    // The item and its text buffer side by side in Velmora's memory: the
    // message carries the pointer as it is, and the control writes there.
    RemoteBuffer remote(ProcessOf(tabs), sizeof(TCITEMW) + chars * sizeof(wchar_t));
    if (!Expect(remote.ok(), L"a buffer in Velmora's memory for the tab texts")) return texts;
    auto* remoteText = reinterpret_cast<wchar_t*>(remote.At(sizeof(TCITEMW)));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = remoteText;
        item.cchTextMax = chars;
        const wchar_t nothing = 0;
        DWORD_PTR got = 0;
        wchar_t text[chars] = L"";
        bool ok = remote.Write(0, &item, sizeof item) && remote.Write(sizeof item, &nothing, sizeof nothing) &&
                  SendMessageTimeoutW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(remote.At(0)),
                                      SMTO_ABORTIFHUNG, 5000, &got) &&
                  got && remote.Read(remote.At(0), &item, sizeof item) && item.pszText &&
                  remote.Read(item.pszText, text, sizeof text);
        if (!Expect(ok, Fmt(L"tab %d read from Velmora's memory", i + 1))) break;
        text[chars - 1] = 0;
        texts.push_back(text);
    }
    return texts;
}

HFONT MakeDesignedFont(const DesignedControl& row) {
    // The layout's font for the control, made as Velmora's peers make
    // theirs: its height scaled by the screen's DPI, the face in code page 932.
    TFont font = DesignedFont(row);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return CreateFontW(MulDiv(font.Height, dpi > 0 ? dpi : 96, 96), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                       FALSE, FALSE, static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Designed(font.Name.c_str()).c_str());
}

bool MeasureText(HWND label, const DesignedControl& row, TextRoom& room) {
    if (!label) return false;
    std::wstring text = TextOf(label);
    HFONT font = MakeDesignedFont(row);
    if (!font) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    room.width = needed.right - needed.left;
    room.height = needed.bottom - needed.top;
    // Up to the last letter's ink: the blank after it is no loss when clipped.
    GLYPHMETRICS glyph{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    room.ink = room.width;
    if (!text.empty() &&
        GetGlyphOutlineW(dc, text.back(), GGO_METRICS, &glyph, 0, nullptr, &identity) != GDI_ERROR)
        room.ink += glyph.gmptGlyphOrigin.x + static_cast<int>(glyph.gmBlackBoxX) - glyph.gmCellIncX;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return true;
}

namespace {
// Which pixels are ink: those nearer the colour farthest from the
// background (the picture's most common colour) than the background.
std::vector<bool> InkMask(const Picture& p) {
    std::vector<bool> ink(p.pixels.size(), false);
    if (p.pixels.empty()) return ink;
    std::vector<std::uint32_t> sorted = p.pixels;
    std::sort(sorted.begin(), sorted.end());
    std::uint32_t bg = sorted[0];
    std::size_t most = 0;
    for (std::size_t i = 0, run = 0; i < sorted.size(); ++i) {
        run = i > 0 && sorted[i] == sorted[i - 1] ? run + 1 : 1;
        if (run > most) most = run, bg = sorted[i];
    }
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        return std::abs(static_cast<int>((a >> 16) & 255) - static_cast<int>((b >> 16) & 255)) +
               std::abs(static_cast<int>((a >> 8) & 255) - static_cast<int>((b >> 8) & 255)) +
               std::abs(static_cast<int>(a & 255) - static_cast<int>(b & 255));
    };
    int farthest = 0;
    for (std::uint32_t px : p.pixels) farthest = std::max(farthest, distance(px, bg));
    for (std::size_t i = 0; i < p.pixels.size(); ++i) ink[i] = farthest > 0 && 2 * distance(p.pixels[i], bg) > farthest;
    return ink;
}
}  // namespace

bool DrawnInDesignedFont(HWND label, const DesignedControl& row, std::wstring& how) {
    RECT client{};
    GetClientRect(label, &client);
    RECT onScreen = client;
    MapWindowPoints(label, HWND_DESKTOP, reinterpret_cast<POINT*>(&onScreen), 2);
    Picture shown = CaptureScreen(onScreen);
    if (shown.pixels.empty()) {
        how = L"no picture of it";
        return false;
    }
    // The text as a left-aligned static control draws it, black on white.
    Picture drawn;
    drawn.width = client.right;
    drawn.height = client.bottom;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = MakePixelBitmap(dc, drawn.width, drawn.height, bits);
    HFONT font = MakeDesignedFont(row);
    if (bitmap && bits && font) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        std::wstring text = TextOf(label);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        drawn.pixels.assign(px, px + static_cast<std::size_t>(drawn.width) * drawn.height);
        for (std::uint32_t& p : drawn.pixels) p &= 0xFFFFFF;
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (font) DeleteObject(font);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    std::vector<bool> a = InkMask(shown), b = InkMask(drawn);
    if (a.size() != b.size()) {
        how = L"pictures of different sizes";
        return false;
    }
    int ink = 0, differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ink += a[i] || b[i];
        differ += a[i] != b[i];
    }
    how = Fmt(L"%d of %d ink pixels differ", differ, ink);
    // Smoothed edges may fall either side of half-way; another font or size
    // moves whole strokes.
    return ink > 0 && differ <= std::max(2, ink / 20);
}

}  // namespace e2e
