// The system's own words for an error, in code page 932.
#include "SysUtils.h"
#include "Services.h"
#include "Text_win.h"
#include "Windows_win.h"
#include <cstdio>

namespace {
AnsiString MessageText(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                   FORMAT_MESSAGE_ALLOCATE_BUFFER,
                               nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The text ends in a line break that has no place in a message box.
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
    AnsiString out = n ? win32::Narrow(text, static_cast<int>(n)) : AnsiString();
    if (text) ::LocalFree(text);
    return out;
}
}  // namespace

std::uint32_t sys::GetLastError() { return ::GetLastError(); }

AnsiString sys::SystemErrorText(std::uint32_t code) {
    AnsiString text = MessageText(code);
    return text.empty() ? "システム エラー " + IntToStr(static_cast<std::int32_t>(code)) : text;
}

AnsiString sys::HResultText(HResult hr) {
    AnsiString text = MessageText(static_cast<DWORD>(hr));
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32) text = MessageText(HRESULT_CODE(hr));
    if (!text.empty()) return text;
    return "エラー 0x" + IntToHex(static_cast<std::uint32_t>(hr), 8);
}
