// Code page 932 inside the program, Unicode at Qt: the one pair of
// conversions between them, through glibc's "CP932" (its "SHIFT_JIS" reads
// 0x5C as a yen sign and lacks the NEC row where Ⅰ and Ⅱ live).
#pragma once
#include "System.h"
#include <QString>

namespace qtbackend {

// Bytes that are not code page 932 become U+FFFD.
QString Widen(const AnsiString& text, bool* lossy = nullptr);

// A character without a code-page-932 form becomes "?": never a digit, so
// the strict integer conversion rejects such a text with its usual message,
// and the rest of the text survives as typed. lossy, when given, tells
// whether that happened.
AnsiString Narrow(const QString& text, bool* lossy = nullptr);

}  // namespace qtbackend
