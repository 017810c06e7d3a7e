// The shell link: a shortcut file, written in the steps of the system's
// shell-link object.
#pragma once
#include "services/Seam.h"
#include <memory>

namespace sys {

// A shortcut file being written: the steps of the system's shell-link
// object, each of which can fail on its own. Destroying it lets go of the
// system's object.
class ShellLink {
public:
    virtual ~ShellLink() = default;
    // The file the shortcut starts.
    virtual Result SetPath(const AnsiString& target) = 0;
    // The arguments it is started with.
    virtual Result SetArguments(const AnsiString& arguments) = 0;
    // Writes the shortcut file, replacing one that is there. A path the
    // system cannot take (too long, or not valid code page 932) fails with
    // the reason and writes nothing.
    virtual Result Save(const AnsiString& linkPath) = 0;
};

// Makes a shell link; on failure `link` stays empty.
Result CreateShellLink(std::unique_ptr<ShellLink>& link);

}  // namespace sys
