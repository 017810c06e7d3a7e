// A Linux desktop is no one product a user would name: the machine itself.
#include "services/SystemName.h"

AnsiString sys::SystemNameForUser() { return "PC"; }
