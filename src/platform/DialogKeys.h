// The rules of the dialog keys, one set for every backend: Tab and
// Shift+Tab in the designed tab order through pages and group boxes,
// Ctrl+Tab turning the page, the arrows moving among the radios of one
// parent. The backend reads the key, says which native controls the user
// can reach, and moves its native focus to the control these rules pick.
#pragma once
#include "Controls.h"
#include <vector>

class TCustomForm;

using ControlTest = bool (*)(const TControl&);

// The controls Tab stops at, in order. `reachable`: the control's native
// counterpart is shown and enabled (one that is not is passed over with
// everything inside it); `takesTab`: it takes the focus by Tab. Of the
// radio buttons of one parent only the checked one is a stop, or the first
// when none is checked.
std::vector<TControl*> TabStops(const TWinControl& form, const ControlTest& reachable, const ControlTest& takesTab);

// Of n stops, the one after the stop at `at` (before it, going back),
// wrapping; the first (the last) when at is -1, the focus being on none.
int NextTabStop(int at, int n, bool back);

// Ctrl+Tab: the next (previous) page of the pages around the focused
// control, else of the form's first page control; false where there is none.
bool TurnPage(TCustomForm& form, TControl* focused, bool back);

// An arrow on a radio button: the next (previous) of its siblings the user
// can reach, wrapping; nullptr when there is no other. The caller gives it
// the focus and clicks it.
TRadioButton* NextRadio(TRadioButton& from, bool back, const ControlTest& reachable);
