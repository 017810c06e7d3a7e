#include "Menus.h"
#include "Forms.h"
#include "Backend.h"

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

void TPopupMenu::Popup(int x, int y) {
    // A program on its way out opens no menu.
    if (Application && Application->Terminated()) return;
    THandle owner = 0;
    if (Application && Application->MainForm()) owner = Application->MainForm()->Handle();
    TMenuItem* chosen = sys::TrackPopupMenu(*this, x, y, win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, owner);
    if (chosen && chosen->Enabled && !chosen->IsSeparator()) chosen->Click();
}
