// Addresses, help and the notification area.
#include "Peer_win.h"
#include "ShellApi.h"
#include "Services.h"
#include "Text_win.h"
#include "Windows_win.h"
#include <cstring>
#include <string>

namespace {
// The shell's own small failure numbers, as the system errors that say the same.
DWORD ShellFailureAsError(UINT_PTR code) {
    switch (code) {
        case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
        case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
        case 0:
        case SE_ERR_OOM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return static_cast<DWORD>(code);  // file, path, access, format: the same numbers
    }
}
}  // namespace

bool sys::ShellExecute(const AnsiString& address, int showCommand, AnsiString& failure) {
    std::wstring target = win32::Widen(address);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The caller tells the user itself, with the address.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = showCommand;
    if (::ShellExecuteExW(&info)) return true;
    DWORD error = ::GetLastError();
    if (error == ERROR_SUCCESS) error = ShellFailureAsError(reinterpret_cast<UINT_PTR>(info.hInstApp));
    failure = SystemErrorText(error);
    return false;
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
