// The system services the program and the class library use. This header
// only declares them; each backend (win32, sim) defines them, and the one
// linked in decides. Strings are code page 932 on both sides of this seam.
#pragma once
#include "System.h"
#include <cstdio>
#include <string>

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
// Once the end of the session has been handled: the system ends the process
// (it does once every window has answered). Until then the messages that
// still come are answered; the program does nothing more.
[[noreturn]] void AwaitEndOfProcess();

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
// Whole files. Missing: no file at the path (nothing there, a folder in
// its place, or no such folder). Refused: a file is there that the system
// will not let us read (held open by another program, no access); its
// reason goes into failure.
enum class FileRead { Done, Missing, Refused };
FileRead ReadWholeFile(const AnsiString& path, std::string& bytes, AnsiString& failure);
// Puts the bytes in the file's place so that the path names, at every
// moment, the old file or the whole new one: a new file written in the same
// folder, then moved over the old one. On failure returns false with the
// system's reason; the old file is as it was and no new file is left.
bool ReplaceWholeFile(const AnsiString& path, const std::string& bytes, AnsiString& failure);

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
// Whole texts between code page 932 and UTF-16, all or nothing: false when
// a character has no counterpart or the text is not valid in its encoding.
bool Cp932ToUtf16(const AnsiString& text, std::u16string& units);
bool Utf16ToCp932(const std::u16string& units, AnsiString& text);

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
