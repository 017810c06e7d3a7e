#include "Glyph_win.h"
#include "Peer_win.h"
#include <map>

namespace win32 {

namespace {
// Images 0 and 1 of the strip as the six states a button draws.
constexpr int kStateImage[6] = {0, 0, 0, 1, 0, 0};

HIMAGELIST Build(int resourceId) {
    HBITMAP strip = static_cast<HBITMAP>(
        ::LoadImageW(Instance(), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip) return nullptr;
    BITMAP info{};
    ::GetObjectW(strip, sizeof info, &info);
    const int cy = info.bmHeight, cx = info.bmWidth / 2;
    if (cx <= 0 || cy <= 0) {
        ::DeleteObject(strip);
        return nullptr;
    }
    // Drawn at the size the DPI asks for, pixels repeated and never
    // blended, so the background stays exactly the key colour.
    const int w = Scale(cx), h = Scale(cy);
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    HBITMAP states = ::CreateCompatibleBitmap(screen, w * 6, h);
    HGDIOBJ oldFrom = ::SelectObject(from, strip);
    HGDIOBJ oldTo = ::SelectObject(to, states);
    // The background colour, as the bottom-left pixel of the strip shows it.
    COLORREF key = ::GetPixel(from, 0, cy - 1);
    ::SetStretchBltMode(to, COLORONCOLOR);
    for (int i = 0; i < 6; ++i) ::StretchBlt(to, i * w, 0, w, h, from, kStateImage[i] * cx, 0, cx, cy, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(strip);

    HIMAGELIST list = ::ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, 6, 0);
    if (list) ::ImageList_AddMasked(list, states, key);
    ::DeleteObject(states);
    return list;
}
}  // namespace

HIMAGELIST GlyphStates(int resourceId) {
    static std::map<int, HIMAGELIST> made;
    auto it = made.find(resourceId);
    if (it != made.end()) return it->second;
    HIMAGELIST list = Build(resourceId);
    made.emplace(resourceId, list);
    return list;
}

}  // namespace win32
