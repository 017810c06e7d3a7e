// The designed window, read from the program's own layout table, matched
// against the live window: which native window is which designed control.
#pragma once
// The program's headers come before the system's: its names clash with the
// system's macros otherwise.
#include "window/DesignedLayout.h"
#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

// A designed text (code page 932 inside the program) as the screen shows it.
std::wstring Designed(const char* text);
std::wstring KindName(ControlKind kind);
// The native class each kind is made of; group boxes and tab sheets are
// containers of our own, a group box holding the system's group frame.
std::wstring NativeClass(ControlKind kind);
// The caption shown when the table stores none.
std::wstring ShownCaption(const DesignedControl& row);

struct LiveControl {
    const DesignedControl* row = nullptr;
    HWND hwnd = nullptr;       // null: not found
    HWND container = nullptr;  // where its place is measured: its parent's window
};

// Every designed control with its window. A control is found among the
// children of its parent's window by class and caption; controls without a
// caption of their own (spinners, edits, a stock button caption) are paired
// with the remaining windows of their class in reading order.
std::vector<LiveControl> MapControls(HWND form);
HWND FindControl(HWND form, const char* name);
// The system's group frame that draws a group box's caption.
bool IsGroupFrame(HWND hwnd);

// The font Velmora gives the control, made here in the driver the same way.
HFONT MakeDesignedFont(const DesignedControl& row);
// The room a label's text takes in that font: its advance and line height,
// and how far its ink reaches (up to the last letter's right edge).
struct TextRoom {
    int width, height, ink;
};
bool MeasureText(HWND label, const DesignedControl& row, TextRoom& room);
// Whether the label on screen shows its text as that font draws it; HOW
// says how many pixels differ.
bool DrawnInDesignedFont(HWND label, const DesignedControl& row, std::wstring& how);

}  // namespace e2e
