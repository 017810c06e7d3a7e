// A popup menu made from the portable items each time it opens; it returns
// once closed, with the chosen item, and ticks run while it is open.
#include "Backend.h"
#include "Menus.h"
#include "Text_qt.h"
#include <QMenu>
#include <vector>

TMenuItem* sys::TrackPopupMenu(TPopupMenu& menu, int x, int y, unsigned, THandle) {
    QMenu native;
    std::vector<std::pair<QAction*, TMenuItem*>> actions;
    for (TMenuItem* item : menu.Items) {
        if (item->IsSeparator()) {
            native.addSeparator();
            continue;
        }
        QAction* action = native.addAction(qtbackend::Widen(item->Caption));
        action->setEnabled(item->Enabled);
        actions.emplace_back(action, item);
    }
    QAction* chosen = native.exec(QPoint(x, y));
    for (auto& [action, item] : actions)
        if (action == chosen) return item;
    return nullptr;
}
