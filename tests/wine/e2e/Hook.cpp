// The hook library: loaded into Velmora's window thread by the driver's
// hook, it reads a menu or the tabs of a tab control there, or measures a
// label's text in its font, and writes that into the driver's shared buffer. Nothing but the system is used, so it
// loads into any process.
#include "InProcess.h"
#include <commctrl.h>

namespace {

class Writer {
public:
    Writer(wchar_t* buffer, DWORD size) : p_(buffer), end_(buffer + size - 1) {}
    void Put(const wchar_t* text) {
        while (*text && p_ < end_) *p_++ = *text++;
        *p_ = 0;
    }
    void Number(unsigned value) {
        wchar_t digits[16];
        wsprintfW(digits, L"%u", value);
        Put(digits);
    }

private:
    wchar_t* p_;
    wchar_t* end_;
};

void ReadMenu(HWND menuWindow, Writer& out) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    int count = menu ? GetMenuItemCount(menu) : -1;
    if (count < 0) {
        out.Put(L"ERROR no menu\n");
        return;
    }
    out.Put(L"OK\n");
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        out.Number(GetMenuState(menu, i, MF_BYPOSITION));
        out.Put(L"\t");
        out.Put(text);
        out.Put(L"\n");
    }
}

void ReadTabs(HWND tabs, Writer& out) {
    int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    out.Put(L"OK\n");
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        out.Put(text);
        out.Put(L"\n");
    }
}

void MeasureText(HWND label, Writer& out) {
    wchar_t text[512] = L"";
    GetWindowTextW(label, text, 512);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, 0, 0}, client{};
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Up to the last letter's ink: the blank after it is no loss when clipped.
    int length = lstrlenW(text);
    GLYPHMETRICS glyph{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (length > 0 &&
        GetGlyphOutlineW(dc, text[length - 1], GGO_METRICS, &glyph, 0, nullptr, &identity) != GDI_ERROR)
        needed.right += glyph.gmptGlyphOrigin.x + static_cast<int>(glyph.gmBlackBoxX) - glyph.gmCellIncX;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    GetClientRect(label, &client);
    out.Put(L"OK\n");
    out.Number(static_cast<unsigned>(needed.right - needed.left));
    out.Put(L" ");
    out.Number(static_cast<unsigned>(client.right));
    out.Put(L"\n");
}

void Answer(HWND target, WPARAM what, DWORD driverPid) {
    wchar_t name[64];
    e2e::ExchangeName(name, driverPid);
    HANDLE map = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    if (!map) return;
    if (auto* buffer = static_cast<wchar_t*>(MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, 0))) {
        Writer out(buffer, e2e::kExchangeChars);
        if (what == e2e::kReadMenu)
            ReadMenu(target, out);
        else if (what == e2e::kReadTabs)
            ReadTabs(target, out);
        else if (what == e2e::kMeasureText)
            MeasureText(target, out);
        else
            out.Put(L"ERROR unknown request\n");
        UnmapViewOfFile(buffer);
    }
    CloseHandle(map);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK VelmoraE2ECallWndHook(int code, WPARAM wp, LPARAM lp) {
    static const UINT request = RegisterWindowMessageW(e2e::kReadMessageName);
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (sent->message == request) Answer(sent->hwnd, sent->wParam, static_cast<DWORD>(sent->lParam));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
