#include "Peer_win.h"
#include "Backend.h"
#include "Forms.h"
#include "PeerKinds.h"
#include "Text_win.h"
#include <map>
#include <tuple>
#include <unordered_map>

namespace win32 {

namespace {
// Our windows and their peers: a window's user data could be anyone's, so
// the peer of a window is only ever looked up here.
std::unordered_map<HWND, WinPeer*>& PeerWindows() {
    static std::unordered_map<HWND, WinPeer*> windows;
    return windows;
}
int nextId = 1000;  // above IDOK/IDCANCEL, which the dialog keys send on their own

// The procedure each control of ours had before ours went in front of it:
// where its messages go on to, until the window is gone.
std::unordered_map<HWND, WNDPROC>& OwnProcedures() {
    static std::unordered_map<HWND, WNDPROC> procedures;
    return procedures;
}

LRESULT CallOwnProcedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& procedures = OwnProcedures();
    auto it = procedures.find(hwnd);
    return it == procedures.end() ? ::DefWindowProcW(hwnd, msg, wp, lp) : ::CallWindowProcW(it->second, hwnd, msg, wp, lp);
}

int Dpi() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        int d = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        return d > 0 ? d : 96;
    }();
    return dpi;
}
}  // namespace

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

int Scale(int designed) { return ::MulDiv(designed, Dpi(), 96); }

HFONT FontFor(const TFont& font) {
    // A handful of fonts for the life of the process: kept, never freed.
    using Key = std::tuple<AnsiString, int, int, bool>;
    static std::map<Key, HFONT> fonts;
    Key key{font.Name, font.Height, font.Charset, font.Bold};
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    HFONT made = ::CreateFontW(Scale(font.Height), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(font.Name).c_str());
    if (!made) made = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, made);
    return made;
}

// ---- WinPeer ----

WinPeer::WinPeer(TControl& control) : control_(control), id_(nextId++) {}

WinPeer::~WinPeer() {
    if (!hwnd_) return;
    HWND gone = hwnd_;
    // No message of the window's last moments may reach a half-destroyed control.
    Forget(gone);
    hwnd_ = nullptr;
    ::DestroyWindow(gone);
}

WinPeer* WinPeer::FromHwnd(HWND hwnd) {
    auto& windows = PeerWindows();
    auto it = hwnd ? windows.find(hwnd) : windows.end();
    return it == windows.end() ? nullptr : it->second;
}

void WinPeer::Remember(HWND hwnd, WinPeer* peer) {
    if (hwnd) PeerWindows()[hwnd] = peer;
}

void WinPeer::Forget(HWND hwnd) { PeerWindows().erase(hwnd); }

WinPeer* WinPeer::Of(const TControl* control) {
    return control ? dynamic_cast<WinPeer*>(control->Peer()) : nullptr;
}

void WinPeer::Bind(HWND hwnd) {
    hwnd_ = hwnd;
    Remember(hwnd_, this);
}

// Our procedure goes straight in front of the control's own. Not the
// common controls' subclass chain: that looks up a window property on
// every message, a trip to the window server under Wine.
void WinPeer::Subclass() {
    if (!hwnd_ || OwnProcedures().count(hwnd_)) return;
    auto own = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinPeer::SubclassThunk)));
    if (own) OwnProcedures()[hwnd_] = own;
}

LRESULT CALLBACK WinPeer::SubclassThunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCDESTROY) {
        // Destroyed with its parent: the peer lives on without a window.
        if (WinPeer* self = FromHwnd(hwnd); self && self->hwnd_ == hwnd) self->hwnd_ = nullptr;
        Forget(hwnd);
        LRESULT result = CallOwnProcedure(hwnd, msg, wp, lp);
        OwnProcedures().erase(hwnd);
        return result;
    }
    // A peer that went first (its window is being destroyed) is not asked.
    if (WinPeer* self = FromHwnd(hwnd); self && self->hwnd_ == hwnd) return self->SubclassProc(hwnd, msg, wp, lp);
    return CallOwnProcedure(hwnd, msg, wp, lp);
}

LRESULT WinPeer::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return CallOwnProcedure(hwnd, msg, wp, lp); }

RECT WinPeer::ChildRect(const TControl& child) const {
    const TBounds& b = child.Bounds();
    return RECT{Scale(b.Left), Scale(b.Top), Scale(b.Left + b.Width), Scale(b.Top + b.Height)};
}

