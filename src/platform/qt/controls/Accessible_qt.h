// What assistive technology (the accessibility bus) learns of the
// backend's widgets: each control's name by the portable rule, and the
// roles Qt cannot tell from the widget alone.
#pragma once

class TControl;
class TWinControl;

namespace qtbackend {

class QtPeer;

// The control's widget takes the name a screen reader reads for it; with
// nothing to be called by, Qt's own stays.
void ApplyAccessibleName(QtPeer& peer);
// After a caption changed: a label's or a group's caption is part of the
// names of the controls beside and inside it.
void CaptionChanged(const TControl& control);

// Radio buttons whose check the portable control decides are radio buttons
// to a screen reader as well, and a form's window is a frame.
void InstallAccessibleRoles();

}  // namespace qtbackend
