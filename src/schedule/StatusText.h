// The status line of the icon's menu, as arming and the tick write it.
#pragma once
#include "System.h"
#include <cstdint>

// Clock mode: "終了時刻はH時M分".
AnsiString EndTimeText(std::int32_t hour, std::int32_t minute);

// Countdown: "残りN分".
AnsiString MinutesLeftText(std::int32_t minutes);
