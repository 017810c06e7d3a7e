// Addresses and files in the desktop's programs; Windows Help and the
// notification area are not here (yet): each says so.
#include "Services.h"
#include "ShellApi.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include <QDesktopServices>
#include <QUrl>

void sys::ShellExecute(const AnsiString& address, int) {
    // A path is a file for the browser; anything else an address as written.
    QUrl url = !address.empty() && address[0] == '/'
                   ? QUrl::fromLocalFile(QString::fromStdString(qtbackend::SystemPath(address)))
                   : QUrl(qtbackend::Widen(address), QUrl::StrictMode);
    if (url.isValid()) QDesktopServices::openUrl(url);
}

bool sys::WinHelp(THandle, const AnsiString&, unsigned, std::uint32_t) { return false; }

bool sys::Shell_NotifyIcon(unsigned message, const TNotifyIconData&) {
    // No icon is shown yet: an add is refused, and a removal finds nothing.
    (void)message;
    return false;
}
