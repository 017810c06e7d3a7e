// The keys a form handles for its controls: Tab and Shift+Tab in the
// designed tab order, through pages and group boxes alike; Ctrl+Tab turns
// the page; the arrows move among the radios of one parent and check the
// one they reach; Enter presses the focused button, or else the default one.
// Alt with a caption's letter is the native buttons' own.
#pragma once
#include <QWidget>

class TCustomForm;

namespace qtbackend {

// Watches every key pressed in one of our forms, before its widget sees it.
void InstallKeyHandling();

// The widget Tab reaches first in a form; null when none takes the focus.
QWidget* FirstTabStop(const TCustomForm& form);

}  // namespace qtbackend
