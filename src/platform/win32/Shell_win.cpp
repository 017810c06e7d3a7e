// Addresses, help and the notification area.
#include "Peer_win.h"
#include "ShellApi.h"
#include "Services.h"
#include "Text_win.h"
#include "Windows_win.h"
#include <cstring>

void sys::ShellExecute(const AnsiString& address, int showCommand) {
    ::ShellExecuteW(nullptr, L"open", win32::Widen(address).c_str(), nullptr, nullptr, showCommand);
}

bool sys::WinHelp(THandle owner, const AnsiString& helpFile, unsigned command, std::uint32_t data) {
    // Windows Help is gone from current systems, and without a file there
    // is nothing to show: the caller then offers its page instead.
    std::wstring file = win32::Widen(helpFile);
    if (file.empty() || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return ::WinHelpW(win32::ToHwnd(owner), file.c_str(), command, data) != FALSE;
}

bool sys::Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    // The first, 88-byte form of the record; the tip is plain ASCII.
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = win32::ToHwnd(data.hWnd);
    record.uID = data.uID;
    record.uFlags = data.uFlags;
    record.uCallbackMessage = data.uCallbackMessage;
    record.hIcon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(data.hIcon));
    static_assert(sizeof record.szTip >= sizeof data.szTip, "tip fits");
    std::memcpy(record.szTip, data.szTip, sizeof data.szTip);
    record.szTip[sizeof data.szTip - 1] = '\0';
    return ::Shell_NotifyIconA(message, &record) != FALSE;
}
