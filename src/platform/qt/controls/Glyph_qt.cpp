/*
 * Cuts a button kind's two images out of one embedded BMP strip and hands them to an icon engine
 * that repeats pixels to reach the size asked for. GlyphFor takes both halves from GlyphImage, and
 * the engine answers Qt's requests from them. A kind without a name, a missing file or an
 * unreadable strip ends as a null image, and a null normal image as a null icon.
 */
#include "Glyph_qt.h"
#include "Embedded_qt.h"
#include <QIconEngine>
#include <QPainter>
#include <cstring>

namespace qtbackend {

const EmbeddedFile* FindEmbedded(const char* name) {
    for (std::size_t i = 0; i < kEmbeddedCount; ++i)
        if (std::strcmp(kEmbedded[i].name, name) == 0) return &kEmbedded[i];
    return nullptr;
}

namespace {
const char* GlyphName(TBitBtnKind kind) {
    switch (kind) {
        case bkOK: return "glyph-ok";
        case bkClose: return "glyph-close";
        case bkHelp: return "glyph-help";
        case bkCustom: break;
    }
    return nullptr;
}

class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(QImage normal, QImage greyed) : normal_(std::move(normal)), greyed_(std::move(greyed)) {}

    QIconEngine* clone() const override { return new GlyphEngine(normal_, greyed_); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // On a device of scale 2, a 16 by 16 rectangle asks for 32 by 32 pixels, and the ratio set
        // on the pixmap brings it back to 16.
        qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // Hover and selection show the normal image too; only the disabled mode is greyed.
        const QImage& image = mode == QIcon::Disabled ? greyed_ : normal_;
        return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }

    // Qt asks in device pixels already (the icon's size times the scale).
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap made = pixmap(size, mode, state);
        made.setDevicePixelRatio(scale);
        return made;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

private:
    QImage normal_, greyed_;
};
}  // namespace

QImage GlyphImage(TBitBtnKind kind, int index) {
    const char* name = GlyphName(kind);
    const EmbeddedFile* file = name ? FindEmbedded(name) : nullptr;
    if (!file) return QImage();
    QImage strip = QImage::fromData(file->bytes, static_cast<int>(file->size), "BMP");
    if (strip.isNull() || strip.width() < 2) return QImage();
    // ARGB32 has the alpha the key colour needs, and setPixel then takes a colour where a palette
    // image would take an index.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    // The background, as the bottom-left pixel of the strip shows it, is see-through.
    const QRgb key = strip.pixel(0, strip.height() - 1);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) == key) strip.setPixel(x, y, qRgba(0, 0, 0, 0));
    // An odd last column is dropped: 33 pixels give columns 0 to 15 and 16 to 31.
    int half = strip.width() / 2;
    return strip.copy(index == 0 ? 0 : half, 0, half, strip.height());
}

QIcon GlyphFor(TBitBtnKind kind) {
    QImage normal = GlyphImage(kind, 0);
    if (normal.isNull()) return QIcon();
    return QIcon(new GlyphEngine(normal, GlyphImage(kind, 1)));
}

}  // namespace qtbackend
