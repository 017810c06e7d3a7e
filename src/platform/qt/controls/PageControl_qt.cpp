// The page control: a row of tabs over the style's page frame. The sheets
// are widgets inside it at their designed places (the display area);
// choosing a tab asks the portable page control, which may refuse.
#include "Controls.h"
#include "Peer_qt.h"
#include "Text_qt.h"
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace qtbackend {
namespace {
// Tabs as high as the row above the sheets, so the sheets' designed places
// are the area the frame encloses.
class TabRow : public QTabBar {
public:
    TabRow(int height, QWidget* parent) : QTabBar(parent), height_(height) {}

protected:
    QSize tabSizeHint(int index) const override {
        QSize hint = QTabBar::tabSizeHint(index);
        // A height of 0 means no designed row, and the style's own height stays.
        if (height_ > 0) hint.setHeight(height_);
        return hint;
    }

private:
    int height_;
};

class PagesWidget : public QWidget {
public:
    // The row is a child of this widget and is deleted with it.
    PagesWidget(int tabHeight, QWidget* parent) : QWidget(parent), tabs_(new TabRow(tabHeight, this)) {
        tabs_->setDrawBase(false);
        tabs_->setExpanding(false);
        tabs_->setUsesScrollButtons(false);
        tabs_->setElideMode(Qt::ElideNone);
    }

    QTabBar* Tabs() const { return tabs_; }

    // Inside the frame: where a sheet without a designed place goes.
    QRect DisplayRect() const {
        // With a frame rectangle at 0, 20 of 300 by 180 and a frame width of 2, the result is at
        // 2, 22 and measures 296 by 176.
        QStyleOptionTabWidgetFrame option = FrameOption();
        int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        return option.rect.adjusted(frame, frame, -frame, -frame);
    }

    // Must run again after tabs, captions or the font change, since the row's size hint changes
    // with them. The row is cut off at the widget's right edge. The repaint is needed because the
    // frame is drawn from the row's geometry.
    void LayOut() {
        tabs_->setGeometry(kTabsLeft, 0, std::min(tabs_->sizeHint().width(), width() - kTabsLeft), tabs_->sizeHint().height());
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { LayOut(); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionTabWidgetFrame option = FrameOption();
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
    }

private:
    static constexpr int kTabsLeft = 2;

    QStyleOptionTabWidgetFrame FrameOption() const {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.shape = QTabBar::RoundedNorth;
        option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        // The frame starts under the tabs by the style's overlap: a row 22 high with an overlap of
        // 2 puts its top at 20.
        int top = std::max(0, tabs_->sizeHint().height() - overlap);
        option.rect = QRect(0, top, width(), height() - top);
        option.tabBarSize = tabs_->sizeHint();
        option.tabBarRect = tabs_->geometry();
        option.leftCornerWidgetSize = QSize(0, 0);
        option.rightCornerWidgetSize = QSize(0, 0);
        int current = tabs_->currentIndex();
        // tabRect counts from the row's corner, the frame from this widget's, hence the shift.
        if (current >= 0) option.selectedTabRect = tabs_->tabRect(current).translated(tabs_->pos());
        return option;
    }

    TabRow* tabs_;
};

class PageControlPeer : public QtPeer {
public:
    explicit PageControlPeer(TPageControl& pages) : QtPeer(pages), pages_(pages) {
        QWidget* parent = ParentWidget();
        if (!parent) return;
        // The row's height is taken from the sheets once, here; sheets moved later do not change
        // it.
        auto* widget = new PagesWidget(TabHeight(), parent);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->Tabs()->setFocusPolicy(pages.TabOrder >= 0 ? Qt::TabFocus : Qt::NoFocus);
        tabs_ = widget->Tabs();
        Adopt(widget);
        // Comes after Adopt, because the layout goes through widget_, which Adopt sets.
        RebuildTabs();
        QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int index) {
            // Qt reports a change for tabs the peer itself adds, removes or selects as well;
            // syncing_ keeps those from the portable control. The index is -1 once the last tab is
            // gone.
            if (syncing_ || index < 0) return;
            pages_.UserSelectPage(index);
            ShowSelection();  // the portable page control may have said no
        });
    }

    ~PageControlPeer() override {
        // The base destructor disconnects only the outer widget and deletes it later, so the row
        // inside must be silenced here or its signal could reach a peer that is gone. The pointer
        // is null if Qt deleted the row already.
        if (tabs_) tabs_->disconnect();
    }

    // The outer widget takes no focus; Tab stops at the row.
    QWidget* FocusWidget() const override { return tabs_; }

    QRect ChildRect(const TControl& child) const override {
        // A sheet keeps the place the designer gave it; one without a place
        // fills the display area.
        const TBounds& b = child.Bounds();
        // A width or height of zero or less counts as having no place.
        if (dynamic_cast<const TTabSheet*>(&child) && (b.Width <= 0 || b.Height <= 0) && widget_)
            return static_cast<PagesWidget*>(widget_.data())->DisplayRect();
        return QtPeer::ChildRect(child);
    }

    void Changed(Prop what) override {
        switch (what) {
            case Prop::ActivePage:
                ShowSelection();
                break;
            case Prop::Tabs:
                RebuildTabs();
                break;
            case Prop::Bounds:
            case Prop::Font:
                // The base applies the new size or font first, as the rebuilt row and the display
                // area are measured from it.
                QtPeer::Changed(what);
                RebuildTabs();
                break;
            default:
                QtPeer::Changed(what);
        }
    }

    void RebuildTabs() {
        if (!tabs_) return;
        syncing_ = true;
        while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
        for (TTabSheet* sheet : pages_.Pages()) tabs_->addTab(Widen(sheet->Caption()));
        syncing_ = false;
        ShowSelection();
        static_cast<PagesWidget*>(widget_.data())->LayOut();
        // Sheets filling the display area depend on the row just laid out, so their bounds are
        // applied last.
        for (TTabSheet* sheet : pages_.Pages())
            if (QtPeer* p = Of(sheet)) p->ApplyBounds();
    }

private:
    // The tabs fill the row above the highest designed sheet.
    int TabHeight() const {
        // Sheets at 24 and 30 give a row of 22. Sheets without a height are passed over, and with
        // no usable top the result is 0, which leaves the height to the style.
        int top = 0;
        for (TTabSheet* sheet : pages_.Pages())
            if (sheet->Bounds().Height > 0 && (top == 0 || sheet->Bounds().Top < top)) top = sheet->Bounds().Top;
        return top > 2 ? top - 2 : 0;
    }

    // Brings the row in line with the portable control's active page, which also undoes a refused
    // choice. With no active page among the sheets the row stays as it is. The frame is repainted
    // because it depends on the selected tab's place.
    void ShowSelection() {
        if (!tabs_) return;
        auto pages = pages_.Pages();
        syncing_ = true;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i] == pages_.ActivePage()) tabs_->setCurrentIndex(static_cast<int>(i));
        syncing_ = false;
        if (widget_) widget_->update();
    }

    TPageControl& pages_;
    QPointer<QTabBar> tabs_;
    bool syncing_ = false;
};
}  // namespace

ControlPeer* CreatePageControlPeer(TPageControl& pages) { return new PageControlPeer(pages); }

}  // namespace qtbackend
