#include "Text_qt.h"
#include "services/Text.h"
#include <QByteArray>
#include <cerrno>
#include <iconv.h>

namespace qtbackend {

namespace {
// One converter each way for the life of the process; the conversions are
// stateless, so each use only resets it.
iconv_t Converter(const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    return cd;
}

bool Usable(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

// The length of the UTF-8 sequence a byte starts (Qt's own UTF-8 is well formed).
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The one run of a converter over all of the input, into out. At a
// sequence it cannot take, bad(lead byte) says how many bytes to skip,
// writing the replacement in their place, or 0 to stop: false then. False
// too without the converter, which reads nothing as something else.
template <class Bad>
bool Run(iconv_t cd, const char* data, std::size_t size, std::string& out, const char* replacement, Bad bad,
         bool* lossy) {
    if (lossy) *lossy = false;
    out.clear();
    if (size == 0) return true;
    if (!Usable(cd)) {
        if (lossy) *lossy = true;
        return false;
    }
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(size * 2 + 16);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    std::size_t done = 0;
    while (inLeft > 0) {
        char* to = &out[done];
        std::size_t outLeft = out.size() - done;
        std::size_t rc = ::iconv(cd, &in, &inLeft, &to, &outLeft);
        done = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: a character this side has no form on the other.
        std::size_t n = bad(static_cast<unsigned char>(*in));
        if (n == 0) {
            out.resize(done);
            return false;
        }
        if (n > inLeft) n = inLeft;
        in += n;
        inLeft -= n;
        out.resize(done);
        out += replacement;
        done = out.size();
        out.resize(done + inLeft * 2 + 16);
        if (lossy) *lossy = true;
    }
    out.resize(done);
    return true;
}

// Every character carried over, those that cannot be replaced.
template <class Skip>
std::string Convert(iconv_t cd, const char* data, std::size_t size, const char* replacement, Skip skip,
                    bool* lossy) {
    std::string out;
    if (!Run(cd, data, size, out, replacement, skip, lossy)) out.clear();
    return out;
}
}  // namespace

QString Widen(const AnsiString& text, bool* lossy) {
    static const iconv_t cd = Converter("UTF-8", "CP932");
    std::string utf8 = Convert(cd, text.data(), text.size(), "\xEF\xBF\xBD", [](unsigned char) { return 1; }, lossy);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString Narrow(const QString& text, bool* lossy) {
    static const iconv_t cd = Converter("CP932", "UTF-8");
    QByteArray utf8 = text.toUtf8();
    return Convert(cd, utf8.constData(), static_cast<std::size_t>(utf8.size()), "?", Utf8Length, lossy);
}

}  // namespace qtbackend

namespace {
// All of the input or nothing, as the file text needs for its exact round trips.
bool Whole(iconv_t cd, const char* data, std::size_t size, std::string& out) {
    return qtbackend::Run(cd, data, size, out, "", [](unsigned char) { return std::size_t{0}; }, nullptr);
}
}  // namespace

bool sys::Cp932ToUtf16(const AnsiString& text, std::u16string& units) {
    static const iconv_t cd = qtbackend::Converter("UTF-16LE", "CP932");
    std::string bytes;
    if (!Whole(cd, text.data(), text.size(), bytes)) return false;
    units.assign(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return true;
}

bool sys::Utf16ToCp932(const std::u16string& units, AnsiString& text) {
    static const iconv_t cd = qtbackend::Converter("CP932", "UTF-16LE");
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return Whole(cd, bytes.data(), bytes.size(), text);
}
