// The shell link on Linux: what the program tells it becomes an autostart
// desktop entry when it is saved.
#include "AutostartEntry_qt.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/Shell.h"
#include <QFile>
#include <QString>
#include <QStringList>

using namespace qtbackend;

namespace {

// A program path as the system spells it, characters the program's code
// page lacks included.
QString SystemFileName(const AnsiString& programPath) {
    return QFile::decodeName(QByteArray::fromStdString(SystemPath(programPath)));
}

class AutostartShellLink final : public sys::ShellLink {
public:
    sys::Result SetPath(const AnsiString& target) override {
        QString reason;
        if (!ProgramForEntry(QByteArray::fromStdString(SystemPath(target)), program_, reason))
            return sys::Failure(Narrow(reason));
        return sys::Success();
    }
    sys::Result SetArguments(const AnsiString& arguments) override {
        arguments_ = Widen(arguments).split(' ', Qt::SkipEmptyParts);
        return sys::Success();
    }
    sys::Result Save(const AnsiString& linkPath) override {
        if (program_.isEmpty()) return sys::Failure("no program to start");
        QString reason;
        if (!WriteAutostartEntry(SystemFileName(linkPath), program_, arguments_, reason))
            return sys::Failure(Narrow(reason));
        return sys::Success();
    }

private:
    QString program_;
    QStringList arguments_;
};

}  // namespace

sys::Result sys::CreateShellLink(std::unique_ptr<ShellLink>& link) {
    link = std::make_unique<AutostartShellLink>();
    return Success();
}
