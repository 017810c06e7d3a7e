// Text between the program's code page 932 and UTF-16, for files kept in
// UTF-16: the system's own converters, whole texts, all or nothing.
#pragma once
#include "services/Seam.h"
#include <string>

namespace sys {

// False when a byte sequence is not valid code page 932 (text is then of no use).
bool Cp932ToUtf16(const AnsiString& text, std::u16string& units);

// False when a character has no form in code page 932, or the units are not
// valid UTF-16: no look-alike stands in.
bool Utf16ToCp932(const std::u16string& units, AnsiString& text);

}  // namespace sys
