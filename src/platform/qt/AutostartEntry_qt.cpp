#include "AutostartEntry_qt.h"
#include "ConfigHome_qt.h"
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

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray DirectoryOf(const QByteArray& path) {
    int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

// Makes the folder and those above it that are missing, each for the user
// alone: the entry inside says what runs at every log-in.
bool MakeFolders(const QByteArray& folder, QString& reason) {
    struct stat info{};
    if (::stat(folder.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        reason = ErrnoText(ENOTDIR);
        return false;
    }
    if (errno != ENOENT) {
        reason = ErrnoText(errno);
        return false;
    }
    if (!MakeFolders(DirectoryOf(folder), reason)) return false;
    if (::mkdir(folder.constData(), 0700) == 0) {
        // Whatever the umask took away.
        ::chmod(folder.constData(), 0700);
        return true;
    }
    if (errno == EEXIST) return true;  // made meanwhile by someone else
    reason = ErrnoText(errno);
    return false;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// The file written beside its place under one name of its own, synced and
// renamed over: a log-in finds the whole entry or none, never an empty one,
// and a failure at any step leaves nothing behind. Readable by all,
// writable by the user only, whatever the umask.
bool ReplaceWhole(const QByteArray& path, const QByteArray& bytes, QString& reason) {
    const QByteArray temporary = path + ".new";
    if (::unlink(temporary.constData()) != 0 && errno != ENOENT) {
        reason = ErrnoText(errno);
        return false;
    }
    int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        reason = ErrnoText(errno);
        return false;
    }
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.constData(), path.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        reason = ErrnoText(error);
        return false;
    }
    // The folder's record of the new name, so it outlasts a power cut too.
    int folder = ::open(DirectoryOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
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

bool WriteAutostartEntry(const QString& entryPath, const QString& program, const QStringList& arguments,
                         QString& reason) {
    const QByteArray path = QFile::encodeName(entryPath);
    if (!MakeFolders(DirectoryOf(path), reason)) return false;

    QString text = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Velmora\n"
                   "Icon=velmora\n"
                   "Exec=" + EscapeDesktopValue(DesktopExecValue(AutostartCommandLine(program, arguments))) + "\n"
                   "Terminal=false\n"
                   "X-GNOME-Autostart-enabled=true\n";
    return ReplaceWhole(path, text.toUtf8(), reason);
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
