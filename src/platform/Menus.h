// Popup menu and its items.
#pragma once
#include "Controls.h"

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;
    AnsiString Caption;  // "-" draws a separator
    bool Enabled = true;
    TNotifyEvent OnClick;
    bool IsSeparator() const { return Caption == "-"; }
    void Click();
};

class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TMenuItem*> Items;
    // Opens the menu at a screen point and returns when it has closed;
    // a chosen item's OnClick has run by then.
    void Popup(int x, int y);
};
