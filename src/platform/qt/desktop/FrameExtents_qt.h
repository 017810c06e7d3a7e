// The frame the window manager will draw around a top-level window, asked
// for before the window is mapped, so the window can be placed frame and all
// where it is to stay and be painted once there.
#pragma once
#include <QMargins>

class QWidget;

namespace qtbackend {

// Asks the window manager now, so that its answer is there by the time the
// window is shown; false where none answers such a request (no X11, no such
// window manager). Makes the native window when the request is made, and
// only then.
bool AskFrameBeforeMap(QWidget& window);

// The frame's widths in the window's own units, as the window manager
// answered the request made for the window, waiting a short while for the
// answer if it has not come yet; false when it does not come.
bool FrameBeforeMap(QWidget& window, QMargins& frame);

}  // namespace qtbackend