void WinPeer::CreateChild(const wchar_t* className, DWORD style, DWORD exStyle) {
    WinPeer* parent = Of(control_.Parent());
    HWND parentHwnd = parent ? parent->ChildParent() : nullptr;
    if (!parentHwnd) return;  // outside any window: nothing to show it in
    RECT r = parent->ChildRect(control_);
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (control_.Visible()) style |= WS_VISIBLE;
    if (!control_.Enabled()) style |= WS_DISABLED;
    HWND made = ::CreateWindowExW(exStyle, className, Widen(control_.Caption()).c_str(), style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, parentHwnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)), Instance(), nullptr);
    if (!made) return;
    Bind(made);
    Subclass();
    // Made in tab order, a child is stacked beneath its elder siblings:
    // the z-order the dialog keys walk is the tab order already.
    parent->ChildAdded(made);
    ApplyFont();
    UpdateHint(*this);
}

void WinPeer::SetNativeText(const AnsiString& text) {
    if (!hwnd_) return;
    writingText_ = true;
    ::SetWindowTextW(hwnd_, Widen(text).c_str());
    writingText_ = false;
}

void WinPeer::ApplyFont() {
    // A window not on screen yet is drawn when it shows: no repaint asked for.
    if (hwnd_)
        ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.Font())), ::IsWindowVisible(hwnd_));
    // Children without a font of their own take this one.
    if (auto* win = dynamic_cast<TWinControl*>(&control_))
        for (TControl* child : win->Controls())
            if (!child->HasOwnFont())
                if (WinPeer* p = Of(child)) p->ApplyFont();
}

void WinPeer::ApplyBounds() {
    WinPeer* parent = Of(control_.Parent());
    if (!hwnd_ || !parent) return;
    RECT r = parent->ChildRect(control_);
    ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinPeer::Changed(Prop what) {
    if (!hwnd_) return;
    switch (what) {
        case Prop::Text:
            SetNativeText(control_.Caption());
            break;
        case Prop::Enabled:
            ::EnableWindow(hwnd_, control_.Enabled());
            break;
        case Prop::Visible:
            ::ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
            break;
        case Prop::Bounds:
            ApplyBounds();
            break;
        case Prop::Font:
            ApplyFont();
            ::InvalidateRect(hwnd_, nullptr, TRUE);
            break;
        case Prop::Hint:
            UpdateHint(*this);
            break;
        default:
            break;
    }
}

bool WinPeer::OnCommand(UINT) { return false; }
bool WinPeer::OnNotify(NMHDR&, LRESULT&) { return false; }
bool WinPeer::OnCtlColor(HDC, LRESULT&) { return false; }

LRESULT StaticTextColours(HDC dc, const TControl& control) {
    ::SetTextColor(dc, control.Enabled() ? control.Font().Color : ::GetSysColor(COLOR_GRAYTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

// ---- routing ----

bool RouteToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_COMMAND:
            if (WinPeer* p = WinPeer::FromHwnd(reinterpret_cast<HWND>(lp)); p && p->OnCommand(HIWORD(wp))) {
                result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lp);
            if (!header) return false;
            WinPeer* p = WinPeer::FromHwnd(header->hwndFrom);
            return p && p->OnNotify(*header, result);
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            WinPeer* p = WinPeer::FromHwnd(reinterpret_cast<HWND>(lp));
            return p && p->OnCtlColor(reinterpret_cast<HDC>(wp), result);
        }
        default:
            return false;
    }
}

}  // namespace win32

ControlPeer* sys::CreatePeer(TControl& control) {
    using namespace win32;
    static const PeerMakers makers{CreateFormPeer, CreateButtonPeer, CreateEditPeer, CreateLabelPeer,
                                   CreateRadioButtonPeer, CreateCheckBoxPeer, CreateGroupBoxPeer,
                                   CreatePageControlPeer, CreateTabSheetPeer, CreateUpDownPeer};
    return MakePeerOfKind(control, makers);
}

namespace win32 {
namespace {
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT routed = 0;
    if (RouteToChild(msg, wp, lp, routed)) return routed;
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

void RegisterContainerClass(const wchar_t* className) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (::GetClassInfoExW(Instance(), className, &wc)) return;
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ContainerProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    ::RegisterClassExW(&wc);
}
}  // namespace win32
