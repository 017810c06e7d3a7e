#include "ProgramIcon_qt.h"
#include "Application_qt.h"
#include "Embedded_qt.h"
#include <QBuffer>
#include <QImageReader>

namespace qtbackend {

namespace {

void AddPictures(QIcon& icon, const char* name, const char* format) {
    const EmbeddedFile* file = FindEmbedded(name);
    if (!file) return;
    QByteArray bytes(reinterpret_cast<const char*>(file->bytes), static_cast<int>(file->size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, format);
    // Every picture the file holds, so each desktop picks the one it draws at.
    do {
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
}

}  // namespace

QIcon ProgramPictures() {
    static const QIcon built = [] {
        QIcon pictures;
        AddPictures(pictures, "app-icon", "ico");  // 16 and 32, drawn for those sizes
        AddPictures(pictures, "app-icon-48", "png");
        AddPictures(pictures, "app-icon-64", "png");
        return pictures;
    }();
    return built;
}

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon built = ProgramPictures();
        AddPictures(built, "app-icon-256", "png");
        // Found in the theme only where installed (under the menu entry's
        // name): a name the desktop cannot find would draw as a missing icon.
        const QString installed = Program().desktopId;
        return !installed.isEmpty() && QIcon::hasThemeIcon(installed) ? QIcon::fromTheme(installed, built) : built;
    }();
    return icon;
}

}  // namespace qtbackend
