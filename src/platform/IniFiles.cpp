#include "IniFiles.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "services/Files.h"

TIniFile::TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {
    std::string bytes;
    // One more byte than the largest file read tells that it is larger.
    sys::Result read = sys::ReadWholeFile(fileName_, bytes, kLargestFile + 1);
    if (read && bytes.size() > kLargestFile) {
        unreadable_ = true;
        readFailure_ = "ファイルが 16 MB を超えています。";
    } else if (read) {
        text_ = profile::FileText(std::move(bytes));
        if (text_.Foreign()) {
            unreadable_ = true;
            readFailure_ = "先頭の行に 0 のバイトがあり、テキストとして読めません。";
        }
    } else if (!read.missing) {
        // There but refused: told by the caller, and never replaced.
        unreadable_ = true;
        readFailure_ = read.reason;
    }
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& defaultValue) const {
    // As the system's function into the 1024-byte buffer the program reads
    // with, never ending in half a double-byte character.
    char buffer[1024];
    AnsiString value;
    if (!text_.Find(section, key, value)) value = profile::DefaultValue(defaultValue);
    value = TruncateOnCharBoundary(value, sizeof buffer - 1);
    std::uint32_t length = profile::CopyOut(value, buffer, sizeof buffer);
    return AnsiString(buffer, length);
}

std::int32_t TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key,
                                   std::int32_t defaultValue) const {
    return IniTextToInt(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    AnsiString now;
    if (text_.Find(section, key, now) && now == value) return;
    text_.Write(section, key, value);
    modified_ = true;
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile(std::uint32_t patienceMs) {
    if (!modified_) return;
    std::string bytes;
    AnsiString reason = readFailure_;
    if (!unreadable_) {
        const std::string* direct = text_.Direct();
        if (!direct && !text_.Bytes(bytes)) {
            reason = "ファイルの文字コードで書けない値があります。";
        } else {
            sys::Result replaced = sys::ReplaceWholeFile(fileName_, direct ? *direct : bytes, patienceMs);
            if (replaced) {
                modified_ = false;
                return;
            }
            reason = replaced.reason;
        }
    }
    throw Exception(FormatS("%s に書き込めません。", fileName_) + "\n" + reason);
}
