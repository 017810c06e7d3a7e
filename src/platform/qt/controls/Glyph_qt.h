// The stock glyphs of the bitmap buttons.
#pragma once
#include "Controls.h"
#include <QIcon>
#include <QImage>

namespace qtbackend {

// The kind's glyph, normal and greyed (for a disabled button), drawn at
// whatever size the screen asks for with its pixels repeated, never
// blended, as the Windows build draws it. Null for the custom kind.
QIcon GlyphFor(TBitBtnKind kind);

// The two images of a kind's strip, the key colour made transparent: at
// 0 the normal image, at 1 the greyed one. Empty when the kind has none.
QImage GlyphImage(TBitBtnKind kind, int index);

}  // namespace qtbackend
