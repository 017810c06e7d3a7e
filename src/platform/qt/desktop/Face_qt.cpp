/*
 * Settles once which family stands in for the designed face, and answers later lookups from that
 * result. ResolveDesignedFace fills two function-local strings, which InstalledFace then reads.
 * Until it has run, names come back unchanged.
 */
#include "Face_qt.h"
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace qtbackend {

namespace {
// Japanese faces that have every character of the program's texts (Ⅰ, Ⅱ,
// half-width katakana), best first.
const char* const kJapaneseFaces[] = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL PGothic", "Takao PGothic"};

QString& Designed() {
    static QString name;
    return name;
}
QString& Installed() {
    static QString family;
    return family;
}
}  // namespace

void ResolveDesignedFace(const QString& designed) {
    Designed() = designed;
    const QStringList families = QFontDatabase::families();
    if (families.contains(designed, Qt::CaseInsensitive)) {
        Installed() = designed;
        return;
    }
    QStringList faces;
    for (const char* face : kJapaneseFaces) faces << QString::fromLatin1(face);
    for (const QString& face : faces)
        if (families.contains(face, Qt::CaseInsensitive)) {
            Installed() = face;
            return;
        }
    // None of the faces is installed: the designed name maps to itself, and the same list becomes
    // Qt's substitutions for it.
    Installed() = designed;
    QFont::insertSubstitutions(designed, faces);
}

// This comparison is case-sensitive, unlike the family lookup above; other names pass through
// unchanged.
QString InstalledFace(const QString& name) { return name == Designed() ? Installed() : name; }

}  // namespace qtbackend
