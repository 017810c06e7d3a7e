// Simulated message boxes: recorded, answered by the scripted user.
#include "Sim.h"
#include "SimInternal.h"
#include "services/MessageBox.h"

using sim::world;

namespace sys {

int MessageBox(THandle, const AnsiString& text, const AnsiString& caption, unsigned flags) {
    sim::MessageBoxCall call{text, caption, flags};
    world().messageBoxes.push_back(call);
    auto& open = sim::detail::internals().openBoxes;
    const std::size_t index = world().messageBoxes.size() - 1;
    struct Open {
        std::vector<std::size_t>& boxes;
        Open(std::vector<std::size_t>& b, std::size_t i) : boxes(b) { boxes.push_back(i); }
        ~Open() { boxes.pop_back(); }
    } opened(open, index);
    int answer;
    if (world().onMessageBox) {
        answer = world().onMessageBox(call);
    } else if (!world().answers.empty()) {
        answer = world().answers.front();
        world().answers.pop_front();
    } else {
        // Unanswered: an OK box is dismissed; a question box counts as one that could not be shown.
        answer = (flags & win::MB_TYPEMASK) == win::MB_YESNO ? 0 : win::IDOK;
    }
    // Closed by the program: nobody pressed the button the script named.
    return world().messageBoxes[index].withdrawn ? win::IDCANCEL : answer;
}

void CloseMessageBox() {
    auto& open = sim::detail::internals().openBoxes;
    if (!open.empty()) world().messageBoxes[open.back()].withdrawn = true;
}

}  // namespace sys
