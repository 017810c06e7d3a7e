#include "ProfileIndex.h"
#include "ProfileLines.h"
#include <algorithm>
#include <cstring>

namespace profile {
namespace {

using namespace lines;

// Calls each(begin, end, next) for the lines starting in [from, to), as
// LineAt sees them, finding the line ends a block at a time.
template <class Each>
void EachLine(const AnsiString& text, std::size_t from, std::size_t to, Each each) {
    const char* data = text.data();
    const std::size_t n = text.size();
    auto seek = [&](char c, std::size_t at) {
        const void* p = at < n ? std::memchr(data + at, c, n - at) : nullptr;
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data) : n;
    };
    std::size_t cr = seek('\r', from), lf = seek('\n', from);
    for (std::size_t pos = from; pos < to;) {
        if (cr < pos) cr = seek('\r', pos);
        if (lf < pos) lf = seek('\n', pos);
        const std::size_t end = std::min(cr, lf);
        std::size_t next = end;
        if (end < n) next += (end == cr && lf == end + 1) ? 2 : 1;
        each(pos, end, next);
        pos = next;
    }
}

bool Holds(const AnsiString& s, char c) { return s.find(c) != AnsiString::npos; }

}  // namespace

void Index::Build(const AnsiString& text) {
    headers_.clear();
    sections_.clear();
    hasCr_ = Holds(text, '\r');
    hasLf_ = Holds(text, '\n');
    // Only a line whose first non-blank byte is '[' opens a section: each
    // '[' is looked at, back to its line's start over blanks at most, and a
    // header's line is skipped whole.
    const char* data = text.data();
    const std::size_t n = text.size();
    for (std::size_t at = 0; at < n;) {
        const void* found = std::memchr(data + at, '[', n - at);
        if (!found) break;
        const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t begin = bracket;
        while (begin > 0 && IsBlank(data[begin - 1])) --begin;
        if (begin > 0 && data[begin - 1] != '\n' && data[begin - 1] != '\r') {
            at = bracket + 1;
            continue;
        }
        const Line line = LineAt(text, begin);
        const Entry entry = Classify(text, line);
        Section section;
        section.header = headers_.size();
        sections_.emplace(Folded(data + entry.nameBegin, entry.nameEnd - entry.nameBegin), std::move(section));
        headers_.push_back(begin);
        at = line.next;
    }
}

void Index::ReadKeys(const AnsiString& text, Section& section) const {
    if (section.keysRead) return;
    section.keysRead = true;
    const std::size_t header = headers_[section.header];
    const std::size_t to = section.header + 1 < headers_.size() ? headers_[section.header + 1] : text.size();
    section.last = header;
    EachLine(text, LineAt(text, header).next, to, [&](std::size_t begin, std::size_t end, std::size_t next) {
        const Entry entry = Classify(text, Line{begin, end, next});
        if (entry.kind != Kind::Key) return;
        section.last = begin;
        section.keys.emplace(Folded(text.data() + entry.nameBegin, entry.nameEnd - entry.nameBegin), begin);
    });
}

const Index::Section* Index::Lookup(const AnsiString& text, const AnsiString& name) const {
    auto it = sections_.find(name);
    if (it == sections_.end()) return nullptr;
    ReadKeys(text, it->second);
    return &it->second;
}

bool Index::Find(const AnsiString& text, const AnsiString& section, const AnsiString& key, AnsiString& value) const {
    const Section* found = Lookup(text, Folded(TrimSpaces(section)));
    if (!found) return false;
    auto k = found->keys.find(Folded(TrimSpaces(key)));
    if (k == found->keys.end()) return false;
    Place place;
    place.keyFound = true;
    place.keyLine = LineAt(text, k->second);
    place.key = Classify(text, place.keyLine);
    value = ValueOf(text, place);
    return true;
}

Index::Plan Index::Write(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                         const AnsiString& value) const {
    const AnsiString sectionName = TrimSpaces(section), keyName = TrimSpaces(key);
    Plan plan;
    plan.section = Folded(sectionName);
    plan.key = Folded(keyName);
    Place place;
    if (const Section* found = Lookup(text, plan.section)) {
        place.sectionFound = true;
        place.lastLine = LineAt(text, found->last);
        auto k = found->keys.find(plan.key);
        if (k != found->keys.end()) {
            place.keyFound = true;
            place.keyLine = LineAt(text, k->second);
            place.key = Classify(text, place.keyLine);
        }
    }
    plan.sectionFound = place.sectionFound;
    plan.keyFound = place.keyFound;
    plan.change = ChangeAt(text, place, sectionName, keyName, value, NewLine(hasCr_, hasLf_));
    const Change& c = plan.change;
    // Only a line end at the very front: the last line of the text getting one.
    if (!plan.keyFound && c.at == text.size() && !text.empty() && text.back() != '\n' && text.back() != '\r')
        plan.lead = c.inserted.compare(0, 2, "\r\n") == 0 ? 2 : 1;
    return plan;
}

void Index::Follow(const AnsiString& text, const Plan& plan) {
    if (!Followed(text, plan)) Build(text);
}

// Keeps the index through a planned write; false when the lines it made
// read otherwise than planned (a name or value holding a line end, a
// bracket, an '='), for which the text is read again.
bool Index::Followed(const AnsiString& text, const Plan& plan) {
    const Change& c = plan.change;
    const std::size_t at = c.at, made = c.at + c.inserted.size();
    hasCr_ = hasCr_ || Holds(c.inserted, '\r');
    hasLf_ = hasLf_ || Holds(c.inserted, '\n');

    // The line at pos reads as a key of the name and ends where it should.
    auto keyLine = [&](std::size_t pos, std::size_t until) {
        if (pos >= text.size()) return false;
        const Line line = LineAt(text, pos);
        const Entry entry = Classify(text, line);
        return line.next == until && entry.kind == Kind::Key &&
               Folded(text.data() + entry.nameBegin, entry.nameEnd - entry.nameBegin) == plan.key;
    };

    if (!plan.sectionFound) {
        // A new section at the end: its header, then its key.
        const std::size_t header = at + plan.lead;
        if (header >= text.size()) return false;
        const Line line = LineAt(text, header);
        const Entry entry = Classify(text, line);
        if (entry.kind != Kind::Section ||
            Folded(text.data() + entry.nameBegin, entry.nameEnd - entry.nameBegin) != plan.section ||
            !keyLine(line.next, made) || made != text.size())
            return false;
        Section section;
        section.header = headers_.size();
        section.keysRead = true;
        section.last = line.next;
        section.keys.emplace(plan.key, line.next);
        sections_.emplace(plan.section, std::move(section));
        headers_.push_back(header);
        return true;
    }

    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(c.inserted.size()) - static_cast<std::ptrdiff_t>(c.removed);
    const std::size_t first = at + plan.lead;
    if (!keyLine(first, made)) return false;
    // Every line after the change moves: a replaced line stays where it
    // starts, a line added goes before the one that started there.
    auto move = [&](std::size_t& pos) {
        if (pos > at || (pos == at && !plan.keyFound)) pos += delta;
    };
    for (auto h = std::lower_bound(headers_.begin(), headers_.end(), at); h != headers_.end(); ++h) move(*h);
    for (auto& [name, section] : sections_) {
        if (!section.keysRead) continue;
        move(section.last);
        for (auto& [keyName, begin] : section.keys) move(begin);
    }
    if (!plan.keyFound) {
        Section& section = sections_.at(plan.section);
        section.keys.emplace(plan.key, first);
        section.last = first;
    }
    return true;
}

}  // namespace profile
