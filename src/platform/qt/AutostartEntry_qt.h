// The Startup entry on Linux: a desktop entry in the user's autostart
// folder that starts the program with its arguments at every log-in.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qtbackend {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart where that variable is
// unset, empty or not an absolute path.
QString AutostartDirectory();
// The entry's file in that folder: Velmora.desktop.
QString AutostartEntryPath();

// The command line the entry runs: the program and its arguments. A program
// path with a % goes through /usr/bin/env: GLib, which starts autostart
// entries on many desktops, looks the program up without undoing the %%.
QStringList AutostartCommandLine(const QString& program, const QStringList& arguments);

// The Exec value for a command line: each word quoted where it holds a
// reserved character, then every % doubled so none reads as a field code.
// This is the value before the file format's own escaping.
QString DesktopExecValue(const QStringList& commandLine);
// A value as written in the file: backslash, newline, tab and carriage
// return escaped.
QString EscapeDesktopValue(const QString& value);

// The program's path as the entry names it: false, with the reason, for a
// path that is not UTF-8, which an entry cannot hold.
bool ProgramForEntry(const QByteArray& systemPath, QString& program, QString& reason);

// Writes the entry whole (replacing one that is there), making missing
// folders first, for the user alone (0700); the entry is 0644. On failure
// returns false, sets reason to the system's words and leaves no entry or
// part of one.
bool WriteAutostartEntry(const QString& entryPath, const QString& program, const QStringList& arguments,
                         QString& reason);
bool AutostartEntryExists(const QString& entryPath);
// True also when there was nothing to remove.
bool RemoveAutostartEntry(const QString& entryPath, QString& reason);

}  // namespace qtbackend
