// How a settings file's text reads, line by line: the rules shared by the
// one-pass profile functions and the index a settings file keeps.
#pragma once
#include "ProfileFile.h"

namespace profile::lines {

bool IsBlank(char c);
AnsiString TrimSpaces(const AnsiString& s);
// A name as it matches: A-Z folded to a-z, the trail byte of a double-byte
// character as it is. Two names match when their folded forms are equal.
AnsiString Folded(const char* name, std::size_t size);
inline AnsiString Folded(const AnsiString& name) { return Folded(name.data(), name.size()); }
bool SameName(const AnsiString& text, std::size_t b, std::size_t e, const AnsiString& name);

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // one past the last byte before the line end
    std::size_t next;   // start of the following line
};
// The line starting at pos (pos < text.size()).
Line LineAt(const AnsiString& text, std::size_t pos);

enum class Kind { Other, Section, Key };
struct Entry {
    Kind kind = Kind::Other;
    std::size_t nameBegin = 0, nameEnd = 0;    // section or key name, trimmed
    std::size_t valueBegin = 0, valueEnd = 0;  // key value, trimmed
};
Entry Classify(const AnsiString& text, const Line& line);

// Where a section's key is, or where a new one would go.
struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine{};  // when keyFound
    Entry key{};     // when keyFound
    Line lastLine{};  // the section's header or its last key line
};

// The value of a found key: without one pair of enclosing quotes.
AnsiString ValueOf(const AnsiString& text, const Place& place);
// The line end of lines a write adds, from what the text holds.
const char* NewLine(bool hasCr, bool hasLf);
// The change that writing key=value at the place makes; section and key
// names already without their surrounding spaces.
Change ChangeAt(const AnsiString& text, const Place& place, const AnsiString& sectionName, const AnsiString& keyName,
                const AnsiString& value, const char* newLine);

}  // namespace profile::lines
