#include "IniFiles.h"
#include "Exceptions.h"
#include "Services.h"
#include "SysUtils.h"

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& defaultValue) const {
    char buffer[1024];
    std::uint32_t length = sys::GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer, fileName_);
    if (length >= sizeof buffer) length = sizeof buffer - 1;
    return AnsiString(buffer, length);
}

std::int32_t IniTextToInt(const AnsiString& text, std::int32_t defaultValue) {
    AnsiString t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = "$" + t.substr(2);
    std::int32_t value;
    return TryStrToInt(t, value) ? value : defaultValue;
}

std::int32_t TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key,
                                   std::int32_t defaultValue) const {
    return IniTextToInt(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    if (!sys::WritePrivateProfileString(section, key, value, fileName_))
        throw Exception(FormatS("%s に書き込めません", fileName_));
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
