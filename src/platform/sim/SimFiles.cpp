// The sim's files: drive C: is a temporary folder of the host.
#include "Sim.h"
#include "SimInternal.h"
#include "services/Files.h"
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using sim::world;
using sim::detail::internals;

namespace sim {

// "C:\\a\\b.ini" gives "C:\\a\\"; a path without a backslash gives an empty text.
AnsiString ExtractDirectory(const AnsiString& path) {
    auto at = path.rfind('\\');
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at + 1);
}

std::string HostPath(const AnsiString& windowsPath) {
    // Only drive C: exists; anything else maps nowhere.
    if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath[1] != ':' ||
        windowsPath[2] != '\\')
        return std::string();
    // The copy starts at the first backslash, after the drive and colon: "C:\\Dir\\a.ini" becomes
    // the root followed by "/C/Dir/a.ini". Letter case passes through unchanged.
    std::string host = internals().root + "/C";
    for (std::size_t i = 2; i < windowsPath.size(); ++i) host += windowsPath[i] == '\\' ? '/' : windowsPath[i];
    return host;
}

// For the tests' own use: the read-only set is not asked. The folder must exist already, as
// opening the stream creates none.
void WriteFile(const AnsiString& windowsPath, const std::string& content) {
    std::ofstream out(HostPath(windowsPath), std::ios::binary | std::ios::trunc);
    out << content;
}

// A file that cannot be opened reads as empty text; FileExists tells it from an empty file.
std::string ReadFile(const AnsiString& windowsPath) {
    std::ifstream in(HostPath(windowsPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const AnsiString& windowsPath) {
    std::error_code ec;
    return fs::is_regular_file(HostPath(windowsPath), ec);
}

// Missing parent folders are made too. Without an error code argument, a failure of the host is
// thrown and stops the test.
void MakeDirectory(const AnsiString& windowsPath) {
    std::string host = HostPath(windowsPath);
    if (!host.empty()) fs::create_directories(host);
}

}  // namespace sim

namespace {
// The path is matched exactly as spelled, case included, so a test must enter it the way the
// program writes it.
bool IsReadOnly(const AnsiString& path) { return world().readOnly.count(path) != 0; }
}  // namespace

namespace sys {

std::FILE* OpenFile(const AnsiString& path, const char* mode) {
    std::string host = sim::HostPath(path);
    if (host.empty()) return nullptr;
    std::error_code ec;
    // Some hosts let a folder be opened for reading, so it is refused here.
    if (fs::is_directory(host, ec)) return nullptr;
    // The mode picks the set that can refuse: "rb" is held to the unreadable paths, while "wb",
    // "ab" and "r+b" are held to the read-only ones.
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    if (writing && IsReadOnly(path)) return nullptr;
    if (!writing && world().unreadable.count(path)) return nullptr;
    // The "t" for text mode is no part of standard C, so the host's library is not given it: "rt"
    // opens as "r".
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;
    return std::fopen(host.c_str(), m.c_str());
}

Result DeleteFile(const AnsiString& path) {
    using namespace sim::detail;
    std::string host = sim::HostPath(path);
    std::error_code ec;
    // The order of the checks decides the error: a missing folder first, then a missing file, and
    // only for something that exists, refused access. The first two count as missing in
    // SystemFailure, the last does not.
    if (host.empty() || !fs::exists(fs::path(host).parent_path(), ec)) return SystemFailure(win::ERROR_PATH_NOT_FOUND);
    if (!fs::exists(host, ec)) return SystemFailure(win::ERROR_FILE_NOT_FOUND);
    if (IsReadOnly(path) || fs::is_directory(host, ec)) return SystemFailure(win::ERROR_ACCESS_DENIED);
    fs::remove(host, ec);
    return Success();
}

bool DirectoryExists(const AnsiString& path) {
    std::string host = sim::HostPath(path);
    std::error_code ec;
    return !host.empty() && fs::is_directory(host, ec);
}

Result ReadWholeFile(const AnsiString& path, std::string& bytes, std::size_t atMost) {
    using namespace sim::detail;
    std::string host = sim::HostPath(path);
    std::error_code ec;
    if (host.empty() || !fs::is_regular_file(host, ec)) return SystemFailure(win::ERROR_FILE_NOT_FOUND);
    if (world().unreadable.count(path)) return SystemFailure(world().unreadableError);
    std::ifstream in(host, std::ios::binary);
    // A longer file is cut without a failure: 5000 bytes with atMost 4096 give the first 4096 and
    // Success.
    bytes.assign(std::min<std::size_t>(atMost, static_cast<std::size_t>(fs::file_size(host, ec))), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Trimmed to what was really read, so no filler zeros remain after a short read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return Success();
}

Result ReplaceWholeFile(const AnsiString& path, const std::string& bytes, std::uint32_t patienceMs) {
    using namespace sim::detail;
    const std::string host = sim::HostPath(path);
    // Ends in a backslash, so a folder is found in the read-only set only when the test entered it
    // that way too.
    const AnsiString folder = sim::ExtractDirectory(path);
    std::error_code ec;
    if (host.empty() || !fs::is_directory(fs::path(host).parent_path(), ec)) return SystemFailure(win::ERROR_PATH_NOT_FOUND);
    // A read-only file, or a folder in its place, is not replaced.
    if (IsReadOnly(path) || fs::is_directory(host, ec)) return SystemFailure(win::ERROR_ACCESS_DENIED);
    // The new file goes beside the old one, so the move is a rename; under
    // one name, which a leftover of an earlier write gives up.
    if (IsReadOnly(folder)) return SystemFailure(win::ERROR_ACCESS_DENIED);
    const std::string temp = host + ".tmp";
    {
        // The inner block closes the stream before the rename, so that buffered bytes are in the
        // file by the time it takes its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) {
            fs::remove(temp, ec);
            return SystemFailure(win::ERROR_ACCESS_DENIED);
        }
    }
    // A reader that holds the file keeps the move from happening while the
    // program waits: the time passes.
    auto held = world().heldByReader.find(path);
    // With the clock at 1000 and the file held until 1500, a patience of 300 fails at 1300, while
    // 500 succeeds at 1500. A hold that is already over is passed by, which also keeps the
    // unsigned difference from wrapping. kForGood outlasts any patience.
    if (held != world().heldByReader.end() && held->second > world().now) {
        if (held->second - world().now > patienceMs) {
            world().now += patienceMs;
            fs::remove(temp, ec);
            return SystemFailure(win::ERROR_SHARING_VIOLATION);
        }
        world().now = held->second;
    }
    if (std::rename(temp.c_str(), host.c_str()) != 0) {
        fs::remove(temp, ec);
        return SystemFailure(win::ERROR_ACCESS_DENIED);
    }
    // Recorded only once the new file is in place, so failed attempts do not appear in the list.
    world().fileReplacements.push_back(path);
    return Success();
}

std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size) {
    const AnsiString& dir = world().windowsDir;
    // "C:\\WINDOWS" has 10 characters: a buffer of 11 is filled and the result is 10, without the
    // zero; a buffer of 10 stays untouched and the result is 11, the size needed. A result above
    // the given size therefore means nothing was written.
    if (dir.size() + 1 > size) return static_cast<std::uint32_t>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<std::uint32_t>(dir.size());
}

AnsiString StartupFolder() { return world().startupFolder; }

}  // namespace sys
