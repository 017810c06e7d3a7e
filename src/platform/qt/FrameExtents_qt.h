// The frame the window manager will draw around a top-level window, asked
// for before the window is mapped, so the window can be placed frame and all
// where it is to stay and be painted once there.
#pragma once
#include <QMargins>

class QWidget;

namespace qtbackend {

// The frame's widths in the window's own units, when an X11 window manager
// that answers such a request tells them within a short while; false
// otherwise (no X11, no such window manager). Makes the native window when
// the window manager takes the request, and only then.
bool FrameBeforeMap(QWidget& window, QMargins& frame);

}  // namespace qtbackend
