// The notification area: the program's icon through the shell's wide
// record, its balloon notices, and the shell's word that it restarted.
#include "Errors_win.h"
#include "controls/Peer_win.h"
#include "ShellApi.h"
#include "Text_win.h"
#include "services/Tray.h"
#include "Windows_win.h"
#include <algorithm>
#include <cstring>

sys::Result sys::Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    // The program's 88-byte record, as the first form of the wide one: the
    // tip is code page 932 there and UTF-16 here.
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    record.hWnd = win32::ToHwnd(data.hWnd);
    record.uID = data.uID;
    record.uFlags = data.uFlags;
    record.uCallbackMessage = data.uCallbackMessage;
    record.hIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(data.hIcon));
    win32::WideString tip = win32::Widen(AnsiString(data.szTip, strnlen(data.szTip, sizeof data.szTip)));
    std::size_t units = std::min(tip.size(), sizeof data.szTip - 1);
    static_assert(sizeof record.szTip / sizeof record.szTip[0] >= sizeof data.szTip, "tip fits");
    std::copy(tip.begin(), tip.begin() + units, record.szTip);
    record.szTip[units] = L'\0';
    if (::Shell_NotifyIconW(message, &record)) return Success();
    return win32::LastErrorFailure();
}

namespace {
// Copies as much of the text as fits with its zero, never half a pair.
template <std::size_t N>
void CopyTruncated(const win32::WideString& text, wchar_t (&field)[N]) {
    std::size_t units = std::min(text.size(), N - 1);
    if (units > 0 && units < text.size() && IS_HIGH_SURROGATE(text[units - 1])) --units;
    std::copy(text.begin(), text.begin() + units, field);
    field[units] = L'\0';
}
}  // namespace

void sys::ShowIconNotice(const TNotifyIconData& icon, const AnsiString& title, const AnsiString& text,
                         const AnsiString&) {
    // The balloon needs the record's later, larger form; the icon keeps the
    // first one. Only the balloon's members are flagged, so the icon's
    // picture, tip and callback stay as they were put up. A click on the
    // balloon comes back as the callback with NIN_BALLOONUSERCLICK; there
    // is no button to name.
    NOTIFYICONDATAW record{};
    record.cbSize = NOTIFYICONDATAW_V2_SIZE;
    record.hWnd = win32::ToHwnd(icon.hWnd);
    record.uID = icon.uID;
    record.uFlags = NIF_INFO;
    CopyTruncated(win32::Widen(text), record.szInfo);
    CopyTruncated(win32::Widen(title), record.szInfoTitle);
    // Shells before Vista honour 10 to 30 seconds; later ones take the
    // user's own setting. Either way the balloon goes by itself.
    record.uTimeout = 10000;
    record.dwInfoFlags = NIIF_INFO;
    // Its result tells nothing the user needs: an icon the shell lost, or a
    // shell that shows no balloons, simply shows none.
    ::Shell_NotifyIconW(NIM_MODIFY, &record);
}

unsigned sys::TaskbarCreatedMessage() {
    static const unsigned message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}
