// The form: a top-level window of our own class. Every message goes to the
// portable form first; what it leaves goes to the controls, then to the system.
#include "Backend.h"
#include "Forms.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {

namespace {
const wchar_t kFormClass[] = L"VelmoraForm";

class FormPeer : public WinPeer {
public:
    explicit FormPeer(TCustomForm& form);
    ~FormPeer() override { live_ = false; }
    void Changed(Prop what) override;
    void BringToFront() override;
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT OwnHandling(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    DWORD Style() const;
    // The outer rectangle for the form's client size: centred on the screen, or at 0,0.
    RECT Frame(bool centre) const;
    void Place(bool centre);
    void RememberFocus();
    void RestoreFocus();

    TCustomForm& form_;
    // Messages reach the portable form only once the window is fully made:
    // nothing there may ask for a handle that is still being created.
    bool live_ = false;
    HWND lastFocus_ = nullptr;
};

void RegisterFormClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &FormPeer::WndProc;
    wc.hInstance = Instance();
    wc.hIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(sys::ApplicationIconHandle()));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    done = ::RegisterClassExW(&wc) != 0;
}

FormPeer::FormPeer(TCustomForm& form) : WinPeer(form), form_(form) {
    RegisterFormClass();
    HWND owner = Application && Application->Handle() ? ToHwnd(Application->Handle()) : nullptr;
    // Made where its first showing puts it, so that showing need not move it.
    bool centre = form.CentreOnNextShow();
    RECT r = Frame(centre);
    ::CreateWindowExW(0, kFormClass, Widen(form.Caption()).c_str(), Style(), centre ? r.left : CW_USEDEFAULT,
                      centre ? r.top : CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, owner, nullptr, Instance(),
                      this);
    if (!hwnd_) return;
    live_ = true;
    ApplyFont();
    if (form.Visible()) Changed(Prop::Visible);
}

DWORD FormPeer::Style() const {
    // A single fixed border; caption buttons only where the form asks for a system menu.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_BORDER | WS_CLIPCHILDREN;
    if (form_.SystemMenu) style |= WS_SYSMENU | WS_MINIMIZEBOX;
    if (form_.BorderStyle == bsSizeable) style |= WS_THICKFRAME;
    return style;
}

RECT FormPeer::Frame(bool centre) const {
    RECT r{0, 0, Scale(form_.ClientWidth), Scale(form_.ClientHeight)};
    ::AdjustWindowRectEx(&r, Style(), FALSE, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = centre ? (::GetSystemMetrics(SM_CXSCREEN) - w) / 2 : 0;
    int y = centre ? (::GetSystemMetrics(SM_CYSCREEN) - h) / 2 : 0;
    return RECT{x, y, x + w, y + h};
}

void FormPeer::Place(bool centre) {
    RECT want = Frame(centre), now{};
    int w = want.right - want.left, h = want.bottom - want.top;
    ::GetWindowRect(hwnd_, &now);
    bool sized = now.right - now.left == w && now.bottom - now.top == h;
    if (sized && (!centre || (now.left == want.left && now.top == want.top))) return;  // already there
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!centre) flags |= SWP_NOMOVE;  // shown again where the user left it
    ::SetWindowPos(hwnd_, nullptr, want.left, want.top, w, h, flags);
}

void FormPeer::Changed(Prop what) {
    if (!hwnd_) return;
    switch (what) {
        case Prop::Visible:
            if (form_.Visible()) {
                Place(form_.CentreOnNextShow());
                ::ShowWindow(hwnd_, SW_SHOWNORMAL);
                UpdateHints(form_);
            } else {
                ::ShowWindow(hwnd_, SW_HIDE);
            }
            break;
        case Prop::Bounds:
            break;  // a form's place is its centring and its client size
        default:
            WinPeer::Changed(what);
    }
}

void FormPeer::BringToFront() {
    if (hwnd_ && ::IsWindowVisible(hwnd_)) ::SetForegroundWindow(hwnd_);
}

void FormPeer::RememberFocus() {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(hwnd_, focus)) lastFocus_ = focus;
}

void FormPeer::RestoreFocus() {
    HWND target = lastFocus_;
    if (!target || !::IsWindow(target) || !::IsChild(hwnd_, target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target))
        target = FirstTabStop(form_);
    if (target) ::SetFocus(target);
}

LRESULT CALLBACK FormPeer::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    FormPeer* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->Bind(hwnd);
    } else {
        self = static_cast<FormPeer*>(FromHwnd(hwnd));
    }
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        Forget(hwnd);
        self->hwnd_ = nullptr;
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    if (self->live_) {
        if (RepeatedEndOfSession(msg, wp)) return 0;
        TMessage m;
        m.Msg = msg;
        m.WParam = static_cast<std::uint32_t>(wp);
        m.LParam = static_cast<std::int32_t>(lp);
        self->form_.UserMessage(m);
        if (m.Handled) return m.Result;
        // The handler may have destroyed the form.
        self = static_cast<FormPeer*>(FromHwnd(hwnd));
        if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->OwnHandling(hwnd, msg, wp, lp);
}

LRESULT FormPeer::OwnHandling(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT routed = 0;
    if (RouteToChild(msg, wp, lp, routed)) return routed;
    switch (msg) {
        case DM_GETDEFID:
            // Enter, through the dialog keys, presses the form's default button.
            if (WinPeer* p = Of(form_.DefaultButton()); p && p->Hwnd())
                return MAKELRESULT(p->Id(), DC_HASDEFID);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE)
                RememberFocus();
            else if (!HIWORD(wp))
                RestoreFocus();
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        default:
            return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}
}  // namespace

ControlPeer* CreateFormPeer(TCustomForm& form) { return new FormPeer(form); }

namespace {
TCustomForm* FormOf(HWND hwnd) {
    WinPeer* peer = WinPeer::FromHwnd(hwnd);
    return peer ? dynamic_cast<TCustomForm*>(&peer->Control()) : nullptr;
}
}  // namespace

bool IsFormWindow(HWND hwnd) { return FormOf(hwnd) != nullptr; }

TCustomForm* FormOfWindow(HWND hwnd) { return hwnd ? FormOf(::GetAncestor(hwnd, GA_ROOT)) : nullptr; }

}  // namespace win32
