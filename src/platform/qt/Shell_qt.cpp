// Addresses and files in the desktop's programs; Windows Help is not here:
// it says so. The notification area is in Tray_qt.cpp.
#include "Services.h"
#include "ShellApi.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool sys::ShellExecute(const AnsiString& address, int, AnsiString& failure) {
    QUrl url;
    if (!address.empty() && address[0] == '/') {
        // A path is a file for the browser; one that is not there is the system's "no such file".
        std::string path = qtbackend::SystemPath(address);
        if (::access(path.c_str(), R_OK) != 0) {
            failure = qtbackend::Narrow(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        url = QUrl::fromLocalFile(QString::fromStdString(path));
    } else {
        url = QUrl(qtbackend::Widen(address), QUrl::StrictMode);
    }
    if (!url.isValid()) {
        failure = qtbackend::Narrow(url.errorString());
        return false;
    }
    // The desktop hands it to the program registered for it (xdg-open);
    // false only when that could not be started at all.
    if (QDesktopServices::openUrl(url)) return true;
    failure = "デスクトップの開くプログラム (xdg-open) を起動できませんでした。";
    return false;
}

bool sys::WinHelp(THandle, const AnsiString&, unsigned, std::uint32_t) { return false; }
