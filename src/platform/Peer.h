// The seam between a portable control and its native counterpart. The
// portable control owns the state and the rules; a peer shows that state
// and reports input back through the control's User* entry points.
#pragma once
#include "System.h"

// Tabs: a page's caption changed; the tabs are the page control's to show.
enum class Prop { Text, Enabled, Visible, Checked, Bounds, Default, Font, ActivePage, Position, Hint, Tabs };

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Changed(Prop what) = 0;
    virtual THandle Handle() const = 0;
    // For a form: show it on top and give it the focus.
    virtual void BringToFront() {}
    // For a container: the controls it holds have their peers now.
    virtual void ChildrenMade() {}
    // The room one line of text takes in the control's font as shown here,
    // in designed pixels; false where the system cannot tell.
    virtual bool MeasureText(const AnsiString& /*text*/, int& /*width*/, int& /*height*/) const { return false; }
};
