// The system's own words for an error, in code page 932.
#include "Errors_qt.h"
#include "Services.h"
#include "SysUtils.h"
#include "Text_qt.h"
#include <QString>
#include <cerrno>
#include <cstring>

namespace qtbackend {

namespace {
// Windows reserves bit 29 of an error code for codes of its callers' own:
// ours say "the system's errno, in the low bits".
constexpr std::uint32_t kErrnoCode = 1u << 29;
std::uint32_t lastError = 0;
constexpr HResult kFailedWithReason = static_cast<HResult>(0x80004005u);
AnsiString lastFailure;

AnsiString ErrnoText(int error) {
    // In the user's language where the system has it; strerror is in the locale's encoding.
    return Narrow(QString::fromLocal8Bit(std::strerror(error)));
}
}  // namespace

std::uint32_t ErrorFromErrno(int error) {
    switch (error) {
        case 0: return 0;
        case ENOENT: return win::ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM: return win::ERROR_ACCESS_DENIED;
        default: return kErrnoCode | static_cast<std::uint32_t>(error);
    }
}

void NoteError(int error) { lastError = ErrorFromErrno(error); }

HResult NoteFailure(const QString& reason) {
    lastFailure = Narrow(reason);
    return kFailedWithReason;
}

}  // namespace qtbackend

std::uint32_t sys::GetLastError() { return qtbackend::lastError; }

AnsiString sys::SystemErrorText(std::uint32_t code) {
    using namespace qtbackend;
    switch (code) {
        case win::ERROR_FILE_NOT_FOUND: return ErrnoText(ENOENT);
        case win::ERROR_PATH_NOT_FOUND: return ErrnoText(ENOTDIR);
        case win::ERROR_ACCESS_DENIED: return ErrnoText(EACCES);
        default: break;
    }
    if (code & kErrnoCode) return ErrnoText(static_cast<int>(code & ~kErrnoCode));
    return "システム エラー " + IntToStr(static_cast<std::int32_t>(code));
}

AnsiString sys::HResultText(HResult hr) {
    if (hr == qtbackend::kNotOfferedHere) return "このシステムにはない機能です";
    if (hr == qtbackend::kFailedWithReason && !qtbackend::lastFailure.empty()) return qtbackend::lastFailure;
    return "エラー 0x" + IntToHex(static_cast<std::uint32_t>(hr), 8);
}
