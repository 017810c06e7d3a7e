// The system's reasons in the program's terms: failures of the seam carry
// the system's own words for its error number.
#pragma once
#include "services/Seam.h"

namespace qtbackend {

// The system's words for an errno value, in the user's language where the
// system has it, in code page 932.
AnsiString ErrnoText(int error);

// A failure with those words; `missing` for a file or folder that is not there.
sys::Result ErrnoFailure(int error, bool missing = false);

}  // namespace qtbackend
