// The seam's failures with the system's words for their error number.
#include "Errors_qt.h"
#include "Text_qt.h"
#include "desktop/ErrnoWords_qt.h"

namespace qtbackend {

AnsiString ErrnoText(int error) { return Narrow(ErrnoWords(error)); }

sys::Result ErrnoFailure(int error, bool missing) { return sys::Failure(ErrnoText(error), missing); }

}  // namespace qtbackend
