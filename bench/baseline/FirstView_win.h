// The baseline's first view, made straight on Win32: the lower row of
// buttons with their glyphs, the tab control with its three tabs, and the
// first page with its group boxes, edits, up-downs, labels and radios.
#pragma once
#include <windows.h>

// What the settings file beside the program says the page shows.
struct ShownSettings {
    int hour = 23, minute = 59, exitMinutes = 30;
    bool clockMode = true;
};

// Control ids the window procedure acts on.
enum : int { kArmButton = 101, kQuitButton, kHelpButton, kTabs };

// Designed pixels (96 DPI) to device pixels.
int Scale(int designed);

// Makes every control of the first view inside `window`, in the font and
// at the places the window was designed with. Returns the first page.
HWND MakeFirstView(HWND window, const ShownSettings& settings);

// Shows the page of the selected tab; the other pages stay empty.
void ShowSelectedPage(HWND window);

// Gives each control its tip. Nothing can be pointed at before the window
// shows, so this is called once it has.
void AddTips(HWND window);
