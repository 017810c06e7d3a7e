// The notice a minute before a shutdown that asks nobody: its words, and
// when the clock mode is one minute away from its moment.
#pragma once
#include "SysUtils.h"
#include "window/SystemWords.h"
#include <cstdint>

// "1分後にWindowsを終了します", with the name this system goes by.
inline AnsiString ShutdownNoticeTitle() { return ForThisSystem("1分後にWindowsを終了します"); }

inline AnsiString ShutdownNoticeText() { return "取り消すには、アイコンのメニューから「再設定」を選んでください。"; }

// True in the minute just before hour:minute (23:59 for 0:00).
inline bool MinuteBefore(const TSystemTime& now, std::int32_t hour, std::int32_t minute) {
    const std::int64_t day = 24 * 60;
    const std::int64_t target = (static_cast<std::int64_t>(hour) * 60 + minute) % day;
    return static_cast<std::int64_t>(now.wHour) * 60 + now.wMinute == (target + day - 1) % day;
}
