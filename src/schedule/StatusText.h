// The status line of the icon's menu, as arming and the tick write it.
#pragma once
#include "SysUtils.h"
#include <cstdint>

// Clock mode: "終了時刻はH時M分".
inline AnsiString EndTimeText(std::int32_t hour, std::int32_t minute) {
    return "終了時刻は" + IntToStr(hour) + "時" + IntToStr(minute) + "分";
}

// Countdown: "残りN分". Built once a minute by the tick.
inline AnsiString MinutesLeftText(std::int32_t minutes) { return "残り" + IntToStr(minutes) + "分"; }
