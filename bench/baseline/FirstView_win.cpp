#include "FirstView_win.h"
#include "resource.h"
#include <commctrl.h>

namespace {
const wchar_t kPageClass[] = L"VelmoraBaselinePage";
const int kPages = 3;

// A place as designed: 96 DPI pixels, relative to the parent it sits in.
struct Box {
    int left, top, width, height;
};

HFONT g_font;
HWND g_pages[kPages];
HWND g_tabs;

// The tips, noted while the controls are made and given once the window shows.
struct Tip {
    HWND window;        // the control, or the page for an area of it
    RECT area;          // an area of the page: a group box's frame
    bool isArea;
    const wchar_t* text;
};
Tip g_tips[24];
int g_tipCount;

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

void NoteTip(HWND window, const wchar_t* text) {
    if (g_tipCount < static_cast<int>(ARRAYSIZE(g_tips))) g_tips[g_tipCount++] = Tip{window, RECT{}, false, text};
}

void NoteAreaTip(HWND page, const RECT& area, const wchar_t* text) {
    if (g_tipCount < static_cast<int>(ARRAYSIZE(g_tips))) g_tips[g_tipCount++] = Tip{page, area, true, text};
}

// Scaled edge by edge, each relative to the parent's scaled origin.
RECT Place(POINT origin, const Box& b) {
    return RECT{origin.x + Scale(b.left), origin.y + Scale(b.top), origin.x + Scale(b.left + b.width),
                origin.y + Scale(b.top + b.height)};
}

HWND Make(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, const RECT& r,
          int id = 0) {
    HWND made = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (made) ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    return made;
}

// The button glyphs are strips of two images, normal and greyed. A button
// with an image list draws one image per state (normal, hot, pressed,
// disabled, defaulted, focused), so the strip is laid out as six cells,
// each scaled to the DPI with whole pixels so the key colour stays exact.
HIMAGELIST GlyphList(int resource) {
    auto strip = static_cast<HBITMAP>(
        ::LoadImageW(Instance(), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip) return nullptr;
    BITMAP info{};
    ::GetObjectW(strip, sizeof info, &info);
    const int cx = info.bmWidth / GLYPH_IMAGES, cy = info.bmHeight;
    const int w = Scale(cx), h = Scale(cy);
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    HBITMAP cells = ::CreateCompatibleBitmap(screen, 6 * w, h);
    HGDIOBJ oldFrom = ::SelectObject(from, strip);
    HGDIOBJ oldTo = ::SelectObject(to, cells);
    ::SetStretchBltMode(to, COLORONCOLOR);
    for (int state = 0; state < 6; ++state) {
        int image = state == 3 ? 1 : 0;  // the greyed one for disabled
        ::StretchBlt(to, state * w, 0, w, h, from, image * cx, 0, cx, cy, SRCCOPY);
    }
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(strip);
    HIMAGELIST list = ::ImageList_Create(w, h, ILC_COLOR24 | ILC_MASK, 6, 0);
    if (list) ::ImageList_AddMasked(list, cells, GLYPH_MASK_COLOR);
    ::DeleteObject(cells);
    return list;
}

void MakeButton(HWND window, const Box& b, const wchar_t* caption, int id, int glyph, bool isDefault,
                const wchar_t* tip) {
    HWND button = Make(window, WC_BUTTONW, caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                       Place(POINT{0, 0}, b), id);
    if (HIMAGELIST list = GlyphList(glyph)) {
        BUTTON_IMAGELIST images{};
        images.himl = list;
        images.margin = RECT{Scale(4), 0, 0, 0};
        images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
        ::SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    }
    NoteTip(button, tip);
}

struct Spin {
    int min, max;
    bool wrap;
};

// An edit with its up-down beside it, both enabled or not.
HWND MakeNumber(HWND page, POINT origin, const Box& edit, const Box& arrows, int value, const Spin& spin,
                bool enabled, const wchar_t* tip) {
    wchar_t text[12];
    wsprintfW(text, L"%d", value);
    HWND box = Make(page, WC_EDITW, text, WS_TABSTOP | ES_AUTOHSCROLL | (enabled ? 0 : WS_DISABLED),
                    WS_EX_CLIENTEDGE, Place(origin, edit));
    RECT r = Place(origin, arrows);
    HWND updown = Make(page, UPDOWN_CLASSW, nullptr,
                       UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | (spin.wrap ? UDS_WRAP : 0), 0, r);
    ::SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(box), 0);
    ::SendMessageW(updown, UDM_SETRANGE32, spin.min, spin.max);
    ::SendMessageW(updown, UDM_SETPOS32, 0, value);
    // The control widens itself by a pixel when it is made; the designed width wins.
    ::SetWindowPos(updown, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    NoteTip(box, tip);
    NoteTip(updown, tip);
    return box;
}

void MakeLabel(HWND page, POINT origin, const Box& b, const wchar_t* text, bool enabled, const wchar_t* tip) {
    // SS_NOTIFY: a static sees the mouse only with it, and its tip needs that.
    HWND label = Make(page, WC_STATICW, text, SS_LEFT | SS_NOPREFIX | SS_NOTIFY | (enabled ? 0 : WS_DISABLED), 0,
                      Place(origin, b));
    NoteTip(label, tip);
}

// The frame goes in after what it holds: stacked beneath them, it never
// paints over them, and it ends the group of radios before it.
void MakeFrame(HWND page, const Box& b, const wchar_t* caption, const wchar_t* tip) {
    RECT r = Place(POINT{0, 0}, b);
    Make(page, WC_BUTTONW, caption, BS_GROUPBOX | WS_GROUP | WS_CLIPSIBLINGS, 0, r);
    NoteAreaTip(page, r, tip);
}

HWND MakePage(HWND window) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = Instance();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPageClass;
        registered = ::RegisterClassExW(&wc) != 0;
    }
    // Over the tab control's display area, as a sibling above it, so the
    // dialog keys reach its controls.
    RECT tabs = Place(POINT{0, 0}, Box{8, 8, 385, 169});
    RECT r = Place(POINT{tabs.left, tabs.top}, Box{4, 24, 377, 141});
    return ::CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, window, nullptr, Instance(), nullptr);
}

