// The X server Qt draws on: its connection, its atoms.
#include "X11_qt.h"
#include <QGuiApplication>
#include <cstdlib>

namespace qtbackend {

// The connection stays Qt's own; callers borrow it and must not disconnect it.
xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t XAtom(xcb_connection_t* connection, const QByteArray& name) {
    // Waits for the server's reply, so each call costs a round trip.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    // The reply is the caller's to free; free accepts the null of a failed request.
    std::free(reply);
    return atom;
}

}  // namespace qtbackend
