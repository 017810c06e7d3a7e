// The control classes of the class library. State and rules live here,
// once for every backend; a backend only mirrors them through a peer.
#pragma once
#include "Peer.h"
#include "System.h"
#include <functional>
#include <memory>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    AnsiString Name;
    TComponent* Owner() const { return owner_; }
    TComponent* FindComponent(const AnsiString& name) const;
    const std::vector<TComponent*>& Components() const { return components_; }
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

struct TFont {
    AnsiString Name = "ＭＳ Ｐゴシック";
    int Height = -12;
    int Charset = 128;  // SHIFTJIS_CHARSET
    std::uint32_t Color = 0x000000;  // 0x00BBGGRR
    bool Bold = false;
};

struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TWinControl;
class TCustomForm;
class TUpDown;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    TCustomForm* ParentForm() const;

    const TBounds& Bounds() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);

    AnsiString Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;
    // The hint shown over this control: its own or the nearest enclosing
    // control's, and only where hints are switched on for it.
    AnsiString EffectiveHint() const;
    bool EffectiveShowHint() const;

    const TFont& Font() const;
    void SetFont(const TFont& font);  // gives the control a font of its own
    bool HasOwnFont() const { return ownFont_ != nullptr; }

    int TabOrder = -1;  // -1: not in the tab order (labels)

    ControlPeer* Peer() const { return peer_.get(); }
    void AttachPeer(ControlPeer* peer) {
        peer_.reset(peer);
        PeerAttached();
    }

protected:
    void Notify(Prop what) {
        if (peer_) peer_->Changed(what);
    }
    // After the caption changed, for a control whose caption others show.
    virtual void CaptionChanged() {}
    // After the control got a font of its own, or its native peer.
    virtual void FontChanged() {}
    virtual void PeerAttached() {}
    // Takes a caption the native control already shows, without echo.
    void StoreCaption(const AnsiString& caption) { caption_ = caption; }

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    TBounds bounds_;
    AnsiString caption_;
    bool enabled_ = true;
    bool visible_ = true;
    std::unique_ptr<TFont> ownFont_;
    std::unique_ptr<ControlPeer> peer_;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;
    const std::vector<TControl*>& Controls() const { return controls_; }
    // Children in the order native peers are made: tab order first, then
    // controls outside it in their order of creation.
    std::vector<TControl*> ControlsInTabOrder() const;
    // Makes the native peers of this control and everything inside it,
    // except a page not shown yet and its controls, unless `everything`.
    void CreateHandles(bool everything = false);
    THandle Handle();

protected:
    // True while this control and those inside need no native peers yet.
    virtual bool WaitsToBeShown() const { return false; }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

class TLabel : public TControl {
public:
    using TControl::TControl;
    // A label takes the size of its text in the font it is shown in, from
    // its own left and top, unless it is given a fixed size: the designed
    // size was the text's size in the designed font, and a face that stands
    // in for it may run wider.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

protected:
    void CaptionChanged() override { AdjustBounds(); }
    void FontChanged() override { AdjustBounds(); }
    void PeerAttached() override { AdjustBounds(); }

private:
    void AdjustBounds();
    bool autoSize_ = true;
};

class TEdit : public TWinControl {
public:
    using TWinControl::TWinControl;
    const AnsiString& Text() const { return Caption(); }
    // A write that equals the current text changes nothing.
    void SetText(const AnsiString& text) { SetCaption(text); }
    // What the user typed; the native control already shows it.
    void UserChangedText(const AnsiString& text);
    // The spinner beside it whose Associate it is (the first such), which
    // the arrow keys in the edit step and with which a person sees one
    // field; nullptr where none.
    TUpDown* Spinner() const;
};

enum TModalResult { mrNone = 0, mrOk = 1 };

class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    TNotifyEvent OnClick;
    bool Default() const { return default_; }
    void SetDefault(bool value);
    int ModalResult = mrNone;
    virtual void Click();
    // A click by the user (mouse, Enter, Space, mnemonic).
    void UserClick();

private:
    bool default_ = false;
};

enum TBitBtnKind { bkCustom, bkOK, bkClose, bkHelp };

class TBitBtn : public TButton {
public:
    using TButton::TButton;
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind kind);
    void Click() override;

private:
    TBitBtnKind kind_ = bkCustom;
};

// What a radio button and a check box share: the check mark and OnClick,
// which runs whenever the mark changes, by the program or by the user.
class TCheckMarkControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    TNotifyEvent OnClick;
    bool Checked() const { return checked_; }

protected:
    // Takes the new state and shows it; false when it was the state already.
    bool StoreChecked(bool checked);
    void RunOnClick() {
        if (OnClick) OnClick(this);
    }

private:
    bool checked_ = false;
};

class TRadioButton : public TCheckMarkControl {
public:
    using TCheckMarkControl::TCheckMarkControl;
    // Checking unchecks the siblings and runs OnClick.
    void SetChecked(bool checked);
    void UserClick();
};

class TCheckBox : public TCheckMarkControl {
public:
    using TCheckMarkControl::TCheckMarkControl;
    void SetChecked(bool checked);
    void UserClick();
};

class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;
};

class TTabSheet : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    // A page and its controls get their native windows when the page is
    // first shown: fewer windows to make before the form can appear.
    bool WaitsToBeShown() const override;
    // Its caption is its tab's, which the page control shows, made or not.
    void CaptionChanged() override;
};

class TPageControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::vector<TTabSheet*> Pages() const;
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    void UserSelectPage(int index);

private:
    friend class TTabSheet;
    TTabSheet* active_ = nullptr;
};

class TUpDown : public TWinControl {
public:
    using TWinControl::TWinControl;
    TEdit* Associate = nullptr;
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    bool Wrap = false;
    int Position() const { return position_; }
    void SetPosition(int position);
    // One step up (delta > 0) or down, from the number the edit shows.
    void Step(int delta);
    void UserStep(int delta);

private:
    int position_ = 0;
};
