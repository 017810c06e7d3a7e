// Any bytes as a settings file, seen through the file text that keeps a
// UTF-16 file's encoding: untouched, it gives back the very bytes; with the
// six settings written, it gives bytes that read back with those values,
// every other key reading as before, in the same encoding (a foreign file
// stays foreign, a mark stays first); writing them again changes nothing.
// A foreign file is seen as empty and gives no bytes once changed. Reads
// and writes go through the file's index, and after each write its text is
// the one the one-pass functions make, every name reading as they read it.
#include "ProfileText.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "profile_text_fuzz: %s\n", what);
    std::abort();
}

const char* const kSettings[][2] = {{"Time", "hour"},    {"Time", "minute"}, {"Time", "ExitTimer"},
                                    {"Option", "mode1"}, {"Option", "mode2"}, {"Option", "tray"}};
const char* const kOthers[][2] = {{"Time", "second"}, {"option", "MODE3"}, {"", "hour"}, {"x", "tray"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    profile::FileText file(bytes);
    std::string out;
    if (!file.Bytes(out) || out != bytes) Fail("an untouched file does not give back its bytes");

    if (file.Foreign()) {
        if (!file.Text().empty()) Fail("a foreign file is seen as text");
        file.Write("Time", "hour", "1");
        if (file.Bytes(out)) Fail("a changed foreign file gives bytes");
        return 0;
    }

    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = profile::Lookup(file.Text(), kOthers[i][0], kOthers[i][1], "missing");
    AnsiString values[6];
    std::string expected = file.Text();
    for (int i = 0; i < 6; ++i) {
        values[i] = IntToStr(static_cast<std::int32_t>(size * 7919u + static_cast<unsigned>(i) * 104729u) - 5000);
        file.Write(kSettings[i][0], kSettings[i][1], values[i]);
        expected = profile::Write(expected, kSettings[i][0], kSettings[i][1], values[i]);
        if (file.Text() != expected) Fail("a write through the index made another text");
        for (const auto& names : {kSettings, kOthers})
            for (int k = 0; k < 4; ++k) {
                AnsiString seen;
                const bool found = file.Find(names[k][0], names[k][1], seen);
                if ((found ? seen : "missing") != profile::Lookup(expected, names[k][0], names[k][1], "missing"))
                    Fail("the index reads a name otherwise");
            }
    }
    std::string written;
    if (!file.Bytes(written)) Fail("the six settings have no form in the file's encoding");

    profile::FileText again(written);
    if (again.Foreign()) Fail("the written bytes read back as a foreign file");
    for (const char* mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"})
        if ((bytes.compare(0, std::strlen(mark), mark) == 0) != (written.compare(0, std::strlen(mark), mark) == 0))
            Fail("a byte order mark came or went");
    for (int i = 0; i < 6; ++i)
        if (profile::Lookup(again.Text(), kSettings[i][0], kSettings[i][1], "missing") != values[i])
            Fail("a written setting does not read back from the bytes");
    for (int i = 0; i < 4; ++i)
        if (profile::Lookup(again.Text(), kOthers[i][0], kOthers[i][1], "missing") != before[i])
            Fail("a key that was not written reads differently from the bytes");
    for (int i = 0; i < 6; ++i) again.Write(kSettings[i][0], kSettings[i][1], values[i]);
    std::string twice;
    if (!again.Bytes(twice) || twice != written) Fail("writing the same values again changed the bytes");
    return 0;
}
