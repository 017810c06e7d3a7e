/*
 * Learns the width of a window's frame through two X11 exchanges made before the window is mapped.
 * AskFrameBeforeMap sends the request to the root window and marks the widget with a property.
 * FrameBeforeMap needs that mark, so it must come second; it then polls the window for the answer
 * and converts it from screen pixels to the widget's units. Both return false without an X
 * connection.
 */
#include "FrameExtents_qt.h"
#include "X11_qt.h"
#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace qtbackend {

namespace {

// The 32-bit values of a window's property, as many as it has up to `most`.
int Values(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::uint32_t* out, int most) {
    // The request's length counts 32-bit units, so `most` is passed as it is; the reply's length
    // is in bytes, hence the division by 4 below.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, static_cast<std::uint32_t>(most)), nullptr);
    int count = 0;
    if (reply && reply->format == 32) {
        count = std::min(most, xcb_get_property_value_length(reply) / 4);
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < count; ++i) out[i] = values[i];
    }
    // The reply is malloc'd by xcb and owned here; free accepts the null of a failed request.
    std::free(reply);
    return count;
}

bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t what) {
    // Only the first 1024 atoms of the list are looked at.
    std::uint32_t atoms[1024];
    const int n = Values(c, root, XAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, atoms, 1024);
    for (int i = 0; i < n; ++i)
        if (atoms[i] == what) return true;
    return false;
}

// A window manager answers at once; one that does not is not waited for long.
constexpr int kPatienceMs = 100;

const char* const kAsked = "velmoraFrameAsked";

}  // namespace

bool AskFrameBeforeMap(QWidget& window) {
    xcb_connection_t* c = XConnection();
    if (!c) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t request = XAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || !Supported(c, screen->root, request)) return false;
    const auto w = static_cast<xcb_window_t>(window.winId());
    if (!w) return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    // The message goes to the root window with the substructure masks, which is how a window
    // manager gets to see it; message.window names the window meant.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Without the flush the request could sit in xcb's buffer while the window manager has nothing
    // to answer.
    xcb_flush(c);
    window.setProperty(kAsked, true);
    return true;
}

bool FrameBeforeMap(QWidget& window, QMargins& frame) {
    xcb_connection_t* c = XConnection();
    if (!c || !window.property(kAsked).toBool()) return false;
    const auto w = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = XAtom(c, "_NET_FRAME_EXTENTS");

    // Left, right, top, bottom, in the screen's pixels; each look is a round
    // trip, after which the window manager has mostly answered.
    std::uint32_t widths[4];
    QElapsedTimer waited;
    waited.start();
    // Fewer than four values means no answer yet. The time is tested after a failed look, so there
    // is at least one look however late the call.
    while (Values(c, w, extents, XCB_ATOM_CARDINAL, widths, 4) != 4) {
        if (waited.elapsed() > kPatienceMs) return false;
        ::usleep(200);
    }
    const qreal ratio = window.windowHandle() ? window.windowHandle()->devicePixelRatio() : 1.0;
    auto own = [ratio](std::uint32_t pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
    // QMargins takes left, top, right, bottom, so the middle two change places. At a ratio of 2,
    // the values 2, 2, 60, 4 become margins of 1, 30, 1, 2.
    frame = QMargins(own(widths[0]), own(widths[2]), own(widths[1]), own(widths[3]));
    return true;
}

}  // namespace qtbackend