void FillFirstPage(HWND page, const ShownSettings& s) {
    const bool clock = s.clockMode;

    const Box group2{8, 8, 361, 65};
    const wchar_t* tip2 = L"指定した時間にwindowsを終了します";
    POINT at2{Scale(group2.left), Scale(group2.top)};
    MakeNumber(page, at2, Box{16, 24, 33, 20}, Box{49, 24, 15, 20}, s.hour, Spin{0, 23, true}, clock, tip2);
    MakeLabel(page, at2, Box{72, 28, 12, 12}, L"時", clock, tip2);
    MakeNumber(page, at2, Box{96, 24, 33, 20}, Box{129, 24, 15, 20}, s.minute, Spin{0, 59, true}, clock, tip2);
    MakeLabel(page, at2, Box{152, 28, 12, 12}, L"分", clock, tip2);
    MakeFrame(page, group2, L"特定の時間に終了させる（設定１）", tip2);

    const Box group3{8, 80, 209, 57};
    const wchar_t* tip3 = L"指定した時間が経過すれば、windowsを終了します";
    POINT at3{Scale(group3.left), Scale(group3.top)};
    MakeNumber(page, at3, Box{16, 24, 41, 20}, Box{57, 24, 15, 20}, s.exitMinutes, Spin{1, 9999, false}, !clock,
               tip3);
    MakeLabel(page, at3, Box{80, 32, 12, 12}, L"分", !clock, tip3);
    MakeFrame(page, group3, L"設定後に終了させる残り時間（設定２）", tip3);

    const Box group4{224, 80, 145, 57};
    const wchar_t* tip4 = L"ここで設定した方で動作させます";
    POINT at4{Scale(group4.left), Scale(group4.top)};
    HWND first = Make(page, WC_BUTTONW, L"設定１", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0,
                      Place(at4, Box{16, 24, 57, 17}));
    HWND second = Make(page, WC_BUTTONW, L"設定２", BS_AUTORADIOBUTTON, 0, Place(at4, Box{80, 24, 57, 17}));
    ::SendMessageW(clock ? first : second, BM_SETCHECK, BST_CHECKED, 0);
    NoteTip(first, tip4);
    NoteTip(second, tip4);
    MakeFrame(page, group4, L"動作させるモードの設定", tip4);
}
}  // namespace

int Scale(int designed) {
    static int dpi = 0;
    if (!dpi) {
        HDC screen = ::GetDC(nullptr);
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        if (dpi <= 0) dpi = 96;
    }
    return ::MulDiv(designed, dpi, 96);
}

HWND MakeFirstView(HWND window, const ShownSettings& settings) {
    g_font = ::CreateFontW(Scale(-12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           L"ＭＳ Ｐゴシック");
    if (!g_font) g_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));

    MakeButton(window, Box{112, 184, 89, 25}, L"設定終了", kArmButton, IDB_GLYPH_OK, true,
               L"設定を保存し、実行します。");
    MakeButton(window, Box{208, 184, 89, 25}, L"ソフトの終了", kQuitButton, IDB_GLYPH_CLOSE, false,
               L"このソフトを終了します。Windowsは終了されません");
    MakeButton(window, Box{304, 184, 89, 25}, L"ﾍﾙﾌﾟ(&H)", kHelpButton, IDB_GLYPH_HELP, false,
               L"ヘルプを表示します");

    // The page first: made before the tab control, it stays above it.
    g_pages[0] = MakePage(window);
    FillFirstPage(g_pages[0], settings);

    g_tabs = Make(window, WC_TABCONTROLW, L"", WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0,
                  Place(POINT{0, 0}, Box{8, 8, 385, 169}), kTabs);
    const wchar_t* captions[kPages] = {L"動作設定Ⅰ", L"動作設定Ⅱ", L"About"};
    for (int i = 0; i < kPages; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(captions[i]);
        ::SendMessageW(g_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    ::ShowWindow(g_pages[0], SW_SHOWNA);
    return g_pages[0];
}

void ShowSelectedPage(HWND window) {
    int selected = static_cast<int>(::SendMessageW(g_tabs, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < kPages; ++i) {
        if (i == selected && !g_pages[i]) g_pages[i] = MakePage(window);
        if (g_pages[i]) ::ShowWindow(g_pages[i], i == selected ? SW_SHOWNA : SW_HIDE);
    }
}

void AddTips(HWND window) {
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 Instance(), nullptr);
    if (!tip) return;
    ::SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    // A width makes line breaks in a tip take effect.
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    for (int i = 0; i < g_tipCount; ++i) {
        const Tip& t = g_tips[i];
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS | (t.isArea ? 0 : TTF_IDISHWND);
        tool.hwnd = t.isArea ? t.window : window;
        tool.uId = t.isArea ? static_cast<UINT_PTR>(i) : reinterpret_cast<UINT_PTR>(t.window);
        tool.rect = t.area;
        tool.lpszText = const_cast<wchar_t*>(t.text);
        ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
