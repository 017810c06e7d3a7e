// The program's texts are written for Windows and name it ("Windowsを終了
// します"); on another system each "Windows" in them (or "windows", as two
// hints spell it) reads as what that system's user calls it.
#pragma once
#include "System.h"

AnsiString ForThisSystem(const AnsiString& text);
