// What the driver and its hook library agree on. Under Wine a menu and a
// tab control's items can only be read inside the process that owns them:
// the driver hooks Velmora's window thread with the library, sends the read
// request to the window in question, and the library answers through a
// named shared buffer before the window sees the message.
#pragma once
#include <windows.h>

namespace e2e {

constexpr wchar_t kReadMessageName[] = L"VelmoraE2E.Read";
constexpr char kHookProcName[] = "VelmoraE2ECallWndHook";
constexpr DWORD kExchangeChars = 32768;

// wParam of the request: what to read. lParam: the driver's process id,
// which names the buffer.
enum ReadRequest : WPARAM {
    kReadMenu = 1,  // a #32768 window: one line per item, "<state>\t<text>"
    kReadTabs = 2,  // a tab control: one line per tab, its text
    kMeasureText = 3,  // a static control: "<ink width of its text> <client width>", in its font
};

inline void ExchangeName(wchar_t (&out)[64], DWORD driverPid) {
    wsprintfW(out, L"Local\\VelmoraE2E.Exchange.%lu", static_cast<unsigned long>(driverPid));
}

}  // namespace e2e
