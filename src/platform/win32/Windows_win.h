// The system's headers, always after the portable ones: System.h names
// the same constants in a namespace of its own, and the system's A/W
// macros would otherwise rename the sys:: functions we define.
#pragma once
#include "System.h"
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#undef DeleteFile
#undef GetUserName
#undef GetWindowsDirectory
#undef MessageBox
#undef ShellExecute
#undef WinHelp
#undef Shell_NotifyIcon
