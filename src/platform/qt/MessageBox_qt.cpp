// Message boxes with the system's button numbers. A box that offers no way
// out but its buttons (Yes and No) cannot be closed otherwise, by Esc or by
// the window manager; the program itself may still withdraw it. A box asked
// to stay on top without the foreground is shown without being activated
// and takes only fresh keys (FreshKeys.h), where a window manager gives it
// the keyboard all the same.
#include "Forms.h"
#include "FreshKeys.h"
#include "controls/Peer_qt.h"
#include "Text_qt.h"
#include "services/Clock.h"
#include "services/MessageBox.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace {
// The boxes of the MessageBox calls still running, the innermost last.
std::vector<QPointer<QMessageBox>> openBoxes;

class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    ~Box() override { qApp->removeEventFilter(this); }
    bool closable = true;
    bool toFront = false;

    // Over every window, leaving the keyboard to the program in use.
    void ComeUpQuietly() {
        quiet_ = true;
        setAttribute(Qt::WA_ShowWithoutActivating);
        // A window manager may give a new window the keyboard all the same
        // (Openbox does): in its first second it does not take it.
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        // Keys reach the buttons and the box's shortcuts from the window
        // system: they are looked at before any of them sees one.
        qApp->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        keys_.Shown(sys::GetTickCount());
        // Then the person may give it the keyboard themselves, with a click.
        // Told to the window alone: the widget would be hidden to change it.
        if (quiet_)
            QTimer::singleShot(FreshKeys::kSettleMs, this, [this] {
                if (windowHandle()) windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
            });
        // Nobody may be watching the program: the box comes over what the user is doing.
        if (toFront) {
            raise();
            activateWindow();
        }
    }
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!quiet_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || (widget != this && !isAncestorOf(widget))) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (Takes(*key)) return false;
        // Refused: no shortcut fires for it either, and nobody sees it.
        event->accept();
        return true;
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

private:
    bool Takes(const QKeyEvent& key) {
        // The key itself where the window system names it, else Qt's code for it.
        const int id = key.nativeScanCode() ? static_cast<int>(key.nativeScanCode()) : -key.key();
        const std::uint32_t now = sys::GetTickCount();
        // Each key event is seen twice (first as a shortcut): asked once.
        if (key.type() == QEvent::ShortcutOverride) {
            lastOverride_ = {id, keys_.Press(id, now, key.isAutoRepeat())};
            return lastOverride_.second;
        }
        if (key.type() == QEvent::KeyPress) {
            if (lastOverride_.first == id) {
                lastOverride_.first = 0;
                return lastOverride_.second;
            }
            return keys_.Press(id, now, key.isAutoRepeat());
        }
        // Under X a held key repeats as releases and presses, each marked a repeat.
        return key.isAutoRepeat() ? keys_.Press(id, now, true) : keys_.Release(id);
    }

    bool quiet_ = false;
    FreshKeys keys_{0};
    std::pair<int, bool> lastOverride_{0, false};
};

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & win::MB_ICONMASK) {
        case win::MB_ICONERROR: return QMessageBox::Critical;
        case win::MB_ICONQUESTION: return QMessageBox::Question;
        case win::MB_ICONWARNING: return QMessageBox::Warning;
        case win::MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct Choice {
    const char16_t* text;
    QMessageBox::ButtonRole role;
    int id;
};

std::vector<Choice> ChoicesOf(unsigned flags) {
    switch (flags & win::MB_TYPEMASK) {
        case win::MB_OKCANCEL:
            return {{u"OK", QMessageBox::AcceptRole, win::IDOK}, {u"キャンセル", QMessageBox::RejectRole, win::IDCANCEL}};
        case win::MB_YESNOCANCEL:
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
        if (choice.id == win::IDCANCEL || (choice.id == win::IDOK && (flags & win::MB_TYPEMASK) == win::MB_OK)) escape = button;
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
    if ((flags & win::MB_TOPMOST) && !(flags & win::MB_SETFOREGROUND))
        box.ComeUpQuietly();
    else
        box.toFront = (flags & win::MB_SETFOREGROUND) != 0;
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
