#include "Errors_qt.h"
#include "Text_qt.h"
#include <QString>
#include <cstring>

namespace qtbackend {

// strerror speaks the locale's encoding.
AnsiString ErrnoText(int error) { return Narrow(QString::fromLocal8Bit(std::strerror(error))); }

sys::Result ErrnoFailure(int error, bool missing) { return sys::Failure(ErrnoText(error), missing); }

}  // namespace qtbackend
