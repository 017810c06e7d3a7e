// A settings file's text indexed once, when it is read: every section's
// header line, the first section of each name, and, the first time a
// section is asked for, its keys (the first of each name) and its last key
// line. Reads and writes then go straight to their lines, and a write keeps
// the index true for the text it makes, so a large file is read through
// once however many settings are read and written. Answers and changes are
// those of Find and WriteChange (ProfileFile.h) on the same text.
#pragma once
#include "ProfileFile.h"
#include <unordered_map>
#include <vector>

namespace profile {

class Index {
public:
    Index() = default;  // for the empty text
    explicit Index(const AnsiString& text) { Build(text); }

    // As Find on the text this index is of.
    bool Find(const AnsiString& text, const AnsiString& section, const AnsiString& key, AnsiString& value) const;

    // A write planned on the text; once its change is applied to the text,
    // Follow makes the index that of the new text.
    struct Plan {
        Change change;
        bool sectionFound = false, keyFound = false;
        std::size_t lead = 0;  // bytes of the change before its first line: a line end for the line before
        AnsiString section, key;  // the names as they match
    };
    Plan Write(const AnsiString& text, const AnsiString& section, const AnsiString& key,
               const AnsiString& value) const;
    void Follow(const AnsiString& text, const Plan& plan);

    // Reads the whole text again (after a change of another kind).
    void Build(const AnsiString& text);

private:
    struct Section {
        std::size_t header = 0;  // its place in headers_
        bool keysRead = false;
        std::size_t last = 0;  // where the header or the last key line starts, once keysRead
        std::unordered_map<AnsiString, std::size_t> keys;  // where each name's first key line starts
    };
    const Section* Lookup(const AnsiString& text, const AnsiString& name) const;
    void ReadKeys(const AnsiString& text, Section& section) const;
    bool Followed(const AnsiString& text, const Plan& plan);

    std::vector<std::size_t> headers_;  // where each section header line starts, in the text's order
    mutable std::unordered_map<AnsiString, Section> sections_;  // the first section of each name
    bool hasCr_ = false, hasLf_ = false;
};

}  // namespace profile
