/*
 * Makes the native peer of a radio button by instantiating the shared check mark peer with
 * QRadioButton.
 */
#include "CheckMark_qt.h"
#include "Controls.h"
#include <QRadioButton>

namespace qtbackend {

ControlPeer* CreateRadioButtonPeer(TRadioButton& radio) {
    return new CheckMarkPeer<TRadioButton, QRadioButton>(radio);
}

}  // namespace qtbackend
