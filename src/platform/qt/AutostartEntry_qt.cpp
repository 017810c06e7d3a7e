#include "AutostartEntry_qt.h"
#include "ConfigHome_qt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

QString AutostartDirectory() { return QFile::decodeName(QByteArray::fromStdString(ConfigHome())) + "/autostart"; }

QString AutostartEntryPath() { return AutostartDirectory() + "/Velmora.desktop"; }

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

bool WriteAutostartEntry(const QString& entryPath, const QString& program, const QStringList& arguments,
                         QString& reason) {
    std::error_code error;
    const std::filesystem::path folder = QFileInfo(entryPath).absolutePath().toStdString();
    std::filesystem::create_directories(folder, error);
    if (error) {
        reason = QString::fromStdString(error.message());
        return false;
    }

    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Velmora\n"
                   "Icon=velmora\n"
                   "Exec=" + EscapeDesktopValue(DesktopExecValue(AutostartCommandLine(program, arguments))) + "\n"
                   "Terminal=false\n"
                   "X-GNOME-Autostart-enabled=true\n";

    // Written beside and renamed over, so a log-in never finds half an entry.
    QSaveFile file(entryPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool AutostartEntryExists(const QString& entryPath) {
    struct stat info{};
    return ::stat(QFile::encodeName(entryPath).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveAutostartEntry(const QString& entryPath, QString& reason) {
    if (::unlink(QFile::encodeName(entryPath).constData()) == 0) return true;
    int error = errno;
    // A folder or entry that is not there leaves nothing to remove.
    if (error == ENOENT || error == ENOTDIR) return true;
    reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

}  // namespace qtbackend
