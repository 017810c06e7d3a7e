// Start-up of the Qt side, before the class library's application object:
// the Qt application, its style, the designed font mapped to an installed
// Japanese face, and the forms' key handling.
#pragma once
#include <QString>
#include <string>

namespace qtbackend {

// What the backend says of the program it runs, where the desktop names it.
// The entry point gives it; nothing in the backend knows it otherwise.
struct ProgramIdentity {
    QString name;          // as people read it: the autostart entry's, the one who holds up a power-off
    QString desktopId;     // its installed menu entry's name, which is also its icon's in the theme
    QString entryIcon;     // the icon its autostart entry names
    std::string folder;    // its installed files' folder under share/
    std::string helpPage;  // a file always installed with it, which tells where they are
    QString busyReason;    // why a power-off waits for it, as the desktop may show
};

void StartApplication(int argc, char** argv, const ProgramIdentity& program);
// The identity StartApplication was given (empty before).
const ProgramIdentity& Program();

// From then on the end of the session (signals, the session manager, logind)
// ends the program once, as Windows' end of the session does.
void WatchSessionEnd();

}  // namespace qtbackend
