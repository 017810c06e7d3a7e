// The window as designed: every control with its class, parent, place, tab
// order, caption, hint and settings, as one table of data.
#pragma once
#include "Controls.h"
#include <cstddef>

enum class ControlKind { BitBtn, Button, PageControl, TabSheet, GroupBox, Edit, UpDown, Label, RadioButton, CheckBox };

// The kind that makes a control of the class; only these classes have one.
template <class Control>
struct DesignedKindOf;
template <> struct DesignedKindOf<TBitBtn> { static constexpr ControlKind value = ControlKind::BitBtn; };
template <> struct DesignedKindOf<TButton> { static constexpr ControlKind value = ControlKind::Button; };
template <> struct DesignedKindOf<TPageControl> { static constexpr ControlKind value = ControlKind::PageControl; };
template <> struct DesignedKindOf<TTabSheet> { static constexpr ControlKind value = ControlKind::TabSheet; };
template <> struct DesignedKindOf<TGroupBox> { static constexpr ControlKind value = ControlKind::GroupBox; };
template <> struct DesignedKindOf<TEdit> { static constexpr ControlKind value = ControlKind::Edit; };
template <> struct DesignedKindOf<TUpDown> { static constexpr ControlKind value = ControlKind::UpDown; };
template <> struct DesignedKindOf<TLabel> { static constexpr ControlKind value = ControlKind::Label; };
template <> struct DesignedKindOf<TRadioButton> { static constexpr ControlKind value = ControlKind::RadioButton; };
template <> struct DesignedKindOf<TCheckBox> { static constexpr ControlKind value = ControlKind::CheckBox; };

struct DesignedSpinner {
    const char* associate;
    int min, max;
    bool wrap;
};

struct DesignedControl {
    ControlKind kind;
    const char* name;
    const char* parent;  // nullptr: the form itself
    int left, top, width, height;
    int tab;  // -1: not in the tab order
    const char* caption;
    const char* hint = "";
    bool showHint = false;  // hints switched on for the control itself
    bool checked = false;
    TBitBtnKind bitBtnKind = bkCustom;
    DesignedSpinner spinner = {nullptr, 0, 0, false};
    bool titleFont = false;  // the About page's big red title
};

struct DesignedTable {
    const DesignedControl* rows;
    std::size_t count;
};
DesignedTable DesignedControls();

constexpr int DesignedClientWidth = 399;
constexpr int DesignedClientHeight = 214;

// The font a designed control shows its text in.
TFont DesignedFont(const DesignedControl& row);

// Makes every designed control, owned by and placed in the form.
void BuildDesignedLayout(TWinControl& form);
