// The X server Qt draws on, for what Qt does not ask of it itself: one
// connection and one atom lookup for every unit that needs them.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <xcb/xcb.h>

namespace qtbackend {

// Qt's connection to the X server; nullptr on another window system or
// before Qt's application exists.
xcb_connection_t* XConnection();

// The atom of that name (made where the server has none yet);
// XCB_ATOM_NONE when the server does not answer.
std::uint32_t XAtom(xcb_connection_t* connection, const QByteArray& name);

}  // namespace qtbackend
