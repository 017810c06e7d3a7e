#include "Controls.h"
#include "Forms.h"
#include "Backend.h"
#include "SysUtils.h"
#include <algorithm>

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        auto& list = owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::DestroyComponents() {
    // Last made, first gone, as owned components are freed.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // removes itself from the list
    }
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    for (TComponent* c : components_)
        if (c->Name == name) return c;
    return nullptr;
}

// ---- TControl ----

TControl::~TControl() {
    peer_.reset();
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    if (parent_) parent_->controls_.push_back(this);
}

TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    bounds_ = {left, top, width, height};
    Notify(Prop::Bounds);
}

void TControl::SetCaption(const AnsiString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    Notify(Prop::Text);
    CaptionChanged();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify(Prop::Enabled);
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify(Prop::Visible);
}

bool TControl::EffectiveShowHint() const {
    const TControl* c = this;
    while (c->ParentShowHint && c->parent_) c = c->parent_;
    return c->ParentShowHint ? false : c->ShowHint;
}

AnsiString TControl::EffectiveHint() const {
    if (!EffectiveShowHint()) return AnsiString();
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->Hint.empty()) return c->Hint;
    return AnsiString();
}

const TFont& TControl::Font() const {
    static const TFont designed;
    for (const TControl* c = this; c; c = c->parent_)
        if (c->ownFont_) return *c->ownFont_;
    return designed;
}

void TControl::SetFont(const TFont& font) {
    ownFont_ = std::make_unique<TFont>(font);
    Notify(Prop::Font);
    FontChanged();
}

// ---- TWinControl ----

TWinControl::~TWinControl() {
    // Children owned elsewhere may outlive this list: they must not reach back into it.
    for (TControl* child : controls_) child->parent_ = nullptr;
    controls_.clear();
}

std::vector<TControl*> TWinControl::ControlsInTabOrder() const {
    std::vector<TControl*> ordered(controls_);
    std::stable_sort(ordered.begin(), ordered.end(), [](TControl* a, TControl* b) {
        int ta = a->TabOrder < 0 ? 1 << 30 : a->TabOrder;
        int tb = b->TabOrder < 0 ? 1 << 30 : b->TabOrder;
        return ta < tb;
    });
    return ordered;
}

void TWinControl::CreateHandles(bool everything) {
    if (!Peer()) AttachPeer(sys::CreatePeer(*this));
    for (TControl* child : ControlsInTabOrder()) {
        if (auto* win = dynamic_cast<TWinControl*>(child)) {
            if (everything || !win->WaitsToBeShown()) win->CreateHandles(everything);
        } else if (!child->Peer()) {
            child->AttachPeer(sys::CreatePeer(*child));
        }
    }
    if (Peer()) Peer()->ChildrenMade();
}

THandle TWinControl::Handle() {
    if (!Peer()) {
        // A child's native window needs its parent's; a form makes them all.
        TWinControl* top = ParentForm();
        if (!top) top = this;
        top->CreateHandles();
        // Asked for by name, a control on a page not shown yet is made too,
        // with the whole of that page; other pages still wait.
        if (!Peer()) {
            TWinControl* outermost = this;
            while (outermost->Parent() && !outermost->Parent()->Peer()) outermost = outermost->Parent();
            outermost->CreateHandles(true);
        }
    }
    return Peer() ? Peer()->Handle() : 0;
}

// ---- TLabel ----

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize_ == autoSize) return;
    autoSize_ = autoSize;
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    if (!autoSize_ || !Peer()) return;
    // An empty label keeps the height of a line, as one space measures it.
    const AnsiString& text = Caption().empty() ? AnsiString(" ") : Caption();
    int width = 0, height = 0;
    if (!Peer()->MeasureText(text, width, height)) return;
    const TBounds& b = Bounds();
    if (b.Width != width || b.Height != height) SetBounds(b.Left, b.Top, width, height);
}

// ---- TEdit ----

void TEdit::UserChangedText(const AnsiString& text) {
    StoreCaption(text);  // the native edit already shows it
}

TUpDown* TEdit::Spinner() const {
    if (!Parent()) return nullptr;
    for (TControl* c : Parent()->Controls())
        if (auto* spin = dynamic_cast<TUpDown*>(c); spin && spin->Associate == this) return spin;
    return nullptr;
}

// ---- TButton ----

