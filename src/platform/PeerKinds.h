// The kinds of control a native backend makes counterparts for, one maker
// each, and the one order in which a control's kind is told (a TBitBtn is a
// TButton, a form a TWinControl). A backend's CreatePeer hands its makers to
// MakePeerOfKind.
#pragma once
#include "Controls.h"

class TCustomForm;

struct PeerMakers {
    ControlPeer* (*form)(TCustomForm&);
    ControlPeer* (*button)(TButton&);
    ControlPeer* (*edit)(TEdit&);
    ControlPeer* (*label)(TLabel&);
    ControlPeer* (*radioButton)(TRadioButton&);
    ControlPeer* (*checkBox)(TCheckBox&);
    ControlPeer* (*groupBox)(TGroupBox&);
    ControlPeer* (*pageControl)(TPageControl&);
    ControlPeer* (*tabSheet)(TTabSheet&);
    ControlPeer* (*upDown)(TUpDown&);
};

// The peer the maker of the control's kind makes; nullptr for a kind with
// no native counterpart.
ControlPeer* MakePeerOfKind(TControl& control, const PeerMakers& makers);
