// The program's icon as desktops draw it: under its installed name where
// the icon theme has it (a panel then draws it at its own size from the
// theme), and always with the pictures built into the program, 16 to 256 px.
#pragma once
#include <QIcon>

namespace qtbackend {

QIcon ProgramIcon();

// The pictures a window's own icon carries (_NET_WM_ICON), 16 to 64 px
// (Qt puts no larger one on a window), without the look through the icon
// theme: a panel needs the name, a window not.
QIcon ProgramPictures();

}  // namespace qtbackend
