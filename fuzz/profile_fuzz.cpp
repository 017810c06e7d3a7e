// Any bytes as a settings file: reading must not fail, and the six settings
// the program keeps, written into the text, must read back exactly, leave
// other keys as they read before, and writing them again changes nothing.
// The index a settings file keeps, written the same way, makes the same
// text at every step and reads every name as the text does.
#include "ProfileFile.h"
#include "ProfileIndex.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "profile_fuzz: %s\n", what);
    std::abort();
}

const char* const kSettings[][2] = {{"Time", "hour"},    {"Time", "minute"}, {"Time", "ExitTimer"},
                                    {"Option", "mode1"}, {"Option", "mode2"}, {"Option", "tray"}};
const char* const kOthers[][2] = {{"Time", "second"}, {"option", "MODE3"}, {"", "hour"}, {"x", "tray"}};

// A value for setting i from the input's bytes, as the program writes them.
std::int32_t ValueFrom(const std::uint8_t* data, std::size_t size, int i) {
    std::uint32_t v = 0x9E3779B9u * static_cast<std::uint32_t>(i + 1);
    for (std::size_t k = 0; k < 4; ++k) {
        std::size_t at = static_cast<std::size_t>(i) * 4 + k;
        if (at < size) v = (v << 8) | data[at];
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = profile::Lookup(text, kOthers[i][0], kOthers[i][1], "missing");
    for (const auto& s : kSettings) {
        std::string v = profile::Lookup(text, s[0], s[1], "");
        char buffer[16];
        std::uint32_t bufferSize = static_cast<std::uint32_t>(size % sizeof buffer);
        std::uint32_t n = profile::CopyOut(v, buffer, bufferSize);
        if (bufferSize == 0 ? n != 0 : (n >= bufferSize || buffer[n] != '\0' || std::memcmp(buffer, v.data(), n) != 0))
            Fail("CopyOut broke its contract");
    }

    std::string written = text;
    std::string indexed = text;
    profile::Index index(indexed);
    AnsiString values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = IntToStr(ValueFrom(data, size, i));
        written = profile::Write(written, kSettings[i][0], kSettings[i][1], values[i]);
        const profile::Index::Plan plan = index.Write(indexed, kSettings[i][0], kSettings[i][1], values[i]);
        indexed = profile::Apply(indexed, plan.change);
        index.Follow(indexed, plan);
        if (indexed != written) Fail("a write through the index made another text");
        for (const auto& names : {kSettings, kOthers})
            for (int k = 0; k < 4; ++k) {
                AnsiString seen;
                if ((index.Find(indexed, names[k][0], names[k][1], seen) ? seen : "missing") !=
                    profile::Lookup(written, names[k][0], names[k][1], "missing"))
                    Fail("the index reads a name otherwise");
            }
    }
    for (int i = 0; i < 6; ++i)
        if (profile::Lookup(written, kSettings[i][0], kSettings[i][1], "missing") != values[i])
            Fail("a written setting does not read back");
    for (int i = 0; i < 4; ++i)
        if (profile::Lookup(written, kOthers[i][0], kOthers[i][1], "missing") != before[i])
            Fail("a key that was not written reads differently");

    std::string again = written;
    for (int i = 0; i < 6; ++i) again = profile::Write(again, kSettings[i][0], kSettings[i][1], values[i]);
    if (again != written) Fail("writing the same values again changed the text");
    return 0;
}
