// The settings-file class over the system's profile-file functions.
#pragma once
#include "System.h"
#include <cstdint>

class TIniFile {
public:
    explicit TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}
    const AnsiString& FileName() const { return fileName_; }

    // The value text, at most 1023 bytes; the default when there is none.
    AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
    std::int32_t ReadInteger(const AnsiString& section, const AnsiString& key, std::int32_t defaultValue) const;
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const;

    // Each raises Exception "<path> に書き込めません" when the system reports failure.
    void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& key, std::int32_t value);
    void WriteBool(const AnsiString& section, const AnsiString& key, bool value);

private:
    AnsiString fileName_;
};

// The integer read rule on its own: a leading "0x"/"0X" becomes "$" when the
// text is longer than two characters, then the strict conversion, else the default.
std::int32_t IniTextToInt(const AnsiString& text, std::int32_t defaultValue);
