#include "TrayIcon_qt.h"
#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

const char* const kWatcher = "org.kde.StatusNotifierWatcher";
const char* const kWatcherPath = "/StatusNotifierWatcher";

// What Qt decided, at this process's first QSystemTrayIcon, about the D-Bus
// tray; it never looks again.
enum class QtTrayDecision { Undecided, DBus, NotDBus };
QtTrayDecision qtDecision = QtTrayDecision::Undecided;

}  // namespace

namespace qtbackend {

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, PressHandler onPress, MenuHandler onMenuEntry,
                   QObject* parent)
    : QObject(parent),
      icon_(icon),
      tip_(tip),
      onPress_(std::move(onPress)),
      onMenuEntry_(std::move(onMenuEntry)),
      bus_(QDBusConnection::sessionBus()) {
    if (bus_.isConnected()) {
        watcher_ = std::make_unique<QDBusServiceWatcher>(kWatcher, bus_, QDBusServiceWatcher::WatchForOwnerChange);
        // A new owner is a host that came up late or restarted: it knows
        // nothing of an icon shown to its predecessor.
        connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) { Place(!newOwner.isEmpty()); });
        bus_.connect(kWatcher, kWatcherPath, kWatcher, "StatusNotifierHostRegistered", this, SLOT(HostRegistered()));
    }
    // An XEmbed tray that comes up later announces itself on the X server;
    // one that goes leaves the stand-in in its place, never nothing.
    xembedWatch_ = std::make_unique<XEmbedTrayWatch>(
        [this] {
            if (shown_ == Shown::Fallback) Place(false);
        },
        [this] {
            if (shown_ == Shown::XEmbed) Place(false);
        });
}

TrayIcon::~TrayIcon() {
    if (bus_.isConnected())
        bus_.disconnect(kWatcher, kWatcherPath, kWatcher, "StatusNotifierHostRegistered", this, SLOT(HostRegistered()));
    Clear();
}

bool TrayIcon::Add() {
    if (up_) return false;
    up_ = true;
    Place(false);
    return true;
}

bool TrayIcon::Remove() {
    if (!up_) return false;
    up_ = false;
    Place(false);
    return true;
}

QWidget* TrayIcon::FallbackWindow() const { return fallback_.get(); }

void TrayIcon::SetMenu(const std::vector<TrayMenuEntry>& entries) {
    entries_ = entries;
    if (!menu_) return;
    const QList<QAction*> actions = menu_->actions();
    bool sameShape = actions.size() == static_cast<int>(entries.size());
    for (int i = 0; sameShape && i < actions.size(); ++i) sameShape = actions[i]->isSeparator() == entries[i].separator;
    if (!sameShape) {
        FillMenu();
        return;
    }
    // Changed in place, so the host is told of the change, not of a new menu.
    for (int i = 0; i < actions.size(); ++i) {
        if (entries[i].separator) continue;
        if (actions[i]->text() != entries[i].text) actions[i]->setText(entries[i].text);
        if (actions[i]->isEnabled() != entries[i].enabled) actions[i]->setEnabled(entries[i].enabled);
    }
}

void TrayIcon::SetMenuSource(MenuSource source) {
    menuSource_ = std::move(source);
    if (!menuSource_) return;
    SetMenu(menuSource_());
    // A host that draws what it was last told (and never asks before it
    // draws) must be told each change: the program changes its entries only
    // while it runs, so before its loop sleeps again they are compared and a
    // change is sent. No wake of its own.
    if (!refreshing_) {
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
            refreshing_ = true;
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (menu_ && menuSource_) SetMenu(menuSource_());
            });
        }
    }
}

void TrayIcon::FillMenu() {
    menu_->clear();
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const TrayMenuEntry& entry = entries_[i];
        if (entry.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.text);
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this, [this, i] {
            if (onMenuEntry_) onMenuEntry_(i);
        });
    }
}

void TrayIcon::HostRegistered() { Place(false); }

void TrayIcon::Place(bool remakeStatusNotifier) {
    Shown want = Shown::Nothing;
    if (up_) {
        if (qtDecision != QtTrayDecision::NotDBus && StatusNotifierHostPresent())
            want = Shown::StatusNotifier;
        else if (qtDecision != QtTrayDecision::DBus && XEmbedTrayPresent())
            want = Shown::XEmbed;
        else
            want = Shown::Fallback;
    }
    if (want == shown_ && !(want == Shown::StatusNotifier && remakeStatusNotifier)) return;
    Clear();
    if (want == Shown::Fallback) ShowFallback();
    else if (want != Shown::Nothing) ShowQtIcon(want);
}

void TrayIcon::ShowQtIcon(Shown as) {
    if (qtDecision == QtTrayDecision::Undecided)
        qtDecision = as == Shown::StatusNotifier ? QtTrayDecision::DBus : QtTrayDecision::NotDBus;
    qtIcon_ = std::make_unique<QSystemTrayIcon>(icon_);
    qtIcon_->setToolTip(tip_);
    // A host that draws menus itself gets the program's items; an XEmbed
    // tray gets none, since Qt would open it on a right press besides the
    // program's own popup.
    if (as == Shown::StatusNotifier) {
        menu_ = std::make_unique<QMenu>();
        FillMenu();
        connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
            if (menuSource_) SetMenu(menuSource_());
        });
        qtIcon_->setContextMenu(menu_.get());
    }
    connect(qtIcon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        const QPoint at = QCursor::pos();
        switch (reason) {
        case QSystemTrayIcon::Trigger: onPress_(TrayPress::Left, at); break;
        case QSystemTrayIcon::Context: onPress_(TrayPress::Right, at); break;
        case QSystemTrayIcon::DoubleClick: onPress_(TrayPress::LeftDouble, at); break;
        case QSystemTrayIcon::MiddleClick: onPress_(TrayPress::Middle, at); break;
        default: break;
        }
    });
    qtIcon_->show();
    shown_ = as;
}

void TrayIcon::ShowFallback() {
    fallback_ = std::make_unique<TrayFallbackWindow>(icon_, tip_, onPress_);
    fallback_->show();
    shown_ = Shown::Fallback;
}

void TrayIcon::Clear() {
    if (qtIcon_) qtIcon_->hide();
    qtIcon_.reset();
    menu_.reset();
    fallback_.reset();
    shown_ = Shown::Nothing;
}

bool TrayIcon::StatusNotifierHostPresent() const {
    if (!bus_.isConnected() || !bus_.interface() || !bus_.interface()->isServiceRegistered(kWatcher).value())
        return false;
    // The same question Qt asks before it uses the D-Bus tray.
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get");
    get.setArguments({QString(kWatcher), QString("IsStatusNotifierHostRegistered")});
    QDBusMessage reply = bus_.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool TrayIcon::XEmbedTrayPresent() const {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const QByteArray selection = XEmbedTrayWatch::SelectionName();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, selection.size(), selection.constData()), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    bool present = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return present;
}

}  // namespace qtbackend
