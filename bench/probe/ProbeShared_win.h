// What the probe and its hook inside the measured program share: a small
// named block of memory.
#pragma once
#include <windows.h>

#define VELMORA_PROBE_MAPPING L"Local\\VelmoraBenchProbe"

struct ProbeShared {
    wchar_t timerClass[64];  // the window class whose timer is wanted
    volatile LONG timerWindow;  // found: its window (0 until the first tick)
    volatile LONG timerId;      // and the id the ticks carry
    volatile LONG ticksSeen;    // ticks of that timer taken from the queue since
};
