#include "services/Clock.h"
#include "Windows_win.h"

std::uint32_t sys::GetTickCount() { return ::GetTickCount(); }

void sys::GetLocalTime(TSystemTime& time) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    time.wYear = now.wYear;
    time.wMonth = now.wMonth;
    time.wDayOfWeek = now.wDayOfWeek;
    time.wDay = now.wDay;
    time.wHour = now.wHour;
    time.wMinute = now.wMinute;
    time.wSecond = now.wSecond;
    time.wMilliseconds = now.wMilliseconds;
}
