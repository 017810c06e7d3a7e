#include "AccessibleName.h"
#include "Controls.h"
#include <algorithm>
#include <vector>

namespace {

struct Span {
    int left, right, top, bottom;
};

Span SpanOf(const TControl& control) {
    const TBounds& b = control.Bounds();
    return {b.Left, b.Left + b.Width, b.Top, b.Top + b.Height};
}

// The edit with the spinner that drives it: what a person sees as one field.
Span FieldOf(const TEdit& edit) {
    Span field = SpanOf(edit);
    if (const TUpDown* spin = edit.Spinner()) {
        Span s = SpanOf(*spin);
        field = {std::min(field.left, s.left), std::max(field.right, s.right), std::min(field.top, s.top),
                 std::max(field.bottom, s.bottom)};
    }
    return field;
}

bool SameRow(const Span& a, const Span& b) { return a.top < b.bottom && b.top < a.bottom; }

// Horizontal room between two spans on a row; 0 where they touch or overlap.
int Gap(const Span& a, const Span& b) {
    if (a.right <= b.left) return b.left - a.right;
    if (b.right <= a.left) return a.left - b.right;
    return 0;
}

// The edit on the label's row nearest to it; on a tie the one to its left,
// whose unit a label after a number usually is.
const TEdit* OwnerOf(const TLabel& label) {
    const Span at = SpanOf(label);
    const TEdit* best = nullptr;
    int bestGap = 0;
    bool bestLeft = false;
    for (const TControl* sibling : label.Parent()->Controls()) {
        auto* edit = dynamic_cast<const TEdit*>(sibling);
        if (!edit) continue;
        Span field = FieldOf(*edit);
        if (!SameRow(field, at)) continue;
        int gap = Gap(field, at);
        bool left = field.right <= at.left;
        if (!best || gap < bestGap || (gap == bestGap && left && !bestLeft)) {
            best = edit;
            bestGap = gap;
            bestLeft = left;
        }
    }
    return best;
}

AnsiString EditName(const TEdit& edit) {
    std::vector<AnsiString> words;
    for (const TWinControl* up = edit.Parent(); up; up = up->Parent())
        if (dynamic_cast<const TGroupBox*>(up)) {
            words.push_back(CaptionWithoutMnemonic(up->Caption()));
            break;
        }
    if (edit.Parent()) {
        std::vector<const TLabel*> labels;
        for (const TControl* sibling : edit.Parent()->Controls())
            if (auto* label = dynamic_cast<const TLabel*>(sibling); label && OwnerOf(*label) == &edit)
                labels.push_back(label);
        // Read as written: left to right.
        std::stable_sort(labels.begin(), labels.end(),
                         [](const TLabel* a, const TLabel* b) { return a->Bounds().Left < b->Bounds().Left; });
        for (const TLabel* label : labels) words.push_back(CaptionWithoutMnemonic(label->Caption()));
    }
    AnsiString name;
    for (const AnsiString& word : words) {
        if (word.empty()) continue;
        name += (name.empty() ? "" : " ") + word;
    }
    return name;
}

}  // namespace

AnsiString CaptionWithoutMnemonic(const AnsiString& caption) {
    // '&' is never the second byte of a double-byte character, so bytes will do.
    AnsiString shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

AnsiString AccessibleName(const TControl& control) {
    if (auto* edit = dynamic_cast<const TEdit*>(&control)) return EditName(*edit);
    // A label shows its caption as it is, "&" and all.
    if (dynamic_cast<const TLabel*>(&control)) return control.Caption();
    return CaptionWithoutMnemonic(control.Caption());
}
