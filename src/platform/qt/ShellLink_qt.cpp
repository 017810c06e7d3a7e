// The shell link on Linux: what the program tells it becomes an autostart
// desktop entry when it is saved.
#include "Application_qt.h"
#include "desktop/AutostartEntry_qt.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/ShellLink.h"
#include <QString>
#include <QStringList>

using namespace qtbackend;

namespace {

// A program path as the system spells it, characters the program's code
// page lacks included.
QByteArray SystemFileName(const AnsiString& programPath) { return QByteArray::fromStdString(SystemPath(programPath)); }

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
        const EntryNames names{Program().name, Program().entryIcon};
        if (!WriteAutostartEntry(SystemFileName(linkPath), names, program_, arguments_, reason))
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
