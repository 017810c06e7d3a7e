#include "AutostartEntry_qt.h"
#include "ConfigHome_qt.h"
#include "ErrnoWords_qt.h"
#include "WholeFile_qt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qtbackend::ErrnoWords;

// Characters that make a word need quotes in an Exec value.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters that must carry a backslash inside quotes.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

QString QuoteWord(const QString& word) {
    bool needsQuotes = word.isEmpty();
    for (QChar c : word)
        if (kReserved.contains(c)) needsQuotes = true;
    if (!needsQuotes) return word;
    QString quoted = "\"";
    for (QChar c : word) {
        if (kEscapedInQuotes.contains(c)) quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

namespace qtbackend {

QByteArray AutostartDirectory() { return QByteArray::fromStdString(ConfigHome()) + "/autostart"; }

QStringList AutostartCommandLine(const QString& program, const QStringList& arguments) {
    QStringList line{program};
    if (program.contains('%')) line.prepend("/usr/bin/env");
    return line + arguments;
}

QString DesktopExecValue(const QStringList& commandLine) {
    QStringList words;
    for (const QString& word : commandLine) words << QuoteWord(word);
    return words.join(' ').replace('%', "%%");
}

QString EscapeDesktopValue(const QString& value) {
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool ProgramForEntry(const QByteArray& systemPath, QString& program, QString& reason) {
    // A desktop entry is UTF-8 text and its readers refuse anything else,
    // so a path in other bytes has no honest spelling there.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decode(systemPath);
    if (decode.hasError()) {
        reason = QString::fromUtf8(u8"プログラムのパスに UTF-8 でない文字が含まれています。");
        return false;
    }
    program = decoded;
    return true;
}

bool WriteAutostartEntry(const QByteArray& entryPath, const EntryNames& names, const QString& program,
                         const QStringList& arguments, QString& reason) {
    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=" + EscapeDesktopValue(names.name) + "\n"
                   "Icon=" + EscapeDesktopValue(names.icon) + "\n"
                   "Exec=" + EscapeDesktopValue(DesktopExecValue(AutostartCommandLine(program, arguments))) + "\n"
                   "Terminal=false\n"
                   "X-GNOME-Autostart-enabled=true\n";
    // A log-in finds the whole entry or none, never an empty one; readable
    // by all, writable by the user only, whatever the umask.
    const NewFileRule rule{0644, ".new"};
    if (ReplaceWhole(entryPath.toStdString(), text.toUtf8().toStdString(), rule)) return true;
    reason = ErrnoWords(errno);
    return false;
}

bool AutostartEntryExists(const QByteArray& entryPath) {
    struct stat info{};
    return ::stat(entryPath.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveAutostartEntry(const QByteArray& entryPath, QString& reason) {
    if (::unlink(entryPath.constData()) == 0) return true;
    int error = errno;
    // A folder or entry that is not there leaves nothing to remove.
    if (error == ENOENT || error == ENOTDIR) return true;
    reason = ErrnoWords(error);
    return false;
}

}  // namespace qtbackend
