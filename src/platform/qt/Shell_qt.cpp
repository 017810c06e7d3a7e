// Addresses and files in the desktop's programs; Windows Help is not here:
// it says so. The notification area is in Tray_qt.cpp.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/Shell.h"
#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <unistd.h>

sys::Result sys::ShellExecute(const AnsiString& address, int) {
    QUrl url;
    if (!address.empty() && address[0] == '/') {
        // A path is a file for the browser; one that is not there is the system's "no such file".
        std::string path = qtbackend::SystemPath(address);
        if (::access(path.c_str(), R_OK) != 0) return qtbackend::ErrnoFailure(errno, errno == ENOENT);
        url = QUrl::fromLocalFile(QString::fromStdString(path));
    } else {
        url = QUrl(qtbackend::Widen(address), QUrl::StrictMode);
    }
    if (!url.isValid()) return Failure(qtbackend::Narrow(url.errorString()));
    // The desktop hands it to the program registered for it (xdg-open);
    // a failure only when that could not be started at all.
    if (QDesktopServices::openUrl(url)) return Success();
    return Failure("デスクトップの開くプログラム (xdg-open) を起動できませんでした。");
}

sys::Result sys::WinHelp(THandle, const AnsiString&, unsigned, std::uint32_t) {
    return Failure("Windows ヘルプはありません");
}
