#include "schedule/StatusText.h"
#include "SysUtils.h"

AnsiString EndTimeText(std::int32_t hour, std::int32_t minute) {
    return "終了時刻は" + IntToStr(hour) + "時" + IntToStr(minute) + "分";
}

AnsiString MinutesLeftText(std::int32_t minutes) { return "残り" + IntToStr(minutes) + "分"; }
