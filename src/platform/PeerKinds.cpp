#include "PeerKinds.h"
#include "Forms.h"

ControlPeer* MakePeerOfKind(TControl& control, const PeerMakers& makers) {
    if (auto* form = dynamic_cast<TCustomForm*>(&control)) return makers.form(*form);
    if (auto* button = dynamic_cast<TButton*>(&control)) return makers.button(*button);
    if (auto* edit = dynamic_cast<TEdit*>(&control)) return makers.edit(*edit);
    if (auto* label = dynamic_cast<TLabel*>(&control)) return makers.label(*label);
    if (auto* radio = dynamic_cast<TRadioButton*>(&control)) return makers.radioButton(*radio);
    if (auto* box = dynamic_cast<TCheckBox*>(&control)) return makers.checkBox(*box);
    if (auto* group = dynamic_cast<TGroupBox*>(&control)) return makers.groupBox(*group);
    if (auto* pages = dynamic_cast<TPageControl*>(&control)) return makers.pageControl(*pages);
    if (auto* sheet = dynamic_cast<TTabSheet*>(&control)) return makers.tabSheet(*sheet);
    if (auto* spin = dynamic_cast<TUpDown*>(&control)) return makers.upDown(*spin);
    return nullptr;
}
