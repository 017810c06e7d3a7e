// Hints: one tooltip window per form, one tool per control with a hint.
#include "Forms.h"
#include "Peer_win.h"
#include "Text_win.h"

namespace win32 {
namespace {
const wchar_t kTooltipProperty[] = L"VelmoraTooltip";

HWND TooltipOf(HWND form, const TCustomForm& owner, bool make) {
    auto tip = static_cast<HWND>(::GetPropW(form, kTooltipProperty));
    if (tip || !make) return tip;
    // Owned by the form, so it goes when the form goes.
    tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, Instance(),
                            nullptr);
    if (!tip) return nullptr;
    ::SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(owner.Font())), FALSE);
    // A width makes line breaks in a hint take effect.
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    ::SetPropW(form, kTooltipProperty, tip);
    return tip;
}
}  // namespace

void UpdateHint(WinPeer& peer) {
    TCustomForm* form = peer.Control().ParentForm();
    WinPeer* formPeer = WinPeer::Of(form);
    if (!peer.Hwnd() || !formPeer || !formPeer->Hwnd() || formPeer == &peer) return;
    // Nothing can be pointed at before the form shows; UpdateHints then
    // gives every control its tip, so the tooltip is not made any sooner.
    if (!::IsWindowVisible(formPeer->Hwnd())) return;
    WideString text = Widen(peer.Control().EffectiveHint());
    HWND tip = TooltipOf(formPeer->Hwnd(), *form, !text.empty());
    if (!tip) return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = formPeer->Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(peer.Hwnd());
    ::SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) return;
    tool.lpszText = &text[0];
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void UpdateHints(const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
        if (WinPeer* peer = WinPeer::Of(child)) UpdateHint(*peer);
        if (auto* inner = dynamic_cast<const TWinControl*>(child)) UpdateHints(*inner);
    }
}

}  // namespace win32
