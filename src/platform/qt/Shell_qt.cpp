// Addresses and files in the desktop's programs; Windows Help is not here:
// it says so. The notification area is in Tray_qt.cpp.
#include "Errors_qt.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/Shell.h"
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

// The desktop's opener ends at once when it has handed the address on, or
// when it has nothing to open it with; where it runs the program itself it
// waits on it. Still running after this long, the page is being shown.
constexpr int kSettleMs = 15 * 1000;

// The opener's own exit codes, in the user's words.
AnsiString OpenerFailure(int code) {
    switch (code) {
        case 1: return "開くプログラム (xdg-open) がこのアドレスを受け付けませんでした。(終了コード 1)";
        case 2: return "ファイルが見つかりません。(xdg-open 終了コード 2)";
        case 3: return "これを開くプログラムが見つかりません。(xdg-open 終了コード 3)";
        case 4: return "開くプログラムが失敗しました。(xdg-open 終了コード 4)";
        default: return "開くプログラム (xdg-open) が終了コード " + std::to_string(code) + " で終わりました。";
    }
}

// Runs the opener on the address (no shell: the address is its one
// argument) and answers once: when it ends, or once it has settled.
void RunOpener(const QString& target, sys::Answer answered) {
    auto pending = std::make_shared<sys::Answer>(std::move(answered));
    auto tell = [pending](const sys::Result& result) {
        if (!*pending) return;
        sys::Answer answer = std::move(*pending);
        *pending = nullptr;
        answer(result);
    };
    // Left running when the program ends: the page it shows is the user's.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        tell(sys::Failure("デスクトップの開くプログラム (xdg-open) を起動できませんでした: " +
                          qtbackend::Narrow(opener->errorString())));
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, tell](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            tell(sys::Failure("開くプログラム (xdg-open) が異常終了しました。"));
        else if (code != 0)
            tell(sys::Failure(OpenerFailure(code)));
        else
            tell(sys::Success());
        opener->deleteLater();
    });
    QTimer::singleShot(kSettleMs, opener, [tell] { tell(sys::Success()); });
    opener->start(QStringLiteral("xdg-open"), {target});
}

}  // namespace

void sys::ShellExecute(const AnsiString& address, int, Answer answered) {
    QString target;
    if (!address.empty() && address[0] == '/') {
        // A path is a file for the browser; one that is not there is the system's "no such file".
        std::string path = qtbackend::SystemPath(address);
        if (::access(path.c_str(), R_OK) != 0) return answered(qtbackend::ErrnoFailure(errno, errno == ENOENT));
        // Its real bytes, whatever they are, percent-encoded: a name that is
        // not UTF-8 still names this file.
        target = QString::fromLatin1("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
    } else {
        QUrl url(qtbackend::Widen(address), QUrl::StrictMode);
        if (!url.isValid()) return answered(Failure(qtbackend::Narrow(url.errorString())));
        target = QString::fromLatin1(url.toEncoded());
    }
    RunOpener(target, std::move(answered));
}

sys::Result sys::WinHelp(THandle, const AnsiString&, unsigned, std::uint32_t) {
    return Failure("Windows ヘルプはありません");
}
