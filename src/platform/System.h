// Basic types and the system's numeric constants that the program and the
// class library speak in. Values are the documented Win32 ones, so the same
// numbers travel unchanged through the sim and the real backend.
#pragma once
#include <cstdint>
#include <string>

// Strings inside the program are code page 932 bytes.
using AnsiString = std::string;

// Window, icon and menu handles: 32 bits wide on the target, and kept at
// that width on every backend so records such as the icon record keep
// their layout.
using THandle = std::uint32_t;

struct TSystemTime {
    std::uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(TSystemTime) == 16, "SYSTEMTIME layout");

namespace win {
// Messages.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUERYENDSESSION = 0x0011;
constexpr unsigned WM_ENDSESSION = 0x0016;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_USER = 0x0400;

// Message boxes.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_TYPEMASK = 0x000F;  // the buttons
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_ICONMASK = 0x00F0;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNA = 8;  // shown, the active window stays active

// Notification-area icon.
constexpr unsigned NIM_ADD = 0;
constexpr unsigned NIM_MODIFY = 1;
constexpr unsigned NIM_DELETE = 2;
constexpr unsigned NIF_MESSAGE = 1;
constexpr unsigned NIF_ICON = 2;
constexpr unsigned NIF_TIP = 4;
constexpr unsigned NIN_BALLOONUSERCLICK = WM_USER + 5;  // in the callback's LParam: the notice was clicked

// Popup menus.
constexpr unsigned TPM_LEFTALIGN = 0x0000;
constexpr unsigned TPM_RIGHTBUTTON = 0x0002;

// Shutdown.
constexpr unsigned EWX_SHUTDOWN = 1;

// Help.
constexpr unsigned HELP_CONTENTS = 3;

// System error codes the simulated system fails with and its tests name.
constexpr unsigned ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned ERROR_PATH_NOT_FOUND = 3;
constexpr unsigned ERROR_ACCESS_DENIED = 5;
constexpr unsigned ERROR_SHARING_VIOLATION = 32;
}  // namespace win

// The program's private message for the notification-area icon.
constexpr unsigned WM_TRAYICON = win::WM_USER + 1;
static_assert(WM_TRAYICON == 1025, "tray callback message");
