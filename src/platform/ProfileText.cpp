#include "ProfileText.h"
#include "services/Text.h"
#include <algorithm>
#include <cstring>

namespace profile {
namespace {

using Units = std::u16string;

bool IsLineEnd(char16_t u) { return u == u'\r' || u == u'\n'; }

// Where each line of the units starts; the last entry is the end.
std::vector<std::size_t> LineStarts(const Units& units) {
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    while (pos < units.size()) {
        starts.push_back(pos);
        while (pos < units.size() && !IsLineEnd(units[pos])) ++pos;
        if (pos < units.size()) pos += (units[pos] == u'\r' && pos + 1 < units.size() && units[pos + 1] == u'\n') ? 2 : 1;
    }
    starts.push_back(units.size());
    return starts;
}

// The code page 932 form of the units, when there is one that gives the
// same units back (no best-fit look-alikes).
bool Exact(const Units& units, AnsiString& text) {
    Units back;
    return sys::Utf16ToCp932(units, text) && sys::Cp932ToUtf16(text, back) && back == units;
}

AnsiString StandIn(const Units& units) {
    AnsiString text(units.size(), '\xFF');
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] < 0x80) text[i] = static_cast<char>(units[i]);
    return text;
}

void PutUnits(const Units& units, bool littleEndian, std::string& out) {
    for (char16_t u : units) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
}

bool StartsWith(const std::string& bytes, const char* mark) { return bytes.compare(0, std::strlen(mark), mark) == 0; }

// UTF-16 in little-endian order without its mark: the first line, up to and
// including its line end, is characters below 0x100 other than zero, each
// followed by a zero byte. A file in code page 932 never holds a zero byte.
bool LooksLikeUtf16Le(const std::string& bytes) {
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' || bytes[i + 1] != '\0') return false;
        if (bytes[i] == '\r' || bytes[i] == '\n') return true;
    }
    return i > 0;
}

// A zero byte before the first line end: no text in code page 932 has one,
// UTF-16 in either byte order whose first line does not show it has one.
// The first line is one that no change of ours touches.
bool ZeroInFirstLine(const std::string& bytes) {
    for (char c : bytes) {
        if (c == '\0') return true;
        if (c == '\r' || c == '\n') return false;
    }
    return false;
}

}  // namespace

FileText::FileText(std::string bytes) {
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        mark_ = bytes.substr(0, 2);
        ReadUtf16(bytes, 2, bytes[0] == '\xFF');
    } else if (LooksLikeUtf16Le(bytes)) {
        ReadUtf16(bytes, 0, true);
    } else if (ZeroInFirstLine(bytes)) {
        // Not text we know how to keep: seen as empty, and given back only as it is.
        foreign_ = true;
        raw_ = bytes;
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        // The UTF-8 mark is no part of the first line, and goes back first.
        mark_ = bytes.substr(0, 3);
        text_ = std::move(bytes);
        text_.erase(0, 3);
    } else {
        text_ = std::move(bytes);
    }
    index_.Build(text_);
}

void FileText::ReadUtf16(const std::string& bytes, std::size_t from, bool le) {
    encoding_ = le ? Encoding::Utf16Le : Encoding::Utf16Be;
    Units units((bytes.size() - from) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto lo = static_cast<unsigned char>(bytes[from + 2 * i + (le ? 0 : 1)]);
        auto hi = static_cast<unsigned char>(bytes[from + 2 * i + (le ? 1 : 0)]);
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    if ((bytes.size() - from) % 2) tail_ = bytes.substr(bytes.size() - 1);

    // Whole stretches of lines at a time: most files convert in one go, and
    // one line without a code page 932 form costs a few halvings.
    const std::vector<std::size_t> starts = LineStarts(units);
    std::vector<std::pair<std::size_t, std::size_t>> todo;  // line ranges, last first
    if (starts.size() > 1) todo.push_back({0, starts.size() - 1});
    while (!todo.empty()) {
        auto [lo, hi] = todo.back();
        todo.pop_back();
        const std::size_t b = starts[lo], e = starts[hi];
        const Units part = units.substr(b, e - b);
        AnsiString seen;
        Piece piece;
        if (Exact(part, seen)) {
            piece.size = seen.size();  // encoded again when written: the same units
        } else if (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            todo.push_back({mid, hi});
            todo.push_back({lo, mid});
            continue;
        } else {
            seen = StandIn(part);
            piece.size = seen.size();
            piece.kept = true;
            PutUnits(part, le, piece.raw);
        }
        text_ += seen;
        pieces_.push_back(std::move(piece));
    }
}

void FileText::Write(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    const Index::Plan plan = index_.Write(text_, section, key, value);
    Replace(plan.change);
    index_.Follow(text_, plan);
}

void FileText::Apply(const profile::Change& change) {
    Replace(change);
    index_.Build(text_);
}

void FileText::Replace(const profile::Change& change) {
    changed_ = true;
    const std::size_t from = change.at, to = change.at + change.removed;
    if (encoding_ != Encoding::Bytes) {
        // The pieces the change reaches into become one piece made anew;
        // every other piece stays as it is, on its side of the change.
        std::vector<Piece> out;
        out.reserve(pieces_.size() + 1);
        std::vector<Piece> after;
        std::size_t pos = 0, touchedFrom = from, touchedTo = to;
        for (Piece& piece : pieces_) {
            const std::size_t b = pos, e = pos + piece.size;
            pos = e;
            const bool touched = change.removed ? (b < to && e > from) : (b < from && e > from);
            if (touched) {
                touchedFrom = std::min(touchedFrom, b);
                touchedTo = std::max(touchedTo, e);
            } else {
                (e <= from ? out : after).push_back(std::move(piece));
            }
        }
        Piece made;
        made.size = (from - touchedFrom) + change.inserted.size() + (touchedTo - to);
        if (made.size) out.push_back(std::move(made));
        for (Piece& piece : after) out.push_back(std::move(piece));
        pieces_ = std::move(out);
    }
    text_.replace(change.at, change.removed, change.inserted);
}

bool FileText::Bytes(std::string& bytes) const {
    bytes.clear();
    if (foreign_) {
        if (changed_) return false;
        bytes = raw_;
        return true;
    }
    bytes = mark_;
    if (encoding_ == Encoding::Bytes) {
        bytes += text_;
        return true;
    }
    const bool le = encoding_ == Encoding::Utf16Le;
    std::size_t pos = 0;
    for (const Piece& piece : pieces_) {
        if (piece.kept) {
            bytes += piece.raw;
        } else {
            Units units;
            if (!sys::Cp932ToUtf16(text_.substr(pos, piece.size), units)) return false;
            PutUnits(units, le, bytes);
        }
        pos += piece.size;
    }
    bytes += tail_;
    return true;
}

}  // namespace profile
