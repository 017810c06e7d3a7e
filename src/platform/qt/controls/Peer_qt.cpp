/*
 * Ties portable controls to their Qt widgets. CreatePeer picks the maker for a control's kind; the
 * peer's constructor builds the widget and passes it to Adopt, which registers it and copies the
 * control's state over in one go. After that, Changed carries over one property at a time. Two
 * tables lead back from a handle or a widget to its peer, and the destructor clears both entries.
 */
#include "Peer_qt.h"
#include "Accessible_qt.h"
#include "Backend.h"
#include "desktop/Face_qt.h"
#include "Forms.h"
#include "PeerKinds.h"
#include "Text_qt.h"
#include <unordered_map>

namespace qtbackend {

namespace {
std::unordered_map<THandle, QtPeer*>& PeersByHandle() {
    static std::unordered_map<THandle, QtPeer*> peers;
    return peers;
}
std::unordered_map<const QWidget*, QtPeer*>& PeersByWidget() {
    static std::unordered_map<const QWidget*, QtPeer*> peers;
    return peers;
}
}  // namespace

// Numbers are not taken back, so an old handle finds no peer rather than a newer one.
THandle NewHandle() {
    static THandle next = 0x100;
    return next++;
}

QFont FontFor(const TFont& font) {
    QFont made(InstalledFace(Widen(font.Name)));
    // A negative height is the character height in pixels, a positive one the cell's.
    made.setPixelSize(font.Height < 0 ? -font.Height : (font.Height > 0 ? font.Height : 12));
    made.setBold(font.Bold);
    return made;
}

QtPeer::QtPeer(TControl& control) : control_(control), handle_(NewHandle()) { PeersByHandle()[handle_] = this; }

QtPeer::~QtPeer() {
    PeersByHandle().erase(handle_);
    // widget_ turns null when Qt deletes the widget with its parent; adopted_ still holds the key,
    // so the entry can be removed.
    if (adopted_) PeersByWidget().erase(adopted_);
    QWidget* gone = widget_;
    widget_ = nullptr;
    if (!gone) return;  // went with its parent's widget
    // Nothing the widget does from now on may reach the control; it goes
    // once the loop runs again, as the peer may be dropped from inside one
    // of the widget's own signals.
    gone->disconnect();
    // Deletion comes later, so the widget is hidden at once.
    gone->hide();
    gone->deleteLater();
}

QtPeer* QtPeer::Of(const TControl* control) { return control ? dynamic_cast<QtPeer*>(control->Peer()) : nullptr; }

QtPeer* QtPeer::OfWidget(const QWidget* widget) {
    auto& peers = PeersByWidget();
    // Climbs to the nearest registered ancestor, so a widget inside a compound one finds the
    // control around it.
    for (; widget; widget = widget->parentWidget()) {
        auto it = peers.find(widget);
        if (it != peers.end()) return it->second;
    }
    return nullptr;
}

QtPeer* QtPeer::OfHandle(THandle handle) {
    auto& peers = PeersByHandle();
    auto it = peers.find(handle);
    return it == peers.end() ? nullptr : it->second;
}

// When this is null, the peers of child controls build no widget; they still have a handle, and
// their methods must allow for a null widget_.
QWidget* QtPeer::ParentWidget() const {
    QtPeer* parent = Of(control_.Parent());
    return parent ? parent->ChildParent() : nullptr;
}

// Called from derived constructors, so the ApplyText that runs is that class's own and the members
// it uses must be set before. widget_ comes first because the steps below work on it.
void QtPeer::Adopt(QWidget* widget) {
    widget_ = widget;
    adopted_ = widget;
    if (!widget) return;
    PeersByWidget()[widget] = this;
    ApplyBounds();
    ApplyFont();
    widget->setEnabled(control_.Enabled());
    ApplyHint();
    ApplyText();
    ApplyAccessibleName(*this);
    // A child added to a window already on screen stays hidden until told otherwise. A top-level
    // window is left alone; the form's peer shows it when ready.
    if (widget->parentWidget()) widget->setVisible(control_.Visible());
}

QRect QtPeer::ChildRect(const TControl& child) const {
    const TBounds& b = child.Bounds();
    return QRect(b.Left, b.Top, b.Width, b.Height);
}

void QtPeer::ApplyBounds() {
    QtPeer* parent = Of(control_.Parent());
    if (!widget_ || !parent) return;
    // The parent's peer decides the place, which lets a page control give a sheet its display
    // area.
    widget_->setGeometry(parent->ChildRect(control_));
}

void QtPeer::ApplyFont() {
    if (widget_) widget_->setFont(FontFor(control_.Font()));
    // Children without a font of their own take this one.
    if (auto* win = dynamic_cast<TWinControl*>(&control_))
        for (TControl* child : win->Controls())
            if (!child->HasOwnFont())
                if (QtPeer* p = Of(child)) p->ApplyFont();
}

void QtPeer::ApplyHint() {
    if (widget_) widget_->setToolTip(Widen(control_.EffectiveHint()));
}

void QtPeer::Changed(Prop what) {
    // Overrides of ApplyText use the widget unchecked and rely on this test.
    if (!widget_) return;
    switch (what) {
        case Prop::Text:
            ApplyText();
            CaptionChanged(control_);
            break;
        case Prop::Enabled:
            widget_->setEnabled(control_.Enabled());
            break;
        case Prop::Visible:
            widget_->setVisible(control_.Visible());
            break;
        case Prop::Bounds:
            ApplyBounds();
            break;
        case Prop::Font:
            ApplyFont();
            break;
        case Prop::Hint:
            ApplyHint();
            break;
        // Checked, Default and the page properties are handled in the derived peers before they
        // get here.
        default:
            break;
    }
}

// Goes through the whole tree below the parent, as an effective hint need not be the control's own
// text.
void ApplyHints(const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
        if (QtPeer* peer = QtPeer::Of(child)) peer->ApplyHint();
        if (auto* inner = dynamic_cast<const TWinControl*>(child)) ApplyHints(*inner);
    }
}

}  // namespace qtbackend

ControlPeer* sys::CreatePeer(TControl& control) {
    using namespace qtbackend;
    // The makers are matched by position, so their order must follow PeerMakers.
    static const PeerMakers makers{CreateFormPeer, CreateButtonPeer, CreateEditPeer, CreateLabelPeer,
                                   CreateRadioButtonPeer, CreateCheckBoxPeer, CreateGroupBoxPeer,
                                   CreatePageControlPeer, CreateTabSheetPeer, CreateUpDownPeer};
    return MakePeerOfKind(control, makers);
}
