// Tab and Shift+Tab, Ctrl+Tab and the arrows on a radio, by the class
// library's rules (DialogKeys.h): the dialog keys of the system walk only
// the z-order and never into a tab control. Here the keys are read and the
// native focus is moved.
#include "DialogKeys.h"
#include "Forms.h"
#include "Peer_win.h"
#include <vector>

namespace win32 {

namespace {
bool Reachable(const TControl& c) {
    WinPeer* peer = WinPeer::Of(&c);
    HWND h = peer ? peer->Hwnd() : nullptr;
    return h && ::IsWindowVisible(h) && ::IsWindowEnabled(h);
}

bool TakesTab(const TControl& c) { return (::GetWindowLongW(WinPeer::Of(&c)->Hwnd(), GWL_STYLE) & WS_TABSTOP) != 0; }

std::vector<HWND> TabStopWindows(const TCustomForm& form) {
    std::vector<HWND> stops;
    for (TControl* c : TabStops(form, Reachable, TakesTab)) stops.push_back(WinPeer::Of(c)->Hwnd());
    return stops;
}

bool HandleArrowKey(const MSG& msg) {
    WinPeer* focused = WinPeer::FromHwnd(::GetFocus());
    auto* radio = focused ? dynamic_cast<TRadioButton*>(&focused->Control()) : nullptr;
    if (!radio || !radio->Parent() || focused->Hwnd() != msg.hwnd) return false;
    if (TRadioButton* to = NextRadio(*radio, msg.wParam == VK_LEFT || msg.wParam == VK_UP, Reachable)) {
        ::SetFocus(WinPeer::Of(to)->Hwnd());
        to->UserClick();
    }
    return true;
}

void FocusControl(HWND target) {
    ::SetFocus(target);
    // Tabbing into an edit selects its text, as the dialog keys do.
    if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageW(target, EM_SETSEL, 0, -1);
}
}  // namespace

HWND FirstTabStop(TCustomForm& form) {
    std::vector<HWND> stops = TabStopWindows(form);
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
    if (::GetKeyState(VK_CONTROL) & 0x8000) {
        WinPeer* focused = WinPeer::FromHwnd(focus);
        return TurnPage(*form, focused ? &focused->Control() : nullptr, back);
    }

    std::vector<HWND> stops = TabStopWindows(*form);
    if (stops.empty()) return true;
    int n = static_cast<int>(stops.size()), at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[i] == focus || ::IsChild(stops[i], focus)) at = i;
    FocusControl(stops[NextTabStop(at, n, back)]);
    return true;
}

}  // namespace win32
