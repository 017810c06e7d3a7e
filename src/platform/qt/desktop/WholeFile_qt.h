// A file replaced whole in one step: whoever reads it, or a machine that
// powers off meanwhile, finds the old file or the whole new one, never a
// part. The settings and the autostart entry are both written so.
#pragma once
#include <string>
#include <sys/types.h>

namespace qtbackend {

struct NewFileRule {
    // The new file's mode, whatever the umask. 0: the old file's, with its
    // owner where the system allows; then a symbolic link stays a link (the
    // file it names is replaced, its folders made where missing) and a file
    // we may not write, or with no write bit for anyone, is refused.
    // A file not there before gets 0666 less the umask.
    mode_t mode = 0;
    // Appended to the file's name for the one name the new file is made
    // under beside it, before it is moved over the old one. A leftover
    // under that name is taken over.
    const char* suffix = ".tmp";
};

// Makes the folders above the file that are missing (each for the user
// alone: 0700 whatever the umask), then puts the bytes in the file's place.
// False with errno set when it could not; the old file is then as it was
// and nothing new is left. `replaced`, where given, gets the file that was
// replaced (the one a link names).
bool ReplaceWhole(const std::string& path, const std::string& bytes, const NewFileRule& rule,
                  std::string* replaced = nullptr);

}  // namespace qtbackend
