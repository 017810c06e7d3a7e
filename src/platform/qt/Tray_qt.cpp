// The notification-area calls of the seam on the Linux icon: an add and a
// delete as the shell's, presses and menu choices back to the window named
// in the record, as its callback message with the mouse message in lParam.
#include "Forms.h"
#include "Menus.h"
#include "Peer_qt.h"
#include "ProgramIcon_qt.h"
#include "ShellApi.h"
#include "Text_qt.h"
#include "TrayIcon_qt.h"
#include "services/Shell.h"
#include <QCoreApplication>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

namespace {

struct Callback {
    THandle window = 0;
    std::uint32_t id = 0;
    unsigned message = 0;
};
Callback callback;
std::unique_ptr<qtbackend::TrayIcon> icon;

TCustomForm* FormOf(THandle window) {
    qtbackend::QtPeer* peer = qtbackend::QtPeer::OfHandle(window);
    return peer ? dynamic_cast<TCustomForm*>(&peer->Control()) : nullptr;
}

// The popup the window opens from its icon: the first one it owns.
TPopupMenu* MenuOf(THandle window) {
    TCustomForm* form = FormOf(window);
    if (!form) return nullptr;
    for (TComponent* component : form->Components())
        if (auto* menu = dynamic_cast<TPopupMenu*>(component)) return menu;
    return nullptr;
}

std::vector<qtbackend::TrayMenuEntry> MenuEntries() {
    std::vector<qtbackend::TrayMenuEntry> entries;
    if (TPopupMenu* menu = MenuOf(callback.window))
        for (const TMenuItem* item : menu->Items)
            entries.push_back({qtbackend::Widen(item->Caption), item->Enabled, item->IsSeparator()});
    return entries;
}

// After the host's call has been answered: the program's handler may open
// a menu and wait in it.
void Later(std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); }

void Pressed(qtbackend::TrayPress press, const QPoint&) {
    unsigned mouse = 0;
    switch (press) {
    case qtbackend::TrayPress::Left: mouse = win::WM_LBUTTONDOWN; break;
    case qtbackend::TrayPress::Right: mouse = win::WM_RBUTTONDOWN; break;
    case qtbackend::TrayPress::LeftDouble: mouse = win::WM_LBUTTONDBLCLK; break;
    case qtbackend::TrayPress::Middle: mouse = win::WM_MBUTTONDOWN; break;
    }
    const Callback target = callback;
    Later([target, mouse] {
        if (TCustomForm* form = FormOf(target.window)) {
            TMessage message;
            message.Msg = target.message;
            message.WParam = target.id;
            message.LParam = static_cast<std::int32_t>(mouse);
            form->UserMessage(message);
        }
    });
}

void Chosen(int index) {
    const THandle window = callback.window;
    Later([window, index] {
        TPopupMenu* menu = MenuOf(window);
        if (!menu || index < 0 || index >= static_cast<int>(menu->Items.size())) return;
        TMenuItem* item = menu->Items[index];
        if (item->Enabled && !item->IsSeparator()) item->Click();
    });
}

}  // namespace

sys::Result sys::Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    bool taken = false;
    if (message == win::NIM_ADD) {
        // As the shell: one icon per window and number.
        if (!(icon && icon->IsUp())) {
            callback = {data.hWnd, data.uID, data.uCallbackMessage};
            AnsiString tip(data.szTip, ::strnlen(data.szTip, sizeof data.szTip));
            icon = std::make_unique<qtbackend::TrayIcon>(qtbackend::ProgramIcon(), qtbackend::Widen(tip), Pressed, Chosen);
            icon->SetMenuSource(MenuEntries);
            taken = icon->Add();
        }
    } else if (message == win::NIM_DELETE) {
        taken = icon && icon->Remove();
    }
    if (taken) return Success();
    return Failure("通知領域がアイコンを受け付けませんでした");
}
