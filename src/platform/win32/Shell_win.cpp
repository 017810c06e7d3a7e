// Addresses, help and the notification area.
#include "Errors_win.h"
#include "Peer_win.h"
#include "ShellApi.h"
#include "Text_win.h"
#include "services/Shell.h"
#include "Windows_win.h"
#include <algorithm>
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

sys::Result sys::ShellExecute(const AnsiString& address, int showCommand) {
    win32::WideString target = win32::Widen(address);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The caller tells the user itself, with the address.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = showCommand;
    if (::ShellExecuteExW(&info)) return Success();
    DWORD error = ::GetLastError();
    if (error == ERROR_SUCCESS) error = ShellFailureAsError(reinterpret_cast<UINT_PTR>(info.hInstApp));
    // The system's words for these name the page as a program that would
    // not run; what the person needs to hear is that nothing opens it.
    if (error == ERROR_NO_ASSOCIATION || error == ERROR_BAD_EXE_FORMAT)
        return Failure("これを開くプログラムが設定されていません。");
    return win32::SystemFailure(error);
}

sys::Result sys::WinHelp(THandle owner, const AnsiString& helpFile, unsigned command, std::uint32_t data) {
    // Windows Help is gone from current systems, and without a file there
    // is nothing to show: the caller then offers its page instead.
    win32::WideString file = win32::Widen(helpFile);
    if (file.empty() || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return win32::SystemFailure(ERROR_FILE_NOT_FOUND);
    if (::WinHelpW(win32::ToHwnd(owner), file.c_str(), command, data)) return Success();
    return win32::LastErrorFailure();
}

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
