// A window message as the form's dispatcher sees it.
#pragma once
#include "System.h"

struct TMessage {
    unsigned Msg = 0;
    std::uint32_t WParam = 0;
    std::int32_t LParam = 0;
    std::int32_t Result = 0;
    // False when no dispatcher took it, so the backend gives it to the
    // system's default handling.
    bool Handled = true;
};
