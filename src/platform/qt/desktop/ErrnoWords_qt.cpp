// strerror speaks the locale's encoding.
#include "ErrnoWords_qt.h"
#include <cstring>

namespace qtbackend {

QString ErrnoWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace qtbackend
