// Our own implementation of the profile-file functions, used on every
// system (the Windows ones rewrite lines they were not asked to touch). It
// behaves as the Windows functions do for what a program and a hand-edited
// file can meet:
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

// The default as Lookup gives it back: less its trailing spaces.
AnsiString DefaultValue(const AnsiString& defaultValue);

// Like Lookup, but tells whether the key is there at all.
bool Find(const AnsiString& fileText, const AnsiString& section, const AnsiString& key, AnsiString& value);

// What a write does to the text: the bytes [at, at + removed) give way to
// inserted. It only ever takes out whole lines (with their line ends) and
// puts in whole lines, at a line's start or at the end of the text, so a
// caller that keeps each line's bytes in another form can follow it.
struct Change {
    std::size_t at = 0;
    std::size_t removed = 0;
    AnsiString inserted;
};

// The change that writing key=value into section makes. Section and key
// lose their surrounding spaces; the value is written as given.
Change WriteChange(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                   const AnsiString& value);
AnsiString Apply(const AnsiString& fileText, const Change& change);

// The text of the file after writing key=value into section.
AnsiString Write(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                 const AnsiString& value);

// As GetPrivateProfileString for one key: copies at most size-1 bytes and a
// terminating zero, returns the number of bytes copied.
std::uint32_t CopyOut(const AnsiString& value, char* buffer, std::uint32_t size);

}  // namespace profile
