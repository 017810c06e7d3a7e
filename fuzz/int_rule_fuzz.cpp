// Compares the settings file's integer rule (IniTextToInt) with an oracle
// written from the rule's plain statement:
//   If the text is longer than two characters and starts with 0x or 0X,
//   those two characters become "$". The result converts when it is
//   optional spaces, then either an optional sign and decimal digits within
//   -2147483647..2147483647, or one of "$", "x", "X", "0x", "0X" and
//   hexadecimal digits up to FFFFFFFF (from 2^31 up read as the negative
//   number of the same 32-bit pattern), and nothing after; leading zeros
//   are fine. Anything else gives the default.
#include "IniFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool AllOf(const std::string& s, bool (*accept)(char)) {
    if (s.empty()) return false;
    for (char c : s)
        if (!accept(c)) return false;
    return true;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string WithoutLeadingZeros(const std::string& digits) {
    std::size_t i = digits.find_first_not_of('0');
    return i == std::string::npos ? std::string("0") : digits.substr(i);
}

std::optional<std::int32_t> Hexadecimal(const std::string& digits) {
    if (!AllOf(digits, IsHex)) return std::nullopt;
    std::string d = WithoutLeadingZeros(digits);
    if (d.size() > 8) return std::nullopt;
    std::uint64_t v = std::strtoull(d.c_str(), nullptr, 16);
    if (v > 0xFFFFFFFFull) return std::nullopt;
    std::int64_t s = v >= 0x80000000ull ? static_cast<std::int64_t>(v) - 0x100000000ll : static_cast<std::int64_t>(v);
    return static_cast<std::int32_t>(s);
}

std::optional<std::int32_t> Decimal(const std::string& body) {
    bool negative = false;
    std::string digits = body;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits = digits.substr(1);
    }
    if (!AllOf(digits, IsDecimal)) return std::nullopt;
    std::string d = WithoutLeadingZeros(digits);
    if (d.size() > 10) return std::nullopt;
    std::int64_t v = std::strtoll(d.c_str(), nullptr, 10);
    if (v > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -v : v);
}

std::optional<std::int32_t> Oracle(std::string text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::string rest = text.substr(i);
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        std::string p(prefix);
        if (rest.compare(0, p.size(), p) == 0) {
            if (auto v = Hexadecimal(rest.substr(p.size()))) return v;
        }
    }
    return Decimal(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Oracle(text);
    for (std::int32_t fallback : {0, -1, 0x5A5A5A5A}) {
        const std::int32_t want = expected ? *expected : fallback;
        const std::int32_t got = IniTextToInt(text, fallback);
        if (got != want) {
            std::fprintf(stderr, "IniTextToInt gave %d, the rule %d (default %d)\n", got, want, fallback);
            std::abort();
        }
    }
    return 0;
}
