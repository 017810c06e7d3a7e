// The notification-area icon record in its first, 88-byte form, laid out as
// the 32-bit system expects it on every backend.
#pragma once
#include "System.h"
#include <cstddef>

struct TNotifyIconData {
    std::uint32_t cbSize;
    THandle hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    THandle hIcon;
    char szTip[64];
};
static_assert(sizeof(TNotifyIconData) == 88, "first form of the icon record");
static_assert(offsetof(TNotifyIconData, hWnd) == 4, "icon record layout");
static_assert(offsetof(TNotifyIconData, uCallbackMessage) == 16, "icon record layout");
static_assert(offsetof(TNotifyIconData, hIcon) == 20, "icon record layout");
static_assert(offsetof(TNotifyIconData, szTip) == 24, "icon record layout");
