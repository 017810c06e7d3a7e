/*
 * Gives check boxes the shared check-mark peer, shown by a QCheckBox.
 */
#include "CheckMark_qt.h"
#include "Controls.h"
#include <QCheckBox>

namespace qtbackend {

ControlPeer* CreateCheckBoxPeer(TCheckBox& box) { return new CheckMarkPeer<TCheckBox, QCheckBox>(box); }

}  // namespace qtbackend
