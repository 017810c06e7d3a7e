// Code page 932 inside, UTF-16 at the system: the only place they meet.
#pragma once
#include "System.h"
#include <string>

namespace win32 {

// Bytes that are not code page 932 become the system's stand-in character.
std::wstring Widen(const AnsiString& text);
// The same, for text that must reach the system exactly (a path to write):
// false when a byte sequence is not valid code page 932.
bool WidenStrict(const AnsiString& text, std::wstring& wide);
// Characters code page 932 lacks become its default character; lossy, when
// given, tells whether that happened.
AnsiString Narrow(const wchar_t* text, int units = -1, bool* lossy = nullptr);
inline AnsiString Narrow(const std::wstring& text, bool* lossy = nullptr) {
    return Narrow(text.c_str(), static_cast<int>(text.size()), lossy);
}
// A path the system gave us, in a form the program can hand back: the
// short (8.3) name where the long one has characters code page 932 lacks.
AnsiString NarrowPath(const std::wstring& path);

}  // namespace win32
