// Single-line edits. What the user types or pastes goes back to the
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
        // Only the user's edits: the program's own writes come from the portable edit.
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [this](const QString& text) { edit_.UserChangedText(Narrow(text)); });
        Adopt(line);
    }

    void ApplyText() override {
        QString text = Widen(edit_.Text());
        if (Line()->text() != text) Line()->setText(text);
    }

private:
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_.data()); }

    TEdit& edit_;
};
}  // namespace

ControlPeer* CreateEditPeer(TEdit& edit) { return new EditPeer(edit); }

}  // namespace qtbackend
