// The system services the program and the class library use. This header
// only declares them; each backend (win32, sim) defines them, and the one
// linked in decides. Strings are code page 932 on both sides of this seam.
#pragma once
#include "System.h"
#include <cstdio>

struct TNotifyIconData;
struct TGuid;
class TApplication;
class TControl;
class TPopupMenu;
class TMenuItem;
class TTimer;
class ControlPeer;

namespace sys {

// Process.
AnsiString CommandLine();
AnsiString ModuleFileName();
[[noreturn]] void EndProcess(int code);

// Time.
std::uint32_t GetTickCount();
void GetLocalTime(TSystemTime& time);

// Shutdown: makes sure the process may shut the system down, then asks for
// it. On refusal returns false and puts the system's reason into failure.
bool ExitWindowsEx(unsigned flags, unsigned reason, AnsiString& failure);

// Windows and shell.
bool ShowWindow(THandle window, int command);
void SetWindowCaption(THandle window, const AnsiString& text);
bool SetForegroundWindow(THandle window);
bool GetCursorPos(int& x, int& y);
bool Shell_NotifyIcon(unsigned message, const TNotifyIconData& data);
unsigned TaskbarCreatedMessage();  // 0 where the shell has no such broadcast
THandle ApplicationIconHandle();
// Opens an address or a file with its program. On failure returns false and
// puts the system's reason into failure; the system shows nothing itself.
bool ShellExecute(const AnsiString& address, int showCommand, AnsiString& failure);
// Windows Help at the given command; false where it cannot show the file.
bool WinHelp(THandle owner, const AnsiString& helpFile, unsigned command, std::uint32_t data);

// Files. Paths are full Windows-style paths.
std::FILE* OpenFile(const AnsiString& path, const char* mode);
bool DeleteFile(const AnsiString& path, unsigned& error);
bool DirectoryExists(const AnsiString& path);
// As the system's profile-file functions.
std::uint32_t GetPrivateProfileString(const AnsiString& section, const AnsiString& key,
                                      const AnsiString& defaultValue, char* buffer,
                                      std::uint32_t size, const AnsiString& path);
bool WritePrivateProfileString(const AnsiString& section, const AnsiString& key,
                               const AnsiString& value, const AnsiString& path);

// User and folders. GetUserName: size in and out, as the system's call;
// GetWindowsDirectory: returns the length, or the size needed when too small.
bool GetUserName(char* buffer, std::uint32_t& size);
std::uint32_t GetWindowsDirectory(char* buffer, std::uint32_t size);
AnsiString StartupFolder();  // the current user's Startup folder; empty if unknown

// COM.
HResult CoInitialize();
HResult CoCreateInstance(const TGuid& clsid, void* outer, std::uint32_t context,
                         const TGuid& iid, void** object);
// Code page 932 into UTF-16 units; returns the units written (0 on failure).
int MultiByteToWideChar(const char* text, char16_t* buffer, int bufferUnits);

// Error texts.
std::uint32_t GetLastError();
AnsiString SystemErrorText(std::uint32_t code);
AnsiString HResultText(HResult hr);

// User interface.
int MessageBox(THandle owner, const AnsiString& text, const AnsiString& caption, unsigned flags);
// Closes the box that the innermost MessageBox call still running shows, as
// if dismissed; that call then returns. Nothing when no box is open.
void CloseMessageBox();
THandle CreateApplicationWindow(TApplication& application);
void RunMessageLoop(TApplication& application);  // returns once Terminated
void ProcessMessages();
void WakeMessageLoop();  // after Terminate, so a waiting loop notices
TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned flags, THandle owner);
ControlPeer* CreatePeer(TControl& control);
void TimerChanged(TTimer& timer);
void TimerDestroyed(TTimer& timer);

}  // namespace sys
