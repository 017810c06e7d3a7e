// A popup menu made from the portable items each time it opens.
#include "Backend.h"
#include "Menus.h"
#include "Peer_win.h"
#include "Text_win.h"

TMenuItem* sys::TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned flags, THandle owner) {
    HMENU native = ::CreatePopupMenu();
    if (!native) return nullptr;
    for (std::size_t i = 0; i < menu.Items.size(); ++i) {
        const TMenuItem* item = menu.Items[i];
        if (item->IsSeparator()) {
            ::AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT state = MF_STRING | (item->Enabled ? MF_ENABLED : MF_GRAYED);
        // Commands count from 1: 0 is what the menu returns when nothing is chosen.
        ::AppendMenuW(native, state, i + 1, win32::Widen(item->Caption).c_str());
    }
    HWND window = win32::ToHwnd(owner);
    UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(native, TPM_RETURNCMD | TPM_NONOTIFY | flags, x, y, window, nullptr));
    // The menu closes properly only once its owner has seen another message.
    if (window) ::PostMessageW(window, WM_NULL, 0, 0);
    ::DestroyMenu(native);
    if (chosen == 0 || chosen > menu.Items.size()) return nullptr;
    return menu.Items[chosen - 1];
}
