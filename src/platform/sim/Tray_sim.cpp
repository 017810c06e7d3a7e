// The simulated notification area: icons kept by window and id as the shell
// keeps them, every call and notice recorded.
#include "Forms.h"
#include "Sim.h"
#include "SimInternal.h"
#include "services/Tray.h"

using sim::world;

namespace {
const TPopupMenu* IconMenuOf(THandle window) {
    auto found = sim::detail::internals().windows.find(window);
    if (found == sim::detail::internals().windows.end()) return nullptr;
    auto* form = dynamic_cast<TCustomForm*>(&found->second->Control());
    return form ? form->IconMenu : nullptr;
}
}  // namespace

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
    world().notifyCalls.push_back({message, data, accepted, IconMenuOf(data.hWnd)});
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
