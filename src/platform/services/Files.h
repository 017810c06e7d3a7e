// Files and the folders the program derives paths from.
#pragma once
#include "services/Seam.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sys {

// As fopen, with mode letters "r", "w", "a", "+", "b" and "t": the open
// stream, or nullptr when the file cannot be opened so.
std::FILE* OpenFile(const AnsiString& path, const char* mode);

// Deletes a file. A file or folder that is not there fails with `missing`.
Result DeleteFile(const AnsiString& path);

// True when the path names an existing folder.
bool DirectoryExists(const AnsiString& path);

// The file's bytes, at most atMost of them: a longer file gives only its
// first atMost bytes, so the caller sees that it is longer without holding
// it all. Fails with `missing` where no file is at the path (nothing there,
// a folder in its place, or no such folder); fails with the reason where a
// file is there that the system will not let us read (held open by another
// program, no access).
Result ReadWholeFile(const AnsiString& path, std::string& bytes, std::size_t atMost);

// Puts the bytes in the file's place so that the path names, at every
// moment, the old file or the whole new one: a new file written in the same
// folder under one name kept for it (a leftover of an earlier write under
// that name is taken over), then moved over the old one; new files that an
// earlier version named after its process and left are then removed. On
// failure the old file is as it was and no new file is left.
// - A file the system would not let us write (the read-only attribute, no
//   write permission) is not replaced: that fails with the system's reason.
// - The new file takes the old one's attributes (on Linux its mode and,
//   where the system allows, its owner); a symbolic link stays a link, and
//   the file it names is the one replaced.
// - While another program has the file open so that it cannot be replaced
//   (a reader sharing it), the move is tried again for up to patienceMs
//   milliseconds before it fails with the system's reason.
Result ReplaceWholeFile(const AnsiString& path, const std::string& bytes, std::uint32_t patienceMs);

// As the system's GetWindowsDirectory: copies the Windows folder (without
// a trailing backslash) and returns its length; when size is too small,
// copies nothing and returns the size needed; 0 when there is none.
std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size);

// The current user's Startup folder, whose shortcuts the shell starts at
// log-on; empty where the system has none.
AnsiString StartupFolder();

}  // namespace sys
