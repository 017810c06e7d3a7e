// Writes a shell link through the system's shell-link object: each step
// stops the rest when it fails, and its reason is what the user is told.
#include "services/ShellLink.h"
#include "window/Form1.h"

sys::Result TForm1::CreateShortcut(AnsiString target, AnsiString link) {
    std::unique_ptr<sys::ShellLink> shellLink;
    sys::Result result = sys::CreateShellLink(shellLink);
    if (result) result = shellLink->SetPath(target);
    if (result) result = shellLink->SetArguments("s");
    if (result) result = shellLink->Save(link);
    return result;
}
