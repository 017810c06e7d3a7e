// The system's own words for an error, in code page 932.
#include "Errors_win.h"
#include "SysUtils.h"
#include "Text_win.h"

namespace win32 {

namespace {
// A text with a place for a name ("%1") that nobody fills.
bool HasInsert(const wchar_t* text, DWORD n) {
    for (DWORD i = 0; i + 1 < n; ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') return true;
    return false;
}

AnsiString MessageText(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                   FORMAT_MESSAGE_ALLOCATE_BUFFER,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The text ends in a line break that has no place in a message box.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
    // Such a text would show its "%1" as it is: the error's number says more.
    if (n && HasInsert(text, n)) n = 0;
    AnsiString out = n ? Narrow(text, static_cast<int>(n)) : AnsiString();
    if (text) ::LocalFree(text);
    return out;
}

bool IsNotFound(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }
}  // namespace

AnsiString SystemErrorText(DWORD code) {
    AnsiString text = MessageText(code);
    return text.empty() ? "システム エラー " + IntToStr(static_cast<std::int32_t>(code)) : text;
}

AnsiString HResultText(HRESULT hr) {
    AnsiString text = MessageText(static_cast<DWORD>(hr));
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32) text = MessageText(HRESULT_CODE(hr));
    if (!text.empty()) return text;
    return "エラー 0x" + IntToHex(static_cast<std::uint32_t>(hr), 8);
}

sys::Result SystemFailure(DWORD code) { return sys::Failure(SystemErrorText(code), IsNotFound(code)); }

sys::Result HResultFailure(HRESULT hr) {
    bool notFound = HRESULT_FACILITY(hr) == FACILITY_WIN32 && IsNotFound(HRESULT_CODE(hr));
    return sys::Failure(HResultText(hr), notFound);
}

sys::Result LastErrorFailure() {
    DWORD code = ::GetLastError();
    return code ? SystemFailure(code) : HResultFailure(E_FAIL);
}

}  // namespace win32
