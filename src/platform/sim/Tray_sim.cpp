// The simulated notification area: icons kept by window and id as the shell
// keeps them, every call and notice recorded.
#include "Sim.h"
#include "services/Tray.h"

using sim::world;

namespace sys {

Result Shell_NotifyIcon(unsigned message, const TNotifyIconData& data) {
    auto key = std::make_pair(data.hWnd, data.uID);
    bool accepted = false;
    if (message == win::NIM_ADD) {
        // The system refuses a second add for the same window and identifier.
        accepted = world().trayAvailable && data.cbSize == sizeof(TNotifyIconData) && data.hWnd != 0 &&
                   world().icons.insert(key).second;
    } else if (message == win::NIM_DELETE) {
        accepted = world().icons.erase(key) != 0;
    }
    world().notifyCalls.push_back({message, data, accepted});
    if (accepted) return Success();
    return Failure("通知領域がアイコンを受け付けませんでした");
}

unsigned TaskbarCreatedMessage() { return sim::kTaskbarCreated; }

void ShowIconNotice(const TNotifyIconData& icon, const AnsiString& title, const AnsiString& text,
                    const AnsiString& action) {
    bool shown = world().noticesShown && world().icons.count({icon.hWnd, icon.uID}) != 0;
    world().notices.push_back({icon, title, text, action, shown});
}

}  // namespace sys
