// The system's error numbers in the program's terms: the codes it tells
// apart are the Windows ones, any other carries the system's own number.
#pragma once
#include <cstdint>

namespace qtbackend {

std::uint32_t ErrorFromErrno(int error);
// The system's reason, noted for GetLastError.
void NoteError(int error);

// The one failure of things this system does not offer yet: a class of
// object that is not registered.
constexpr std::int32_t kNotOfferedHere = static_cast<std::int32_t>(0x80040154u);

}  // namespace qtbackend
