// A settings file's bytes as the profile functions see them, and the bytes
// to write back after their changes, in the file's own encoding.
//
// A file that starts with a UTF-16 byte order mark (either byte order), or
// whose first line is UTF-16 in little-endian order without the mark, is
// seen in code page 932, line by line. A line with no exact code page 932
// form is seen with its ASCII characters as they are and the byte 0xFF for
// each other UTF-16 unit: its structure (brackets, '=', ';', blanks) reads
// as the system would read it, and a name with such a character matches no
// name the program uses. Every line a change does not touch goes back with
// the bytes it had; so does a last odd byte, and the mark, or its absence.
// A file that starts with the UTF-8 mark is seen as its bytes after the mark,
// which goes back first. Any other file with a zero byte in its first line
// (UTF-16 whose first line does not show it, a file that is no text) is
// Foreign(): seen as empty, and never given back changed. Every other file
// is seen as its bytes, zero bytes in later lines and all.
#pragma once
#include "ProfileFile.h"
#include "ProfileIndex.h"
#include <string>
#include <vector>

namespace profile {

class FileText {
public:
    FileText() = default;  // no file yet: empty, in bytes
    explicit FileText(std::string bytes);

    const AnsiString& Text() const { return text_; }
    bool Foreign() const { return foreign_; }
    // As Find and Write (ProfileFile.h) on Text(), through the text's index.
    bool Find(const AnsiString& section, const AnsiString& key, AnsiString& value) const {
        return index_.Find(text_, section, key, value);
    }
    void Write(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    // Any other change of whole lines; the text is indexed again.
    void Apply(const Change& change);
    // The file's bytes for the text as it now stands. False when a changed
    // line has no form in the file's encoding (nothing the program writes),
    // and for a foreign file once changed.
    bool Bytes(std::string& bytes) const;
    // The text itself when it is the file's bytes as they are (no mark, no
    // other encoding), so they need no copy; null otherwise.
    const std::string* Direct() const {
        return !foreign_ && encoding_ == Encoding::Bytes && mark_.empty() ? &text_ : nullptr;
    }

private:
    enum class Encoding { Bytes, Utf16Le, Utf16Be };
    // A stretch of text_, with the file's bytes for it when it is a line
    // as read; a stretch made by changes is encoded when written.
    struct Piece {
        std::size_t size = 0;
        std::string raw;
        bool kept = false;
    };

    void ReadUtf16(const std::string& bytes, std::size_t from, bool littleEndian);
    void Replace(const profile::Change& change);

    Encoding encoding_ = Encoding::Bytes;
    std::string mark_;  // the byte order mark the file starts with, if any
    bool foreign_ = false;
    bool changed_ = false;
    std::string raw_;  // a foreign file's bytes
    AnsiString text_;
    std::vector<Piece> pieces_;  // UTF-16 only; together they cover text_
    std::string tail_;           // UTF-16 only: an odd last byte, kept last
    Index index_;
};

}  // namespace profile