void TButton::SetDefault(bool value) {
    if (default_ == value) return;
    default_ = value;
    Notify(Prop::Default);
}

void TButton::Click() {
    if (ModalResult != mrNone)
        if (TCustomForm* form = ParentForm()) form->ModalResult = ModalResult;
    if (OnClick) OnClick(this);
}

void TButton::UserClick() {
    if (!Enabled()) return;
    SafeCall([this] { Click(); });
}

// ---- TBitBtn ----

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    switch (kind) {
        case bkOK:
            ModalResult = mrOk;
            SetDefault(true);
            if (Caption().empty()) SetCaption("OK");
            break;
        case bkClose:
            if (Caption().empty()) SetCaption("閉じる(&C)");
            break;
        case bkHelp:
            if (Caption().empty()) SetCaption("ﾍﾙﾌﾟ(&H)");
            break;
        case bkCustom:
            break;
    }
}

void TBitBtn::Click() {
    TCustomForm* form = ParentForm();
    switch (kind_) {
        case bkClose:
            // The kind closes the window that holds the button, and that is all.
            if (form) form->Close();
            return;
        case bkHelp:
            // No control here carries a help context, so the search finds
            // none and the click goes to the handler.
            if (form) form->ModalResult = mrNone;
            if (OnClick) OnClick(this);
            return;
        default:
            TButton::Click();
    }
}

// ---- TCheckMarkControl ----

bool TCheckMarkControl::StoreChecked(bool checked) {
    if (checked_ == checked) return false;
    checked_ = checked;
    Notify(Prop::Checked);
    return true;
}

// ---- TRadioButton ----

void TRadioButton::SetChecked(bool checked) {
    if (!StoreChecked(checked) || !checked) return;
    if (TWinControl* parent = Parent())
        for (TControl* sibling : parent->Controls())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    RunOnClick();
}

void TRadioButton::UserClick() {
    if (!Enabled()) return;
    SafeCall([this] { SetChecked(true); });
}

// ---- TCheckBox ----

void TCheckBox::SetChecked(bool checked) {
    if (StoreChecked(checked)) RunOnClick();
}

void TCheckBox::UserClick() {
    if (!Enabled()) return;
    SafeCall([this] { SetChecked(!Checked()); });
}

// ---- TPageControl ----

std::vector<TTabSheet*> TPageControl::Pages() const {
    std::vector<TTabSheet*> pages;
    for (TControl* c : Controls())
        if (auto* sheet = dynamic_cast<TTabSheet*>(c)) pages.push_back(sheet);
    return pages;
}

void TTabSheet::CaptionChanged() {
    if (auto* pages = dynamic_cast<TPageControl*>(Parent())) pages->Notify(Prop::Tabs);
}

bool TTabSheet::WaitsToBeShown() const {
    auto* pages = dynamic_cast<const TPageControl*>(Parent());
    return pages && pages->ActivePage() && pages->ActivePage() != this;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (active_ == page) return;
    active_ = page;
    // Made, with its controls, before the page shows, so none pops in late.
    if (page && Peer()) page->CreateHandles();
    for (TTabSheet* sheet : Pages()) sheet->SetVisible(sheet == page);
    Notify(Prop::ActivePage);
}

void TPageControl::UserSelectPage(int index) {
    auto pages = Pages();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
    SafeCall([&] { SetActivePage(pages[index]); });
}

// ---- TUpDown ----

void TUpDown::SetPosition(int position) {
    if (position_ == position) return;
    position_ = position;
    Notify(Prop::Position);
}

void TUpDown::Step(int delta) {
    int from = position_;
    std::int32_t shown;
    // Start from the number the edit shows when it is one the spinner can
    // hold; otherwise from where the spinner last stood.
    if (Associate && TryStrToInt(Associate->Text(), shown) && shown >= Min && shown <= Max) from = shown;
    long long next = static_cast<long long>(from) + (delta > 0 ? Increment : -Increment);
    if (next > Max)
        next = Wrap ? Min : Max;
    else if (next < Min)
        next = Wrap ? Max : Min;
    SetPosition(static_cast<int>(next));
    // Plain decimal, never digit groups: arming must read back what we write.
    if (Associate) Associate->SetText(IntToStr(position_));
}

void TUpDown::UserStep(int delta) {
    if (!Enabled()) return;
    SafeCall([&] { Step(delta); });
}
