// Tab and Shift+Tab in the designed tab order, through pages and group boxes
// alike; Ctrl+Tab turns the page; the arrow keys move among the radios of
// one parent and check the one they reach. The dialog keys of the system
// walk only the z-order and never into a tab control, so these are ours.
#include "Forms.h"
#include "Peer_win.h"
#include <vector>

namespace win32 {

namespace {
// A radio button is a tab stop when it is the checked one of its siblings,
// or the first of them when none is checked.
bool RadioTakesTab(const TRadioButton& radio) {
    if (radio.Checked()) return true;
    const TWinControl* parent = radio.Parent();
    if (!parent) return true;
    const TRadioButton* first = nullptr;
    for (TControl* c : parent->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c)) {
            if (r->Checked()) return false;
            if (!first) first = r;
        }
    return first == &radio;
}

void CollectTabStops(const TWinControl& parent, std::vector<HWND>& out) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        WinPeer* peer = WinPeer::Of(c);
        HWND h = peer ? peer->Hwnd() : nullptr;
        if (!h || !::IsWindowVisible(h) || !::IsWindowEnabled(h)) continue;
        bool stop = (::GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) != 0;
        if (auto* radio = dynamic_cast<TRadioButton*>(c)) stop = stop && RadioTakesTab(*radio);
        if (stop) out.push_back(h);
        if (auto* win = dynamic_cast<TWinControl*>(c)) CollectTabStops(*win, out);
    }
}

TPageControl* PagesAround(TControl* c) {
    for (; c; c = c->Parent())
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
    return nullptr;
}

TPageControl* FirstPages(const TWinControl& parent) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TPageControl* inner = FirstPages(*win)) return inner;
    }
    return nullptr;
}

bool TurnPage(TCustomForm& form, HWND focus, bool back) {
    WinPeer* focused = WinPeer::FromHwnd(focus);
    TPageControl* pages = PagesAround(focused ? &focused->Control() : nullptr);
    if (!pages) pages = FirstPages(form);
    if (!pages) return false;
    auto list = pages->Pages();
    if (list.empty()) return false;
    int n = static_cast<int>(list.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] == pages->ActivePage()) at = i;
    pages->UserSelectPage(back ? (at + n - 1) % n : (at + 1) % n);
    return true;
}

// The radios a radio's arrows move among: its siblings, as the portable
// radio unchecks them.
bool StepRadio(TRadioButton& from, bool back) {
    std::vector<TRadioButton*> radios;
    for (TControl* c : from.Parent()->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c)) {
            WinPeer* p = WinPeer::Of(r);
            if (r == &from || (p && p->Hwnd() && ::IsWindowVisible(p->Hwnd()) && ::IsWindowEnabled(p->Hwnd())))
                radios.push_back(r);
        }
    int n = static_cast<int>(radios.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (radios[i] == &from) at = i;
    if (n < 2) return true;
    TRadioButton* to = radios[back ? (at + n - 1) % n : (at + 1) % n];
    ::SetFocus(WinPeer::Of(to)->Hwnd());
    to->UserClick();
    return true;
}

bool HandleArrowKey(const MSG& msg) {
    WinPeer* focused = WinPeer::FromHwnd(::GetFocus());
    auto* radio = focused ? dynamic_cast<TRadioButton*>(&focused->Control()) : nullptr;
    if (!radio || !radio->Parent() || focused->Hwnd() != msg.hwnd) return false;
    return StepRadio(*radio, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
}

void FocusControl(HWND target) {
    ::SetFocus(target);
    // Tabbing into an edit selects its text, as the dialog keys do.
    if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageW(target, EM_SETSEL, 0, -1);
}
}  // namespace

HWND FirstTabStop(TCustomForm& form) {
    std::vector<HWND> stops;
    CollectTabStops(form, stops);
    return stops.empty() ? nullptr : stops.front();
}

bool HandleNavigationKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (::GetKeyState(VK_MENU) & 0x8000) return false;
    TCustomForm* form = FormOfWindow(msg.hwnd);
    if (!form) return false;
    switch (msg.wParam) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return HandleArrowKey(msg);
        case VK_TAB:
            break;
        default:
            return false;
    }
    if (::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) &
        (DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return false;
    bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND focus = ::GetFocus();
    if (::GetKeyState(VK_CONTROL) & 0x8000) return TurnPage(*form, focus, back);

    std::vector<HWND> stops;
    CollectTabStops(*form, stops);
    if (stops.empty()) return true;
    int n = static_cast<int>(stops.size()), at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[i] == focus || ::IsChild(stops[i], focus)) at = i;
    int next = at < 0 ? (back ? n - 1 : 0) : (back ? (at + n - 1) % n : (at + 1) % n);
    FocusControl(stops[next]);
    return true;
}

}  // namespace win32
