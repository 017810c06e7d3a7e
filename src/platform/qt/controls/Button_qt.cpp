// Push buttons and bitmap buttons: a click goes to the portable button,
// which runs its kind's behaviour and its handler.
#include "Controls.h"
#include "Glyph_qt.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QPushButton>

namespace qtbackend {
namespace {
class ButtonPeer : public QtPeer {
public:
    explicit ButtonPeer(TButton& button) : QtPeer(button), button_(button) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);
        push->setFocusPolicy(button.TabOrder >= 0 ? Qt::StrongFocus : Qt::ClickFocus);
        push->setDefault(button.Default());
        if (auto* bit = dynamic_cast<TBitBtn*>(&button)) {
            QIcon glyph = GlyphFor(bit->Kind());
            if (!glyph.isNull()) push->setIcon(glyph);
        }
        // Mouse, Space and the caption's Alt+letter all arrive here.
        QObject::connect(push, &QPushButton::clicked, push, [this] { button_.UserClick(); });
        Adopt(push);
    }

    void ApplyText() override { Push()->setText(Widen(button_.Caption())); }

    void Changed(Prop what) override {
        if (what == Prop::Default) {
            if (widget_) Push()->setDefault(button_.Default());
            return;
        }
        QtPeer::Changed(what);
    }

private:
    QPushButton* Push() const { return static_cast<QPushButton*>(widget_.data()); }

    TButton& button_;
};
}  // namespace

ControlPeer* CreateButtonPeer(TButton& button) { return new ButtonPeer(button); }

}  // namespace qtbackend
