// What a screen reader calls a control, from the window as laid out: the
// same words a person reads on screen beside it.
#pragma once
#include "Controls.h"

// A control with a caption is called by it, without the marker of its
// Alt+letter (a label shows its caption as it is). An edit shows a value, not a caption: it is called by the
// caption of the group it sits in and the labels beside it that belong to
// it ("特定の時間に終了させる（設定１） 時"). A label belongs to the edit on its
// row that is nearest, a spinner counting as part of the edit it drives.
// Empty for a control with nothing to be called by.
AnsiString AccessibleName(const TControl& control);

// The caption as shown: "&&" is one "&", a single "&" marks the next letter.
AnsiString CaptionWithoutMnemonic(const AnsiString& caption);
