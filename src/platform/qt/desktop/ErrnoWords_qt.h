// The system's words for an error number, as the user's locale has them:
// the one place they are asked for.
#pragma once
#include <QString>

namespace qtbackend {

QString ErrnoWords(int error);

}  // namespace qtbackend
