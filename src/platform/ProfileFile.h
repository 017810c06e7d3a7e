// Our own implementation of the profile-file functions, for backends whose
// system has none (the sim, a Linux desktop). It behaves as the Windows
// functions do for what a program and a hand-edited file can meet:
// section and key names match without regard to ASCII case and to blanks
// around them; values lose their surrounding blanks; the first of duplicate
// keys wins; a missing file, section or key gives the default; a write
// creates file, section and key as needed, replaces an existing value in
// place and leaves every other line exactly as it was.
#pragma once
#include "System.h"
#include <cstdint>

namespace profile {

// Looks a value up in the text of a file. Returns the value (without the
// surrounding blanks and without one pair of enclosing quotes), or the
// default when the section or key is missing (less its trailing spaces, as
// the system returns it). Section and key lose their surrounding spaces.
AnsiString Lookup(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                  const AnsiString& defaultValue);

// The text of the file after writing key=value into section. Section and
// key lose their surrounding spaces; the value is written as given.
AnsiString Write(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                 const AnsiString& value);

// As GetPrivateProfileString for one key: copies at most size-1 bytes and a
// terminating zero, returns the number of bytes copied.
std::uint32_t CopyOut(const AnsiString& value, char* buffer, std::uint32_t size);

}  // namespace profile
