// Labels: one line of plain text at the top left of their place, in the
// control's own font and colour; the palette's grey when disabled.
#include "Controls.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

namespace qtbackend {
namespace {
class LabelPeer : public QtPeer {
public:
    explicit LabelPeer(TLabel& label) : QtPeer(label), label_(label) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* text = new QLabel(parent);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(false);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Adopt(text);
    }

    void ApplyText() override { static_cast<QLabel*>(widget_.data())->setText(Widen(label_.Caption())); }

    bool MeasureText(const AnsiString& text, int& width, int& height) const override {
        if (!widget_) return false;
        // Designed pixels are Qt's own; the advance of the text as the label
        // lays it out in its font, rounded up to whole pixels.
        QFontMetricsF metrics(widget_->font(), widget_.data());
        width = static_cast<int>(std::ceil(metrics.horizontalAdvance(Widen(text))));
        height = static_cast<int>(std::ceil(metrics.height()));
        return true;
    }

    void ApplyFont() override {
        QtPeer::ApplyFont();
        if (!widget_) return;
        std::uint32_t bgr = label_.Font().Color;
        QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        QPalette palette = widget_->palette();
        // Enabled only: a disabled label keeps the palette's grey.
        palette.setColor(QPalette::Active, QPalette::WindowText, colour);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        widget_->setPalette(palette);
    }

private:
    TLabel& label_;
};
}  // namespace

ControlPeer* CreateLabelPeer(TLabel& label) { return new LabelPeer(label); }

}  // namespace qtbackend
