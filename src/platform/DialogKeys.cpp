#include "DialogKeys.h"
#include "Forms.h"

namespace {
bool RadioTakesTab(const TRadioButton& radio) {
    if (radio.Checked()) return true;
    const TWinControl* parent = radio.Parent();
    if (!parent) return true;
    const TRadioButton* first = nullptr;
    for (TControl* c : parent->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c)) {
            if (r->Checked()) return false;
            if (!first) first = r;
        }
    return first == &radio;
}

void CollectTabStops(const TWinControl& parent, const ControlTest& reachable, const ControlTest& takesTab,
                     std::vector<TControl*>& out) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        if (!reachable(*c)) continue;
        bool stop = takesTab(*c);
        if (auto* radio = dynamic_cast<TRadioButton*>(c)) stop = stop && RadioTakesTab(*radio);
        if (stop) out.push_back(c);
        if (auto* win = dynamic_cast<TWinControl*>(c)) CollectTabStops(*win, reachable, takesTab, out);
    }
}

TPageControl* PagesAround(TControl* c) {
    for (; c; c = c->Parent())
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
    return nullptr;
}

TPageControl* FirstPages(const TWinControl& parent) {
    for (TControl* c : parent.ControlsInTabOrder()) {
        if (auto* pages = dynamic_cast<TPageControl*>(c)) return pages;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            if (TPageControl* inner = FirstPages(*win)) return inner;
    }
    return nullptr;
}
}  // namespace

std::vector<TControl*> TabStops(const TWinControl& form, const ControlTest& reachable, const ControlTest& takesTab) {
    std::vector<TControl*> stops;
    CollectTabStops(form, reachable, takesTab, stops);
    return stops;
}

int NextTabStop(int at, int n, bool back) {
    if (at < 0) return back ? n - 1 : 0;
    return back ? (at + n - 1) % n : (at + 1) % n;
}

bool TurnPage(TCustomForm& form, TControl* focused, bool back) {
    TPageControl* pages = PagesAround(focused);
    if (!pages) pages = FirstPages(form);
    if (!pages) return false;
    auto list = pages->Pages();
    if (list.empty()) return false;
    int n = static_cast<int>(list.size()), at = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] == pages->ActivePage()) at = i;
    pages->UserSelectPage(NextTabStop(at, n, back));
    return true;
}

TRadioButton* NextRadio(TRadioButton& from, bool back, const ControlTest& reachable) {
    if (!from.Parent()) return nullptr;
    // Its siblings, as the portable radio unchecks them.
    std::vector<TRadioButton*> radios;
    for (TControl* c : from.Parent()->ControlsInTabOrder())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && (r == &from || reachable(*r))) radios.push_back(r);
    int n = static_cast<int>(radios.size()), at = 0;
    if (n < 2) return nullptr;
    for (int i = 0; i < n; ++i)
        if (radios[i] == &from) at = i;
    return radios[NextTabStop(at, n, back)];
}
