// The program's icon as desktops draw it: under its installed name where
// the icon theme has it (a panel then draws it at its own size from the
// theme), and always with the pictures built into the program, 16 to 256 px.
#pragma once
#include <QIcon>

namespace qtbackend {

QIcon ProgramIcon();

// The pictures alone: what a window's own icon carries, without the look
// through the icon theme (which a panel needs the name for, a window not).
QIcon ProgramPictures();

}  // namespace qtbackend
