// Files and the folders the program derives paths from.
#pragma once
#include "services/Seam.h"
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

// The whole file's bytes. Fails with `missing` where no file is at the path
// (nothing there, a folder in its place, or no such folder); fails with the
// reason where a file is there that the system will not let us read (held
// open by another program, no access).
Result ReadWholeFile(const AnsiString& path, std::string& bytes);

// Puts the bytes in the file's place so that the path names, at every
// moment, the old file or the whole new one: a new file written in the same
// folder, then moved over the old one. On failure the old file is as it was
// and no new file is left.
Result ReplaceWholeFile(const AnsiString& path, const std::string& bytes);

// As the system's GetWindowsDirectory: copies the Windows folder (without
// a trailing backslash) and returns its length; when size is too small,
// copies nothing and returns the size needed; 0 when there is none.
std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size);

// The current user's Startup folder, whose shortcuts the shell starts at
// log-on; empty where the system has none.
AnsiString StartupFolder();

}  // namespace sys
