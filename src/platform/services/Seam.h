// The system services: everything the program and the class library ask of
// the system they run on. These headers only declare; each backend (a
// folder beside them: win32, sim, qt) defines every function once, and the
// one linked in decides. A backend implements these short lists, each
// services/X.h in its X_<backend>.cpp (X_win, X_qt, X_sim):
//
//   services/Clock.h       the uptime counter and the local time
//   services/Process.h     the command line, the executable's path, the end
//   services/Files.h       files (whole, read and replaced), folders
//   services/Places.h      where the program's files, its settings and its
//                          Startup entry go on this system; the Windows
//                          folder and the Startup folder
//   services/Shell.h       opening an address or a file, help
//   services/ShellLink.h   the shell link (a shortcut file)
//   services/Tray.h        the notification-area icon and a notice from it
//                          that comes and goes by itself
//   services/Session.h     the logged-on user and the shutdown request
//   services/MessageBox.h  message boxes
//   services/Text.h        code page 932 and UTF-16, for files kept in UTF-16
//   services/Window.h      a window by its handle: shown, in front; the pointer
//   services/SystemName.h  what the user calls the system, for the texts
//   Backend.h              what the class library itself needs: control
//                          peers, timers, menus, the application window,
//                          the message loop and the wait for the end
//
// Strings are code page 932 on both sides; a backend converts at its own
// boundary. Paths are full Windows-style paths ("C:\folder\file").
//
// Errors, the same everywhere on the seam:
// - a call that can fail returns a Result; a failure carries the system's
//   reason, worded for the user (code page 932), so a message box can show
//   it as it is;
// - a call that answers a question (does the folder exist, what time is
//   it) returns the answer, with the case of no answer named in its contract;
// - a call that only asks for something the system may decline without
//   harm (a window to the front) returns nothing.
// - a request the system may answer only later (a password it asks for,
//   a program it starts) takes an Answer instead: called once with the
//   result, at once where the system answers at once, else later from the
//   message loop while the program goes on.
// Nothing is thrown across the seam; EndProcess does not return.
#pragma once
#include "System.h"
#include <functional>
#include <utility>

namespace sys {

struct Result {
    bool ok = true;
    // The failure was that the file, or the folder it should be in, is not
    // there: a caller that wanted it gone may take that as done.
    bool missing = false;
    AnsiString reason;  // empty on success

    explicit operator bool() const { return ok; }
};

inline Result Success() { return Result{}; }
inline Result Failure(AnsiString reason, bool missing = false) { return Result{false, missing, std::move(reason)}; }

using Answer = std::function<void(const Result&)>;

}  // namespace sys
