/*
 * Follows the owner of an X11 tray selection through Qt's own xcb connection. The constructor
 * interns two atoms, widens the event mask on the root window, installs the object as a native
 * event filter and looks up the present owner. From then on nativeEventFilter does the work: an
 * announcement or the destruction of the followed window leads back to FollowOwner, which keeps
 * owner_ current, and then to one of the two handlers. Without an X11 connection the atoms stay 0
 * and nothing is installed.
 */
#include "XEmbedTrayWatch_qt.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. The 0 asks for the atom to be created if no client has used the
// name yet, as when no tray has run so far. A failed request gives XCB_ATOM_NONE, which the
// callers test as zero.
std::uint32_t Atom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

}  // namespace

namespace qtbackend {

QByteArray XEmbedTrayWatch::SelectionName() {
    QByteArray display = qgetenv("DISPLAY");
    int dot = display.lastIndexOf('.');
    int colon = display.lastIndexOf(':');
    // Only a dot after the last colon starts a screen number: ":0.1" gives 1, while ":0", a host
    // name with dots before its colon, and an unset DISPLAY all give 0.
    int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    return "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
}

XEmbedTrayWatch::XEmbedTrayWatch(std::function<void()> onTrayArrived, std::function<void()> onTrayGone)
    : onTrayArrived_(std::move(onTrayArrived)), onTrayGone_(std::move(onTrayGone)) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    managerAtom_ = Atom(connection, "MANAGER");
    selectionAtom_ = Atom(connection, SelectionName());
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return;
    xcb_window_t root = screens.data->root;
    // The announcement goes to the root window's structure listeners. The
    // mask is this connection's, which Qt shares: add to it, keep the rest.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(attributes);
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Asked after the root mask is set, so a tray that takes the selection in between is not
    // missed. One found here calls no handler.
    FollowOwner();
}

bool XEmbedTrayWatch::FollowOwner() {
    xcb_connection_t* connection = Connection();
    if (!connection || !selectionAtom_) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selectionAtom_), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_NONE};
    free(reply);
    if (owner == XCB_NONE) {
        owner_ = 0;
        return false;
    }
    // Already listening on this window, so the mask need not be set again.
    if (owner == owner_) return true;
    // Our own mask on the tray's window: its destruction comes to us. A
    // window already gone answers with an error, and then there is no tray.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, owner, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        free(error);
        owner_ = 0;
        return false;
    }
    owner_ = owner;
    return true;
}

XEmbedTrayWatch::~XEmbedTrayWatch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !managerAtom_) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as the tray's announcement is; left in,
    // it would make the comparisons below fail.
    const std::uint8_t kind = event->response_type & 0x7F;
    if (kind == XCB_DESTROY_NOTIFY) {
        auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // Destructions of other windows arrive on this connection too.
        if (owner_ && destroyed->window == owner_) {
            // Cleared before asking again, or a new owner with the same window id would pass for
            // one already listened on.
            owner_ = 0;
            // Another tray may have taken the selection in the meantime.
            if (FollowOwner()) {
                if (onTrayArrived_) onTrayArrived_();
            } else if (onTrayGone_) {
                onTrayGone_();
            }
        }
        return false;
    }
    if (kind != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    // data: timestamp, the selection taken, the tray's window.
    if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == selectionAtom_) {
        FollowOwner();
        if (onTrayArrived_) onTrayArrived_();
    }
    return false;  // Qt may want it too
}

}  // namespace qtbackend
