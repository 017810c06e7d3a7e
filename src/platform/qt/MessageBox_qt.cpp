// Message boxes with the system's button numbers. A box that offers no way
// out but its buttons (Yes and No) cannot be closed otherwise, by Esc or by
// the window manager; the program itself may still withdraw it.
#include "Forms.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include "services/MessageBox.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <vector>

namespace {
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned MB_OKCANCEL = 1;
constexpr unsigned MB_YESNOCANCEL = 3;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// The boxes of the MessageBox calls still running, the innermost last.
std::vector<QPointer<QMessageBox>> openBoxes;

class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closable = true;
    bool toFront = false;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        // Nobody may be watching the program: the box comes over what the user is doing.
        if (toFront) {
            raise();
            activateWindow();
        }
    }
    void closeEvent(QCloseEvent* event) override {
        if (!closable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!closable && event->key() == Qt::Key_Escape) return;
        QMessageBox::keyPressEvent(event);
    }
};

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & kIconMask) {
        case win::MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case win::MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct Choice {
    const char16_t* text;
    QMessageBox::ButtonRole role;
    int id;
};

std::vector<Choice> ChoicesOf(unsigned flags) {
    switch (flags & kButtonsMask) {
        case MB_OKCANCEL:
            return {{u"OK", QMessageBox::AcceptRole, win::IDOK}, {u"キャンセル", QMessageBox::RejectRole, win::IDCANCEL}};
        case MB_YESNOCANCEL:
            return {{u"はい(&Y)", QMessageBox::YesRole, win::IDYES},
                    {u"いいえ(&N)", QMessageBox::NoRole, win::IDNO},
                    {u"キャンセル", QMessageBox::RejectRole, win::IDCANCEL}};
        case win::MB_YESNO:
            return {{u"はい(&Y)", QMessageBox::YesRole, win::IDYES}, {u"いいえ(&N)", QMessageBox::NoRole, win::IDNO}};
        default:
            return {{u"OK", QMessageBox::AcceptRole, win::IDOK}};
    }
}
}  // namespace

int sys::MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    qtbackend::QtPeer* peer = qtbackend::QtPeer::OfHandle(owner);
    QWidget* parent = peer && peer->Widget() && peer->Widget()->isVisible() ? peer->Widget()->window() : nullptr;
    Box box(IconOf(flags), qtbackend::Widen(caption), qtbackend::Widen(text), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    QAbstractButton* escape = nullptr;
    for (const Choice& choice : ChoicesOf(flags)) {
        QPushButton* button = box.addButton(QString::fromUtf16(choice.text), choice.role);
        buttons.emplace_back(button, choice.id);
        // Esc and the close box answer Cancel where there is one, and OK in a box of OK alone.
        if (choice.id == win::IDCANCEL || (choice.id == win::IDOK && (flags & kButtonsMask) == win::MB_OK)) escape = button;
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    if (escape)
        box.setEscapeButton(escape);
    else {
        box.closable = false;
        box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
    }
    if (flags & win::MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.toFront = (flags & (win::MB_SETFOREGROUND | win::MB_TOPMOST)) != 0;
    openBoxes.emplace_back(&box);
    box.exec();
    openBoxes.pop_back();
    QAbstractButton* pressed = box.clickedButton();
    for (auto& [button, id] : buttons)
        if (button == pressed) return id;
    return 0;  // as a box that could not be shown
}

void sys::CloseMessageBox() {
    // Unanswered: the call that shows it returns with no button pressed.
    if (!openBoxes.empty() && openBoxes.back()) openBoxes.back()->done(0);
}
