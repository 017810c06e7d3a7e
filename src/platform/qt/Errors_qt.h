// The system's error numbers in the program's terms: the codes it tells
// apart are the Windows ones, any other carries the system's own number.
#pragma once
#include "System.h"
#include <cstdint>

class QString;

namespace qtbackend {

std::uint32_t ErrorFromErrno(int error);
// The system's reason, noted for GetLastError.
void NoteError(int error);

// A class of object this system does not offer: not registered.
constexpr std::int32_t kNotOfferedHere = static_cast<std::int32_t>(0x80040154u);

// A failed step whose reason the system gave in words: the code to return,
// which HResultText tells with those words until the next failure.
HResult NoteFailure(const QString& reason);

}  // namespace qtbackend
