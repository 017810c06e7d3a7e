// What the class library needs of a backend, beside the system services:
// native peers for the controls, timers, popup menus, the application
// window and the message loop. The class library declares and calls these;
// each backend defines them. Strings are code page 932, as on the services.
#pragma once
#include "Peer.h"
#include "System.h"

class TApplication;
class TControl;
class TMenuItem;
class TPopupMenu;
class TTimer;

namespace sys {

// Controls: the native counterpart of a control, made when the control's
// window is first needed; the control owns it and tells it of every
// change (Peer.h). Input comes back through the control's User* calls.
ControlPeer* CreatePeer(TControl& control);

// Timers: called when a timer's Enabled or Interval changes; a running
// timer starts its interval afresh. Each expiry calls TTimer::Fire, from
// the message loop. TimerDestroyed stops it for good.
void TimerChanged(TTimer& timer);
void TimerDestroyed(TTimer& timer);

// Popup menus: shows the items at a screen point with TPM_ flags and
// returns once the menu has closed: the item chosen, or nullptr.
TMenuItem* TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned flags, THandle owner);

// The application window: the hidden window that carries the taskbar
// button and its title; made once, shown by TApplication::Run.
THandle CreateApplicationWindow(TApplication& application);
void SetWindowCaption(THandle window, const AnsiString& text);
// The program's icon, for the windows and the notification area.
THandle ApplicationIconHandle();

// The message loop: RunMessageLoop returns once the application is
// Terminated; WakeMessageLoop, called after Terminate, makes a waiting loop
// notice. ProcessMessages handles what is waiting and returns.
void RunMessageLoop(TApplication& application);
void ProcessMessages();
void WakeMessageLoop();

// Once the end of the session has been handled: the system ends the process
// (it does once every window has answered). Until then the messages that
// still come are answered; the program does nothing more.
[[noreturn]] void AwaitEndOfProcess();

}  // namespace sys
