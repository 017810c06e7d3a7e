// On Linux the form's own window carries its entry in the task list, so the
// application window is only a handle; its title is the forms' business.
#include "Application_qt.h"
#include "controls/Accessible_qt.h"
#include "Backend.h"
#include "desktop/Face_qt.h"
#include "Forms.h"
#include "controls/Keys_qt.h"
#include "controls/Peer_qt.h"
#include "ProgramIcon_qt.h"
#include "Text_qt.h"
#include <QApplication>
#include <QStyleFactory>

namespace qtbackend {

namespace {
ProgramIdentity identity;
}  // namespace

const ProgramIdentity& Program() { return identity; }

void StartApplication(int argc, char** argv, const ProgramIdentity& program) {
    identity = program;
    // Qt keeps a reference to the count for the life of the application.
    static int count = argc;
    static QApplication* application = new QApplication(count, argv);
    (void)application;
    // The program decides when it ends: not when its last window is closed,
    // which for an armed program (window hidden) is any message box.
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows belong to the installed menu entry, whose name and icon
    // the desktop shows for them.
    QGuiApplication::setDesktopFileName(program.desktopId);
    // And the window's own picture (_NET_WM_ICON) for desktops that draw that.
    QApplication::setWindowIcon(ProgramPictures());
    // A compact style the designed places fit, the same on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);

    const TFont designed;
    ResolveDesignedFace(Widen(designed.Name));
    // Message boxes, menus and tips in the designed font too.
    QApplication::setFont(FontFor(designed));
    InstallKeyHandling();
    InstallAccessibleRoles();
    WatchSessionEnd();
}

}  // namespace qtbackend

THandle sys::CreateApplicationWindow(TApplication&) { return qtbackend::NewHandle(); }

THandle sys::ApplicationIconHandle() { return 0; }  // the icon is the application's own (StartApplication)
