// The user's session: who is logged on, and asking for the shutdown.
#pragma once
#include "services/Seam.h"

namespace sys {

// As the system's GetUserName: the log-on name and its zero into buffer.
// size goes in as the buffer's size and comes out as the bytes used (with
// the zero), or as the size needed when false because it does not fit;
// false too where the name is unknown.
bool GetUserName(char* buffer, std::uint32_t& size);

// Asks for the end of the session with the flags (EWX_SHUTDOWN: a normal
// shutdown that programs may still hold up), first making sure the process
// may ask. The answer's success means the request was accepted; the session
// then ends and the end-of-session messages arrive. Where the system first
// asks its user (a password), the answer comes once they have answered.
void ExitWindowsEx(unsigned flags, unsigned reason, Answer answered);

}  // namespace sys
