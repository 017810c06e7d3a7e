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
    int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    return "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
}

XEmbedTrayWatch::XEmbedTrayWatch(std::function<void()> onTrayArrived) : onTrayArrived_(std::move(onTrayArrived)) {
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
}

XEmbedTrayWatch::~XEmbedTrayWatch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !managerAtom_) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    // data: timestamp, the selection taken, the tray's window.
    if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == selectionAtom_ &&
        onTrayArrived_)
        onTrayArrived_();
    return false;  // Qt may want it too
}

}  // namespace qtbackend
