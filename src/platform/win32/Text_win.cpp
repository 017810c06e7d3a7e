#include "Text_win.h"
#include "services/Text.h"
#include "Windows_win.h"
#include <cstring>
#include <vector>

namespace win32 {

namespace {
constexpr UINT kCodePage = 932;
}

WideString Widen(const AnsiString& text) {
    if (text.empty()) return WideString();
    int n = ::MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return WideString();
    WideString out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(kCodePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

namespace {
// Into either kind of 16-bit string, refusing bytes that are not code page 932.
template <class Units>
bool DecodeStrict(const AnsiString& text, Units& out) {
    static_assert(sizeof(out[0]) == sizeof(wchar_t), "UTF-16 units");
    out.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    int n = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<std::size_t>(n));
    return ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, text.data(), size,
                                 reinterpret_cast<wchar_t*>(&out[0]), n) == n;
}
}  // namespace

bool WidenStrict(const AnsiString& text, WideString& wide) { return DecodeStrict(text, wide); }

AnsiString Narrow(const wchar_t* text, int units, bool* lossy) {
    if (lossy) *lossy = false;
    if (!text) return AnsiString();
    if (units < 0) units = static_cast<int>(wcslen(text));
    if (units == 0) return AnsiString();
    // No best fit: a look-alike would name a different file.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    int n = ::WideCharToMultiByte(kCodePage, flags, text, units, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return AnsiString();
    AnsiString out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(kCodePage, flags, text, units, &out[0], n, nullptr, &usedDefault);
    if (lossy) *lossy = usedDefault != FALSE;
    return out;
}

AnsiString NarrowPath(const WideString& path) {
    bool lossy = false;
    AnsiString narrow = Narrow(path, &lossy);
    if (!lossy) return narrow;
    DWORD n = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return narrow;
    std::vector<wchar_t> shortPath(n);
    DWORD got = ::GetShortPathNameW(path.c_str(), shortPath.data(), n);
    if (got == 0 || got >= n) return narrow;
    return Narrow(shortPath.data(), static_cast<int>(got));
}

bool CopyOut(const AnsiString& text, char* buffer, std::uint32_t& size) {
    std::uint32_t needed = static_cast<std::uint32_t>(text.size()) + 1;
    if (!buffer || needed > size) {
        size = needed;
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(buffer, text.c_str(), needed);
    size = needed;
    return true;
}

}  // namespace win32

bool sys::Cp932ToUtf16(const AnsiString& text, std::u16string& units) { return win32::DecodeStrict(text, units); }

bool sys::Utf16ToCp932(const std::u16string& units, AnsiString& text) {
    bool lossy = false;
    text = win32::Narrow(reinterpret_cast<const wchar_t*>(units.data()), static_cast<int>(units.size()), &lossy);
    return !lossy && (units.empty() || !text.empty());
}
