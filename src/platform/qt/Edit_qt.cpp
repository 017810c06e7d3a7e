// Single-line edits. Every change the program did not make itself (typed,
// pasted, an input method's or an accessibility tool's) goes back to the
// portable edit; Up and Down step the spinner that belongs to it.
#include "Controls.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QKeyEvent>
#include <QLineEdit>

namespace qtbackend {
namespace {
TUpDown* SpinnerOf(const TEdit& edit) {
    if (!edit.Parent()) return nullptr;
    for (TControl* c : edit.Parent()->Controls())
        if (auto* spin = dynamic_cast<TUpDown*>(c); spin && spin->Associate == &edit) return spin;
    return nullptr;
}

class EditWidget : public QLineEdit {
public:
    EditWidget(TEdit& edit, QWidget* parent) : QLineEdit(parent), edit_(edit) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            if (TUpDown* spin = SpinnerOf(edit_)) {
                spin->UserStep(event->key() == Qt::Key_Up ? +1 : -1);
                return;
            }
        QLineEdit::keyPressEvent(event);
    }

private:
    TEdit& edit_;
};

class EditPeer : public QtPeer {
public:
    explicit EditPeer(TEdit& edit) : QtPeer(edit), edit_(edit) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* line = new EditWidget(edit, parent);
        line->setFocusPolicy(edit.TabOrder >= 0 ? Qt::StrongFocus : Qt::ClickFocus);
        // Text set from outside (an assistive tool) comes without textEdited,
        // so every change counts but the program's own, which the portable
        // edit already holds.
        QObject::connect(line, &QLineEdit::textChanged, line, [this](const QString& text) {
            if (!applying_) edit_.UserChangedText(Narrow(text));
        });
        Adopt(line);
    }

    void ApplyText() override {
        QString text = Widen(edit_.Text());
        if (Line()->text() == text) return;
        applying_ = true;
        Line()->setText(text);
        applying_ = false;
    }

private:
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_.data()); }

    TEdit& edit_;
    bool applying_ = false;
};
}  // namespace

ControlPeer* CreateEditPeer(TEdit& edit) { return new EditPeer(edit); }

}  // namespace qtbackend
