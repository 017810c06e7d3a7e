// The system's own words for an error, in code page 932, as the seam's
// failures carry them.
#pragma once
#include "services/Seam.h"
#include "Windows_win.h"

namespace win32 {

AnsiString SystemErrorText(DWORD code);
AnsiString HResultText(HRESULT hr);

// A failure with the system's words; not-found codes are `missing`.
sys::Result SystemFailure(DWORD code);
sys::Result HResultFailure(HRESULT hr);
// The failure the thread's last error code names (an unnamed one where it is 0).
sys::Result LastErrorFailure();

}  // namespace win32
