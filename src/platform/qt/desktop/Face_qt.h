// The designed face as an installed family, found once at start: a font
// asked for by a family that is there is matched at once, where a name that
// only a substitution leads to costs a search of the fallbacks every time.
#pragma once
#include <QString>

namespace qtbackend {

// Finds the family the designed face is shown in: itself when installed,
// else the first installed Japanese face that has every character of the
// program's texts. Without one, the designed name is left to the font
// configuration's choice.
void ResolveDesignedFace(const QString& designed);

// The family to ask for a face by this name.
QString InstalledFace(const QString& name);

}  // namespace qtbackend
