// What every native peer of this backend shares: the widget, its place in
// designed pixels (Qt scales them by the screen's factor), its font, and the
// lookup from a widget or handle back to the peer.
#pragma once
#include "Controls.h"
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

class TCustomForm;
class TPageControl;

namespace qtbackend {

// The portable font as Qt's: the face by its designed name (mapped to an
// installed face at start), its pixel height, its weight.
QFont FontFor(const TFont& font);

// Handles are small numbers of our own, 32 bits wide like the program's.
THandle NewHandle();

class QtPeer : public ControlPeer {
public:
    explicit QtPeer(TControl& control);
    ~QtPeer() override;
    QtPeer(const QtPeer&) = delete;
    QtPeer& operator=(const QtPeer&) = delete;

    THandle Handle() const override { return handle_; }
    QWidget* Widget() const { return widget_; }
    TControl& Control() const { return control_; }
    void Changed(Prop what) override;

    // The widget that takes the focus for this control.
    virtual QWidget* FocusWidget() const { return widget_; }
    // Where the widgets of this control's children go.
    virtual QWidget* ChildParent() const { return widget_; }
    // Where a child sits in ChildParent(), in designed pixels.
    virtual QRect ChildRect(const TControl& child) const;

    virtual void ApplyText() {}
    virtual void ApplyFont();
    virtual void ApplyBounds();
    void ApplyHint();

    // The peer of a control, of the nearest widget of ours at or above a
    // widget, of a handle; null for anything that is not ours.
    static QtPeer* Of(const TControl* control);
    static QtPeer* OfWidget(const QWidget* widget);
    static QtPeer* OfHandle(THandle handle);

protected:
    // The widget the new widget of this control goes into; null outside any window.
    QWidget* ParentWidget() const;
    // Takes the made widget: placed, fonted, enabled, hinted and shown as the control is.
    void Adopt(QWidget* widget);

    QPointer<QWidget> widget_;

private:
    TControl& control_;
    THandle handle_;
    const QWidget* adopted_ = nullptr;  // the key it is registered under, even once the widget is gone
};

// Peers per kind.
ControlPeer* CreateFormPeer(TCustomForm& form);
ControlPeer* CreateButtonPeer(TButton& button);
ControlPeer* CreateEditPeer(TEdit& edit);
ControlPeer* CreateLabelPeer(TLabel& label);
ControlPeer* CreateRadioButtonPeer(TRadioButton& radio);
ControlPeer* CreateCheckBoxPeer(TCheckBox& box);
ControlPeer* CreateGroupBoxPeer(TGroupBox& group);
ControlPeer* CreatePageControlPeer(TPageControl& pages);
ControlPeer* CreateTabSheetPeer(TTabSheet& sheet);
ControlPeer* CreateUpDownPeer(TUpDown& spin);

// Every tip under a control, again: a hint may have changed while hidden.
void ApplyHints(const TWinControl& parent);

}  // namespace qtbackend
