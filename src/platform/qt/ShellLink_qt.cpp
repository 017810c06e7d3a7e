// The shell link: the Startup entry is not joined to the program on this
// system yet, and a request for one says so.
#include "services/Shell.h"

sys::Result sys::CreateShellLink(std::unique_ptr<ShellLink>& link) {
    link.reset();
    return Failure("この版はまだスタートアップへの登録に対応していません");
}
