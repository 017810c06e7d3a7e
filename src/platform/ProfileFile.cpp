#include "ProfileFile.h"
#include "ProfileLines.h"
#include <cstring>

// The one-pass form of the profile functions: each call reads the text from
// its start (the rules are in ProfileLines.cpp), so any size stays linear.
// A settings file kept open answers through its index (ProfileIndex.h),
// which these functions check.

namespace profile {
namespace {

using namespace lines;

Place Locate(const AnsiString& text, const AnsiString& section, const AnsiString& key) {
    Place place;
    bool inSection = false;
    for (std::size_t pos = 0; pos < text.size();) {
        Line line = LineAt(text, pos);
        pos = line.next;
        Entry entry = Classify(text, line);
        if (entry.kind == Kind::Section) {
            if (inSection) break;  // a later section of the same name is not read
            if (SameName(text, entry.nameBegin, entry.nameEnd, section)) {
                inSection = true;
                place.sectionFound = true;
                place.lastLine = line;
            }
        } else if (entry.kind == Kind::Key && inSection) {
            place.lastLine = line;
            if (SameName(text, entry.nameBegin, entry.nameEnd, key)) {
                place.keyFound = true;
                place.keyLine = line;
                place.key = entry;
                break;
            }
        }
    }
    return place;
}

const char* NewLineFor(const AnsiString& text) {
    return NewLine(text.find('\r') != AnsiString::npos, text.find('\n') != AnsiString::npos);
}

}  // namespace

bool Find(const AnsiString& fileText, const AnsiString& section, const AnsiString& key, AnsiString& value) {
    Place place = Locate(fileText, TrimSpaces(section), TrimSpaces(key));
    if (!place.keyFound) return false;
    value = ValueOf(fileText, place);
    return true;
}

AnsiString Lookup(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                  const AnsiString& defaultValue) {
    AnsiString value;
    return Find(fileText, section, key, value) ? value : DefaultValue(defaultValue);
}

AnsiString DefaultValue(const AnsiString& defaultValue) {
    // The system drops trailing spaces from the default, leading ones stay.
    std::size_t e = defaultValue.size();
    while (e > 0 && defaultValue[e - 1] == ' ') --e;
    return defaultValue.substr(0, e);
}

Change WriteChange(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                   const AnsiString& value) {
    const AnsiString sectionName = TrimSpaces(section);
    const AnsiString keyName = TrimSpaces(key);
    return ChangeAt(fileText, Locate(fileText, sectionName, keyName), sectionName, keyName, value,
                    NewLineFor(fileText));
}

AnsiString Apply(const AnsiString& fileText, const Change& change) {
    AnsiString out;
    out.reserve(fileText.size() - change.removed + change.inserted.size());
    out.append(fileText, 0, change.at);
    out += change.inserted;
    out.append(fileText, change.at + change.removed, AnsiString::npos);
    return out;
}

AnsiString Write(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                 const AnsiString& value) {
    return Apply(fileText, WriteChange(fileText, section, key, value));
}

std::uint32_t CopyOut(const AnsiString& value, char* buffer, std::uint32_t size) {
    if (size == 0) return 0;
    std::size_t n = value.size();
    if (n > size - 1) n = size - 1;
    if (n > 0) std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<std::uint32_t>(n);
}

}  // namespace profile
