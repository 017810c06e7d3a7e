#include "ProfileLines.h"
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
//
// A write changes one place and keeps every other byte; it replaces or adds
// whole lines only. Lines it adds end in LF when the file already ends its
// lines with LF alone and nowhere with CR, so a file kept with Unix line
// ends stays consistent; otherwise (and for a new file) in CR LF, as the
// system writes.

namespace profile::lines {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

AnsiString TrimSpaces(const AnsiString& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

namespace {
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

AnsiString Folded(const char* name, std::size_t size) {
    AnsiString folded(name, size);
    for (std::size_t i = 0; i < size; ++i) {
        if (IsLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < size) {
            ++i;  // the trail byte stays as it is
            continue;
        }
        folded[i] = FoldAscii(name[i]);
    }
    return folded;
}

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

AnsiString ValueOf(const AnsiString& text, const Place& place) {
    std::size_t b = place.key.valueBegin, e = place.key.valueEnd;
    if (e - b >= 2 && text[b] == text[e - 1] && (text[b] == '"' || text[b] == '\'')) {
        ++b;
        --e;
    }
    return text.substr(b, e - b);
}

const char* NewLine(bool hasCr, bool hasLf) { return !hasCr && hasLf ? "\n" : "\r\n"; }

Change ChangeAt(const AnsiString& text, const Place& place, const AnsiString& sectionName, const AnsiString& keyName,
                const AnsiString& value, const char* newLine) {
    Change change;
    if (place.keyFound) {
        // The whole line becomes name=value with the line end it had; the
        // name keeps its spelling in the file.
        const Line& line = place.keyLine;
        change.at = line.begin;
        change.removed = line.next - line.begin;
        change.inserted.append(text, place.key.nameBegin, place.key.nameEnd - place.key.nameBegin);
        change.inserted += '=';
        change.inserted += value;
        if (line.next > line.end)
            change.inserted.append(text, line.end, line.next - line.end);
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

    change.at = text.size();
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') change.inserted += newLine;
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

}  // namespace profile::lines
