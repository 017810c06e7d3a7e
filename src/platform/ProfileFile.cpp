#include "ProfileFile.h"
#include "SysUtils.h"
#include <cstring>

// The file is read as the system reads it:
// - a line ends at CR LF, LF or a lone CR;
// - a line whose first non-blank byte is '[' opens a section; its name runs
//   to the first ']' (or the line end) and loses surrounding blanks, and
//   anything after the ']' is ignored;
// - a line with an '=' that starts with neither '[' nor ';' holds a key;
//   key and value lose surrounding blanks (space, tab, vertical tab);
// - every other line (comments, blank lines, junk) means nothing;
// - only the first section of a name counts, and within it the first key.
// One pass over the text for each call, so any size stays linear.
//
// A write changes one place and keeps every other byte; it replaces or adds
// whole lines only. Lines it adds end
// in LF when the file already ends its lines with LF alone and nowhere
// with CR, so a file kept with Unix line ends stays consistent; otherwise
// (and for a new file) in CR LF, as the system writes.

namespace profile {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

AnsiString TrimSpaces(const AnsiString& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names match without regard to the case of A-Z; the trail byte of a
// double-byte character is compared as it is.
bool SameName(const AnsiString& text, std::size_t b, std::size_t e, const AnsiString& name) {
    if (e - b != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char a = text[b + i];
        char c = name[i];
        if (IsLeadByte(static_cast<unsigned char>(a)) && i + 1 < name.size()) {
            if (a != c || text[b + i + 1] != name[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a) != FoldAscii(c)) return false;
    }
    return true;
}

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // one past the last byte before the line end
    std::size_t next;   // start of the following line
};

// The line starting at pos (pos < text.size()).
Line LineAt(const AnsiString& text, std::size_t pos) {
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t e = pos;
    while (e < n && data[e] != '\r' && data[e] != '\n') ++e;
    std::size_t next = e;
    if (next < n) {
        if (data[next] == '\r' && next + 1 < n && data[next + 1] == '\n')
            next += 2;
        else
            next += 1;
    }
    return Line{pos, e, next};
}

enum class Kind { Other, Section, Key };

struct Entry {
    Kind kind = Kind::Other;
    std::size_t nameBegin = 0, nameEnd = 0;    // section or key name, trimmed
    std::size_t valueBegin = 0, valueEnd = 0;  // key value, trimmed
};

Entry Classify(const AnsiString& text, const Line& line) {
    Entry entry;
    std::size_t p = line.begin;
    while (p < line.end && IsBlank(text[p])) ++p;
    if (p == line.end) return entry;

    if (text[p] == '[') {
        std::size_t b = p + 1;
        std::size_t e = b;
        while (e < line.end && text[e] != ']') {
            if (IsLeadByte(static_cast<unsigned char>(text[e])) && e + 1 < line.end)
                e += 2;
            else
                e += 1;
        }
        while (b < e && IsBlank(text[b])) ++b;
        while (e > b && IsBlank(text[e - 1])) --e;
        entry.kind = Kind::Section;
        entry.nameBegin = b;
        entry.nameEnd = e;
        return entry;
    }
    if (text[p] == ';') return entry;

    const void* eq = std::memchr(text.data() + p, '=', line.end - p);
    if (eq == nullptr) return entry;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(eq) - text.data());

    std::size_t ke = at;
    while (ke > p && IsBlank(text[ke - 1])) --ke;
    std::size_t vb = at + 1, ve = line.end;
    while (vb < ve && IsBlank(text[vb])) ++vb;
    while (ve > vb && IsBlank(text[ve - 1])) --ve;
    entry.kind = Kind::Key;
    entry.nameBegin = p;
    entry.nameEnd = ke;
    entry.valueBegin = vb;
    entry.valueEnd = ve;
    return entry;
}

// Where a section's key is, or where a new one would go.
struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine{};            // when keyFound
    std::size_t keyNameBegin = 0, keyNameEnd = 0;
    Line lastLine{};           // the section's header or its last key line
    std::size_t valueBegin = 0, valueEnd = 0;
};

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
                place.keyNameBegin = entry.nameBegin;
                place.keyNameEnd = entry.nameEnd;
                place.valueBegin = entry.valueBegin;
                place.valueEnd = entry.valueEnd;
                break;
            }
        }
    }
    return place;
}

const char* NewLineFor(const AnsiString& text) {
    if (text.find('\r') == AnsiString::npos && text.find('\n') != AnsiString::npos) return "\n";
    return "\r\n";
}

}  // namespace

bool Find(const AnsiString& fileText, const AnsiString& section, const AnsiString& key, AnsiString& value) {
    Place place = Locate(fileText, TrimSpaces(section), TrimSpaces(key));
    if (!place.keyFound) return false;
    std::size_t b = place.valueBegin, e = place.valueEnd;
    if (e - b >= 2 && fileText[b] == fileText[e - 1] && (fileText[b] == '"' || fileText[b] == '\'')) {
        ++b;
        --e;
    }
    value = fileText.substr(b, e - b);
    return true;
}

AnsiString Lookup(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                  const AnsiString& defaultValue) {
    AnsiString value;
    if (Find(fileText, section, key, value)) return value;
    // The system drops trailing spaces from the default, leading ones stay.
    std::size_t e = defaultValue.size();
    while (e > 0 && defaultValue[e - 1] == ' ') --e;
    return defaultValue.substr(0, e);
}

Change WriteChange(const AnsiString& fileText, const AnsiString& section, const AnsiString& key,
                   const AnsiString& value) {
    const AnsiString sectionName = TrimSpaces(section);
    const AnsiString keyName = TrimSpaces(key);
    const char* newLine = NewLineFor(fileText);
    Place place = Locate(fileText, sectionName, keyName);
    Change change;

    if (place.keyFound) {
        // The whole line becomes name=value with the line end it had; the
        // name keeps its spelling in the file.
        const Line& line = place.keyLine;
        change.at = line.begin;
        change.removed = line.next - line.begin;
        change.inserted.append(fileText, place.keyNameBegin, place.keyNameEnd - place.keyNameBegin);
        change.inserted += '=';
        change.inserted += value;
        if (line.next > line.end)
            change.inserted.append(fileText, line.end, line.next - line.end);
        else
            change.inserted += newLine;  // it was the last line and had no line end
        return change;
    }

    if (place.sectionFound) {
        // After the section's header or last key; a last line without a
        // line end gets one first, at the end of the text.
        const Line& after = place.lastLine;
        change.at = after.next;
        if (after.next == after.end) change.inserted += newLine;
        change.inserted += keyName;
        change.inserted += '=';
        change.inserted += value;
        change.inserted += newLine;
        return change;
    }

    change.at = fileText.size();
    if (!fileText.empty() && fileText.back() != '\n' && fileText.back() != '\r') change.inserted += newLine;
    change.inserted += '[';
    change.inserted += sectionName;
    change.inserted += ']';
    change.inserted += newLine;
    change.inserted += keyName;
    change.inserted += '=';
    change.inserted += value;
    change.inserted += newLine;
    return change;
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
