// What the X server and the window manager hold about a top-level window,
// read and sent on Qt's own connection.
#pragma once
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace xserver {

// The window's place and size on the screen, in device pixels, as the X
// server has it (frame excluded).
QRect Geometry(const QWidget* window);

// A property of 32-bit items; empty when absent.
std::vector<std::uint32_t> Cardinals(const QWidget* window, const char* property);

// The names of the actions the window manager allows on the window.
QStringList AllowedActions(const QWidget* window);

// Asks the window manager to close the window, as its close box or a
// keyboard shortcut would.
void CloseThroughWindowManager(const QWidget* window);

}  // namespace xserver
