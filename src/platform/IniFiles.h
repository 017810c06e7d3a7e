// The settings-file class: the file is read whole once, on construction;
// reads and writes work on the text held here, through our own profile
// functions; UpdateFile puts the result on disk in one step.
#pragma once
#include "ProfileText.h"
#include "System.h"
#include <cstdint>

class TIniFile {
public:
    // No file at the path reads as an empty one. A file the system will not
    // let us read is Unreadable(), with the system's reason in ReadFailure();
    // so is a file larger than kLargestFile, and one that is no text we can
    // keep (ProfileText's foreign file), with a reason of our own. Every read
    // then gives its default and UpdateFile refuses, so the file is never
    // replaced by a text that lacks what it held.
    explicit TIniFile(AnsiString fileName);
    const AnsiString& FileName() const { return fileName_; }
    bool Unreadable() const { return unreadable_; }
    const AnsiString& ReadFailure() const { return readFailure_; }

    // The value text, at most 1023 bytes; the default when there is none.
    AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
    std::int32_t ReadInteger(const AnsiString& section, const AnsiString& key, std::int32_t defaultValue) const;
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const;

    // Change the text held here; a key that already holds the value is left
    // as it is, spelling and all.
    void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& key, std::int32_t value);
    void WriteBool(const AnsiString& section, const AnsiString& key, bool value);

    // Whether the writes changed the text since it was read.
    bool Modified() const { return modified_; }
    // When modified, replaces the file by the text in one step (a new file
    // beside it, moved over it): the file on disk is at every moment the old
    // one or the new one. A reader holding the file is waited for up to
    // patienceMs. Raises Exception "<path> に書き込めません。" with the reason
    // on a line of its own when it cannot; the file is then as it was.
    void UpdateFile(std::uint32_t patienceMs = 2000);

    static constexpr std::size_t kLargestFile = 16u << 20;

private:
    AnsiString fileName_;
    bool unreadable_ = false;
    AnsiString readFailure_;
    profile::FileText text_;
    bool modified_ = false;
};

// The integer read rule on its own: a leading "0x"/"0X" becomes "$" when the
// text is longer than two characters, then the strict conversion, else the default.
std::int32_t IniTextToInt(const AnsiString& text, std::int32_t defaultValue);
