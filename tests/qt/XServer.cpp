/*
 * Asks the X server about a Qt window over Qt's own connection, and sends it one request meant for
 * the window manager. Each query sends its request and blocks for the reply, which the caller of
 * xcb must free. Property and action names travel as atoms, so they are turned into numbers on the
 * way out and back into text on the way in.
 */
#include "XServer.h"
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace xserver {

namespace {
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The 0 lets the server create the atom if it does not exist yet, so NONE comes back only when the
// request fails.
xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t Id(const QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

QString AtomName(xcb_atom_t atom) {
    xcb_connection_t* c = Connection();
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply) return QString();
    QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}
}  // namespace

QRect Geometry(const QWidget* window) {
    xcb_connection_t* c = Connection();
    xcb_window_t id = Id(window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!g) return QRect();
    QRect rect(0, 0, g->width, g->height);
    std::free(g);
    // A window manager may put the window inside a frame, making the geometry reply's x and y
    // relative to that frame. Translating the window's own 0,0 to the root gives the screen
    // position; if that fails, the rectangle stays at 0,0 with its size.
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0), nullptr);
    if (t) {
        rect.moveTo(t->dst_x, t->dst_y);
        std::free(t);
    }
    return rect;
}

std::vector<std::uint32_t> Cardinals(const QWidget* window, const char* property) {
    xcb_connection_t* c = Connection();
    // Reads at most 64 items; a longer property is cut there.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, Id(window), Atom(property), XCB_ATOM_ANY, 0, 64), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        auto* data = static_cast<std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes give 3 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

QStringList AllowedActions(const QWidget* window) {
    QStringList names;
    for (std::uint32_t atom : Cardinals(window, "_NET_WM_ALLOWED_ACTIONS")) names << AtomName(atom);
    return names;
}

void CloseThroughWindowManager(const QWidget* window) {
    xcb_connection_t* c = Connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = Id(window);
    event.type = Atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager or the like: a user's request
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Sent to the root with these masks, the event reaches the window manager, not the window
    // itself.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited, so without the flush the request could stay in the buffer.
    xcb_flush(c);
}

}  // namespace xserver
