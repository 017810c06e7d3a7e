// Code page 932 inside, UTF-16 at the system: the only place they meet.
#pragma once
#include "System.h"
#include <string>

namespace win32 {

// UTF-16 text for the system's calls. Not WideString: the library brings
// every member of that one along as a single block (about 35 KiB of the
// executable); a string with traits of its own gets only the members used.
struct WideTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideTraits>;

// Bytes that are not code page 932 become the system's stand-in character.
WideString Widen(const AnsiString& text);
// The same, for text that must reach the system exactly (a path to write):
// false when a byte sequence is not valid code page 932.
bool WidenStrict(const AnsiString& text, WideString& wide);
// Characters code page 932 lacks become its default character; lossy, when
// given, tells whether that happened.
AnsiString Narrow(const wchar_t* text, int units = -1, bool* lossy = nullptr);
inline AnsiString Narrow(const WideString& text, bool* lossy = nullptr) {
    return Narrow(text.c_str(), static_cast<int>(text.size()), lossy);
}
// A path the system gave us, in a form the program can hand back: the
// short (8.3) name where the long one has characters code page 932 lacks.
AnsiString NarrowPath(const WideString& path);

// Into a caller's buffer as the system's calls do: false when the bytes
// and their zero do not fit (the last error then says so), with the size
// that would.
bool CopyOut(const AnsiString& text, char* buffer, std::uint32_t& size);

}  // namespace win32
