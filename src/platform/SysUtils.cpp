#include "SysUtils.h"
#include "Exceptions.h"

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

AnsiString IntToStr(std::int32_t value) {
    char buf[12];
    char* p = buf + sizeof buf;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    return AnsiString(p, buf + sizeof buf);
}

AnsiString IntToHex(std::uint32_t value, int digits) {
    AnsiString out;
    do {
        out.insert(out.begin(), "0123456789ABCDEF"[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), '0');
    return out;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool TryStrToInt(const AnsiString& text, std::int32_t& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i == n) return false;

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        if (i == n) return false;
        std::uint32_t acc = 0;
        for (; i < n; ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return false;
            if (acc > 0x0FFFFFFFu) return false;
            acc = (acc << 4) | static_cast<std::uint32_t>(d);
        }
        value = static_cast<std::int32_t>(acc);
        return true;
    }

    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n) return false;
    std::uint32_t acc = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        // Checked before it can wrap: the limit is 2147483647.
        if (acc > 214748364u || (acc == 214748364u && c > '7')) return false;
        acc = acc * 10 + static_cast<std::uint32_t>(c - '0');
    }
    value = negative ? -static_cast<std::int32_t>(acc) : static_cast<std::int32_t>(acc);
    return true;
}

std::int32_t StrToInt(const AnsiString& text) {
    std::int32_t value;
    if (!TryStrToInt(text, value)) throw EConvertError(FormatS("'%s' は整数ではありません", QuotedInMessage(text)));
    return value;
}

AnsiString LowerCase(const AnsiString& text) {
    AnsiString out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (IsLeadByte(static_cast<unsigned char>(c))) {
            ++i;  // the trail byte belongs to the character, whatever its value
            continue;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int AnsiPos(const AnsiString& sub, const AnsiString& s) {
    if (sub.empty() || sub.size() > s.size()) return 0;
    for (std::size_t i = 0; i + sub.size() <= s.size();) {
        if (s.compare(i, sub.size(), sub) == 0) return static_cast<int>(i) + 1;
        i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return 0;
}

AnsiString ExtractFilePath(const AnsiString& path) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < path.size();) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == ':') cut = i + 1;
        ++i;
    }
    return path.substr(0, cut);
}

AnsiString FormatS(const AnsiString& format, const AnsiString& arg) {
    std::size_t at = format.find("%s");
    if (at == AnsiString::npos) return format;
    return format.substr(0, at) + arg + format.substr(at + 2);
}

AnsiString TruncateOnCharBoundary(const AnsiString& text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (i + len > maxBytes) break;
        i += len;
    }
    return text.substr(0, i);
}

AnsiString QuotedInMessage(const AnsiString& text) {
    if (text.size() <= kQuotedTextBytes) return text;
    return TruncateOnCharBoundary(text, kQuotedTextBytes) + "…";
}
