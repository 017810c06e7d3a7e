// Local time and the uptime counter.
#include "services/Clock.h"
#include <ctime>

std::uint32_t sys::GetTickCount() {
    // Milliseconds since boot, time asleep included, cut to 32 bits: it
    // wraps after 49.7 days exactly as the Windows counter does.
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void sys::GetLocalTime(TSystemTime& time) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The zone is read again each time: localtime_r alone keeps the one of
    // the first call, so a zone changed while armed would never be seen.
    ::tzset();
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    time.wYear = static_cast<std::uint16_t>(local.tm_year + 1900);
    time.wMonth = static_cast<std::uint16_t>(local.tm_mon + 1);
    time.wDayOfWeek = static_cast<std::uint16_t>(local.tm_wday);  // 0 is Sunday on both
    time.wDay = static_cast<std::uint16_t>(local.tm_mday);
    time.wHour = static_cast<std::uint16_t>(local.tm_hour);
    time.wMinute = static_cast<std::uint16_t>(local.tm_min);
    time.wSecond = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second
    time.wMilliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}
