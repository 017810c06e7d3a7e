// The notification-area icon, its callback message and its menu.
#include <cstring>
#include "SysUtils.h"
#include "services/Tray.h"
#include "services/Window.h"
#include "window/Form1.h"

void TForm1::TrayIconStep() {
    if (CheckBox1->Checked()) {
        sys::Shell_NotifyIcon(win::NIM_DELETE, TrayData);
        trayIconUp_ = false;
        trayIconShown_ = false;
        return;
    }
    TrayData.cbSize = sizeof(TNotifyIconData);
    TrayData.hWnd = Handle();
    TrayData.uID = 1;
    TrayData.uFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
    TrayData.uCallbackMessage = WM_TRAYICON;
    TrayData.hIcon = Application->IconHandle();
    AnsiString tip = TruncateOnCharBoundary(Application->Title(), sizeof TrayData.szTip - 1);
    std::memcpy(TrayData.szTip, tip.c_str(), tip.size() + 1);
    trayIconShown_ = sys::Shell_NotifyIcon(win::NIM_ADD, TrayData).ok;
    trayIconUp_ = true;
}

void TForm1::RemoveTrayIcon() {
    // Always: an icon put up before the box was ticked must not outlive us,
    // and a removal that finds nothing is harmless.
    sys::Shell_NotifyIcon(win::NIM_DELETE, TrayData);
    trayIconUp_ = false;
    trayIconShown_ = false;
}

void TForm1::RestoreTrayIcon() {
    // A restarted shell has forgotten our icon; without it an armed program
    // could neither be re-set nor quit.
    if (trayIconUp_) trayIconShown_ = sys::Shell_NotifyIcon(win::NIM_ADD, TrayData).ok;
}

void TForm1::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_TRAYICON) {
        TrayIconMessage(Message);
        return;
    }
    unsigned taskbarCreated = sys::TaskbarCreatedMessage();
    if (taskbarCreated != 0 && Message.Msg == taskbarCreated) RestoreTrayIcon();
    TForm::Dispatch(Message);
}

void TForm1::ShowIconNotice(const AnsiString& title, const AnsiString& text) {
    // A click on the notice does what 再設定 does, and a button on it is
    // named as that item.
    sys::ShowIconNotice(TrayData, title, text, reset->Caption);
}

void TForm1::TrayIconMessage(TMessage& Message) {
    if (Message.LParam == static_cast<std::int32_t>(win::NIN_BALLOONUSERCLICK)) {
        // As the menu item would be chosen: only while it can be.
        if (reset->Enabled) reset->Click();
        return;
    }
    if (Message.LParam != static_cast<std::int32_t>(win::WM_LBUTTONDOWN) &&
        Message.LParam != static_cast<std::int32_t>(win::WM_RBUTTONDOWN))
        return;
    int x = 0, y = 0;
    sys::GetCursorPos(x, y);
    // A menu closes on a click elsewhere only when its program is in front.
    sys::SetForegroundWindow(Application->Handle());
    Application->ProcessMessages();
    PopupMenu1->Popup(x, y);
}

void TForm1::Exit1Click(TObject*) { Close(); }
