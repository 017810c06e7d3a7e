// What ends the process when an exception escapes everything. The runtime's
// own handler demangles the type name for a console we do not have, and
// drags a demangler and a full printf into the executable to do it.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
