#include "services/SystemName.h"

AnsiString sys::SystemNameForUser() { return "Windows"; }
