// Code page 932 and UTF-16 as the simulated system converts them: glibc's
// iconv, whole texts, all or nothing. The fuzz targets take it too.
#include "services/Text.h"
#include <iconv.h>

namespace {
// All of the input or nothing: any character iconv cannot take fails.
bool Convert(const char* to, const char* from, const char* in, std::size_t inBytes, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(inBytes * 2 + 8, '\0');
    char* source = const_cast<char*>(in);
    char* target = &out[0];
    std::size_t inLeft = inBytes, outLeft = out.size();
    std::size_t rc = iconv(cd, &source, &inLeft, &target, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    out.resize(out.size() - outLeft);
    return true;
}
}  // namespace

namespace sys {

bool Cp932ToUtf16(const AnsiString& text, std::u16string& units) {
    std::string bytes;
    if (!Convert("UTF-16LE", "CP932", text.data(), text.size(), bytes)) return false;
    units.assign(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return true;
}

bool Utf16ToCp932(const std::u16string& units, AnsiString& text) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), text);
}

}  // namespace sys
