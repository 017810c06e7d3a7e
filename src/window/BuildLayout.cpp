// Makes the designed controls from the table, owned by and placed in the form.
#include "DesignedLayout.h"

namespace {
using K = ControlKind;

TControl* Make(ControlKind kind, TComponent* owner) {
    switch (kind) {
        case K::BitBtn: return new TBitBtn(owner);
        case K::Button: return new TButton(owner);
        case K::PageControl: return new TPageControl(owner);
        case K::TabSheet: return new TTabSheet(owner);
        case K::GroupBox: return new TGroupBox(owner);
        case K::Edit: return new TEdit(owner);
        case K::UpDown: return new TUpDown(owner);
        case K::Label: return new TLabel(owner);
        case K::RadioButton: return new TRadioButton(owner);
        case K::CheckBox: return new TCheckBox(owner);
    }
    return nullptr;
}
}  // namespace

void BuildDesignedLayout(TWinControl& form) {
    DesignedTable table = DesignedControls();
    for (std::size_t i = 0; i < table.count; ++i) {
        const DesignedControl& row = table.rows[i];
        TControl* c = Make(row.kind, &form);
        c->Name = row.name;
        auto* parent = row.parent ? dynamic_cast<TWinControl*>(form.FindComponent(row.parent)) : &form;
        c->SetParent(parent);
        c->SetBounds(row.left, row.top, row.width, row.height);
        c->TabOrder = row.tab;
        c->Hint = row.hint;
        if (row.showHint) {
            c->ShowHint = true;
            c->ParentShowHint = false;
        }
        if (auto* btn = dynamic_cast<TBitBtn*>(c)) {
            btn->SetCaption(row.caption);
            btn->SetKind(row.bitBtnKind);  // the stock caption only where none is stored
        } else {
            c->SetCaption(row.caption);
        }
        if (auto* radio = dynamic_cast<TRadioButton*>(c)) radio->SetChecked(row.checked);
        if (auto* spin = dynamic_cast<TUpDown*>(c)) {
            spin->Associate = dynamic_cast<TEdit*>(form.FindComponent(row.spinner.associate));
            spin->Min = row.spinner.min;
            spin->Max = row.spinner.max;
            spin->Wrap = row.spinner.wrap;
            spin->SetPosition(row.spinner.min);
        }
        if (row.titleFont) c->SetFont(DesignedFont(row));
    }
    // The first page is the one shown at start.
    if (auto* pages = dynamic_cast<TPageControl*>(form.FindComponent("PageControl1")))
        pages->SetActivePage(pages->Pages().front());
}
