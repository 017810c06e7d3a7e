#include "ProfileText.h"
#include "services/Text.h"
#include <algorithm>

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

}  // namespace

FileText::FileText(const std::string& bytes) {
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        ReadUtf16(bytes);
        return;
    }
    text_ = bytes;
}

void FileText::ReadUtf16(const std::string& bytes) {
    const bool le = bytes[0] == '\xFF';
    encoding_ = le ? Encoding::Utf16Le : Encoding::Utf16Be;
    Units units((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto lo = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 0 : 1)]);
        auto hi = static_cast<unsigned char>(bytes[2 + 2 * i + (le ? 1 : 0)]);
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    if ((bytes.size() - 2) % 2) tail_ = bytes.substr(bytes.size() - 1);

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

void FileText::Apply(const Change& change) {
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
    text_ = profile::Apply(text_, change);
}

bool FileText::Bytes(std::string& bytes) const {
    bytes.clear();
    if (encoding_ == Encoding::Bytes) {
        bytes = text_;
        return true;
    }
    const bool le = encoding_ == Encoding::Utf16Le;
    bytes = le ? "\xFF\xFE" : "\xFE\xFF";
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
