// The controls as Qt shows them: kinds, texts, places, fonts, and the
// portable rules behind every click.
#include "BackendFixture.h"
#include "controls/Glyph_qt.h"
#include "SysUtils.h"
#include "Text_qt.h"
#include "window/DesignedLayout.h"
#include <QCheckBox>
#include <QFontMetricsF>
#include <cmath>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>

using namespace qtest_support;

namespace {

QTabBar* TabsOf(TPageControl* pages) { return W(pages)->findChild<QTabBar*>(); }

QString U(const char16_t* text) { return QString::fromUtf16(text); }

TEST_F(BackendControls, NativeWidgetsShowThePortableTexts) {
    struct Row {
        TControl* control;
        const char* className;
        QString text;
    };
    auto textOf = [](QWidget* w) -> QString {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return w->windowTitle();
    };
    const Row rows[] = {
        {form, "QWidget", U(u"テスト ソフト")},
        {form->ok, "QPushButton", U(u"設定終了")},
        {form->help, "QPushButton", U(u"ﾍﾙﾌﾟ(&H)")},
        {form->hour, "QLineEdit", U(u"0")},
        {form->hourLabel, "QLabel", U(u"時")},
        {form->mode1, "QRadioButton", U(u"設定１")},
        {form->trayBox, "QCheckBox", U(u"タスクトレイからアイコンを消す")},
        {form->timeGroup, "QGroupBox", U(u"特定の時間（設定１）")},
    };
    for (const Row& row : rows) {
        QWidget* w = W(row.control);
        ASSERT_NE(w, nullptr) << row.className;
        EXPECT_TRUE(w->inherits(row.className)) << row.className;
        EXPECT_EQ(textOf(w), row.text) << row.className;
    }
    QTabBar* tabs = TabsOf(form->pages);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), U(u"動作設定Ⅰ"));
    EXPECT_EQ(tabs->tabText(1), U(u"ソフトの設定"));
    EXPECT_EQ(tabs->tabText(2), U(u"About"));
}

TEST_F(BackendControls, ControlsSitAtTheirDesignedPlacesInTheirParents) {
    struct Row {
        TControl* control;
        TControl* parent;
        QRect want;
    };
    const Row rows[] = {
        {form->ok, form, {112, 184, 89, 25}},
        {form->pages, form, {8, 8, 385, 169}},
        {form->sheet1, form->pages, {4, 24, 377, 141}},
        {form->sheet2, form->pages, {4, 24, 377, 141}},
        {form->timeGroup, form->sheet1, {8, 8, 361, 65}},
        {form->hour, form->timeGroup, {16, 24, 33, 20}},
        {form->hourSpin, form->timeGroup, {49, 24, 15, 20}},
        {form->minutesSpin, form->timeGroup, {137, 24, 15, 20}},
        {form->mode2, form->modeGroup, {80, 24, 57, 17}},
        {form->trayBox, form->sheet2, {16, 56, 177, 17}},
        {form->address, form->sheet2, {56, 96, 313, 16}},
    };
    for (const Row& row : rows) {
        QWidget* w = W(row.control);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), W(row.parent)) << row.control->Caption();
        EXPECT_EQ(w->geometry(), row.want) << row.control->Caption();
    }
    // The client area is the form's designed size, and stays it.
    EXPECT_EQ(W(form)->size(), QSize(400, 216));
    EXPECT_EQ(W(form)->minimumSize(), QSize(400, 216));
    EXPECT_EQ(W(form)->maximumSize(), QSize(400, 216));

    // The spinner's two arrows split its place between them.
    auto arrows = W(form->hourSpin)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    EXPECT_EQ(arrows[0]->geometry(), QRect(0, 0, 15, 10));
    EXPECT_EQ(arrows[1]->geometry(), QRect(0, 10, 15, 10));
    EXPECT_EQ(arrows[0]->arrowType(), Qt::UpArrow);

    // A sheet without a designed place fills the area inside the page frame,
    // below the tabs, and only the active sheet shows.
    QRect sheet3 = W(form->sheet3)->geometry();
    QTabBar* tabs = TabsOf(form->pages);
    EXPECT_GE(sheet3.top(), tabs->geometry().bottom());
    EXPECT_LE(sheet3.top(), 24 + 2);
    EXPECT_GT(sheet3.left(), 0);
    EXPECT_LE(sheet3.left(), 4);
    EXPECT_LT(sheet3.right(), 385 - 1);
    EXPECT_LT(sheet3.bottom(), 169 - 1);
    EXPECT_TRUE(W(form->sheet1)->isVisibleTo(W(form)));
    EXPECT_FALSE(W(form->sheet2)->isVisibleTo(W(form)));
    EXPECT_FALSE(W(form->sheet3)->isVisibleTo(W(form)));
}

// Where the text's ink ends, in device pixels from the left of where it is
// drawn: the text drawn alone, unclipped, at the screen's scale.
int InkRight(const QFont& font, const QString& text) {
    const double scale = Scale();
    QImage image(static_cast<int>(600 * scale), static_cast<int>(60 * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, 600, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    int right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = right; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) right = x + 1;
    return right;
}

TEST_F(BackendControls, LabelsTakeTheSizeOfTheirTextInTheFaceShownFromTheirPlace) {
    const struct {
        TLabel* label;
        QPoint designed;
    } rows[] = {{form->hourLabel, {72, 28}}, {form->title, {16, 16}}, {form->addressLabel, {0, 98}}};
    for (const auto& row : rows) {
        auto* shown = qobject_cast<QLabel*>(W(row.label));
        ASSERT_NE(shown, nullptr);
        const QString text = shown->text();
        SCOPED_TRACE(text.toStdString());
        QFontMetricsF metrics(shown->font(), shown);
        QRect want(row.designed, QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                                       static_cast<int>(std::ceil(metrics.height()))));
        EXPECT_EQ(shown->geometry(), want);
        const TBounds& b = row.label->Bounds();
        EXPECT_EQ(QRect(b.Left, b.Top, b.Width, b.Height), want) << "the portable place is the one shown";
        // Nothing of the text falls outside the label, at this scale.
        int ink = InkRight(shown->font(), text);
        EXPECT_GT(ink, 0);
        EXPECT_LE(ink, static_cast<int>(std::lround(want.width() * Scale())));
    }
    // The designed width was too narrow for this face: it grew into the
    // address button, and is drawn over it, so all of its text shows.
    EXPECT_GT(form->addressLabel->Bounds().Width, 53);
    ASSERT_TRUE(W(form->addressLabel)->geometry().intersects(W(form->address)->geometry()));
    const QObjectList& stacked = W(form->sheet2)->children();  // bottom first
    EXPECT_GT(stacked.indexOf(W(form->addressLabel)), stacked.indexOf(W(form->address)));
    // A label given a fixed size keeps it, whatever its text.
    form->addressLabel->SetAutoSize(false);
    form->addressLabel->SetBounds(0, 98, 53, 12);
    form->addressLabel->SetCaption("Homepage and more");
    EXPECT_EQ(W(form->addressLabel)->geometry(), QRect(0, 98, 53, 12));
    form->addressLabel->SetAutoSize(true);
    EXPECT_GT(W(form->addressLabel)->width(), 100);
}

TEST_F(BackendControls, FontsAreTheDesignedOnesOnAJapaneseFaceWithEveryCharacter) {
    const struct {
        TControl* control;
        int pixels;
        bool bold;
    } rows[] = {
        {form->hour, 12, false}, {form->hourLabel, 12, false}, {form->ok, 12, false},
        {form->timeGroup, 12, false}, {form->title, 24, true},
    };
    for (const auto& row : rows) {
        QFont font = W(row.control)->font();
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_EQ(font.bold(), row.bold);
        QFontInfo shown(font);
        EXPECT_EQ(shown.family(), "IPAPGothic") << row.control->Caption();
    }
    // No character of any designed text falls back to a box: the face the
    // designed font resolves to has each of them.
    QRawFont raw = QRawFont::fromFont(W(form->hour)->font());
    ASSERT_TRUE(raw.isValid());
    DesignedTable table = DesignedControls();
    for (std::size_t i = 0; i < table.count; ++i)
        for (const char* text : {table.rows[i].caption, table.rows[i].hint})
            for (char32_t c : qtbackend::Widen(text).toUcs4()) {
                if (c == ' ') continue;
                EXPECT_TRUE(raw.supportsCharacter(c)) << table.rows[i].name << " U+" << std::hex << int(c);
            }

    // The title's colour is its own; plain labels keep black, greyed when disabled.
    QPalette title = W(form->title)->palette();
    EXPECT_EQ(title.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(W(form->hourLabel)->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    form->hourLabel->SetEnabled(false);
    EXPECT_FALSE(W(form->hourLabel)->isEnabled());
    EXPECT_NE(W(form->hourLabel)->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(BackendControls, BitmapButtonsCarryTheirKindsGlyph) {
    for (TBitBtnKind kind : {bkOK, bkClose, bkHelp}) {
        QImage normal = qtbackend::GlyphImage(kind, 0), greyed = qtbackend::GlyphImage(kind, 1);
        ASSERT_EQ(normal.size(), QSize(16, 16)) << kind;
        ASSERT_EQ(greyed.size(), QSize(16, 16)) << kind;
        EXPECT_NE(normal, greyed);
        // The key colour is see-through; the bottom-left corner is always key.
        EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) opaque += qAlpha(normal.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 10) << kind;
    }
    // The green of the check mark, as the pixel map gives it.
    QImage ok = qtbackend::GlyphImage(bkOK, 0);
    EXPECT_EQ(ok.pixel(12, 2), qRgb(0, 0x80, 0));
    EXPECT_EQ(ok.pixel(12, 3), qRgb(0, 0xFF, 0));

    auto* push = static_cast<QPushButton*>(W(form->ok));
    ASSERT_FALSE(push->icon().isNull());
    // Any size is drawn with the map's pixels repeated, for the disabled state the greyed map.
    const int side = 24;
    QImage drawn = push->icon().pixmap(QSize(side, side), 1.0, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawn, ok.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    QImage grey = push->icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(grey, qtbackend::GlyphImage(bkOK, 1));
    EXPECT_TRUE(static_cast<QPushButton*>(W(form->address))->icon().isNull());
}

TEST_F(BackendControls, PortableChangesReachTheNativeWidgets) {
    form->ok->SetCaption("ソフトの終了");
    EXPECT_EQ(static_cast<QPushButton*>(W(form->ok))->text(), U(u"ソフトの終了"));
    form->minutes->SetEnabled(false);
    EXPECT_FALSE(W(form->minutes)->isEnabled());
    form->minutes->SetEnabled(true);
    EXPECT_TRUE(W(form->minutes)->isEnabled());
    form->hourLabel->SetVisible(false);
    EXPECT_FALSE(W(form->hourLabel)->isVisibleTo(W(form->timeGroup)));
    form->trayBox->SetBounds(20, 60, 150, 17);
    EXPECT_EQ(W(form->trayBox)->geometry(), QRect(20, 60, 150, 17));
    form->hour->SetText("7");
    EXPECT_EQ(static_cast<QLineEdit*>(W(form->hour))->text(), U(u"7"));

    form->mode2->SetChecked(true);
    EXPECT_TRUE(static_cast<QRadioButton*>(W(form->mode2))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(W(form->mode1))->isChecked());

    EXPECT_TRUE(static_cast<QPushButton*>(W(form->ok))->isDefault());
    form->ok->SetDefault(false);
    form->help->SetDefault(true);
    EXPECT_FALSE(static_cast<QPushButton*>(W(form->ok))->isDefault());
    EXPECT_TRUE(static_cast<QPushButton*>(W(form->help))->isDefault());

    form->pages->SetActivePage(form->sheet2);
    EXPECT_EQ(TabsOf(form->pages)->currentIndex(), 1);
    EXPECT_FALSE(W(form->sheet1)->isVisibleTo(W(form)));
    EXPECT_TRUE(W(form->sheet2)->isVisibleTo(W(form)));
    form->sheet1->SetCaption("動作設定Ⅱ");
    EXPECT_EQ(TabsOf(form->pages)->tabText(0), U(u"動作設定Ⅱ"));
    EXPECT_EQ(TabsOf(form->pages)->currentIndex(), 1);
}

TEST_F(BackendControls, ClicksGoThroughThePortableRules) {
    ShowAndFocus(form->ok);
    auto* mode1 = static_cast<QRadioButton*>(W(form->mode1));
    auto* mode2 = static_cast<QRadioButton*>(W(form->mode2));
    QTest::mouseClick(mode2, Qt::LeftButton);
    EXPECT_TRUE(form->mode2->Checked());
    EXPECT_FALSE(form->mode1->Checked());
    EXPECT_TRUE(mode2->isChecked());
    EXPECT_FALSE(mode1->isChecked());
    // A click on the checked radio changes nothing: the native one does not uncheck itself.
    QTest::mouseClick(mode2, Qt::LeftButton);
    EXPECT_TRUE(mode2->isChecked());
    EXPECT_TRUE(form->mode2->Checked());

    auto* tray = static_cast<QCheckBox*>(W(form->trayBox));
    form->pages->SetActivePage(form->sheet2);
    Pump();
    QTest::mouseClick(tray, Qt::LeftButton);
    EXPECT_TRUE(form->trayBox->Checked());
    EXPECT_TRUE(tray->isChecked());
    QTest::keyClick(tray, Qt::Key_Space);  // Space clicks as the mouse does
    EXPECT_FALSE(form->trayBox->Checked());
    EXPECT_FALSE(tray->isChecked());

    // A disabled button takes no click; an enabled one runs its handler once.
    form->help->SetEnabled(false);
    QTest::mouseClick(W(form->help), Qt::LeftButton);
    QTest::mouseClick(W(form->ok), Qt::LeftButton);
    EXPECT_EQ(form->events, (std::vector<AnsiString>{"mode2", "tray on", "tray off", "ok"}));

    // A click on a tab chooses the page through the page control.
    form->pages->SetActivePage(form->sheet1);
    QTabBar* tabs = TabsOf(form->pages);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(form->pages->ActivePage(), form->sheet3);
    EXPECT_TRUE(W(form->sheet3)->isVisible());
    EXPECT_FALSE(W(form->sheet1)->isVisible());
}

TEST_F(BackendControls, SpinnerArrowsAndKeysStepThroughThePortableSpinner) {
    ShowAndFocus(form->hour);
    for (const SpinCase& row : kSpinCases) {
        TEdit* edit = form->*row.edit;
        TUpDown* spin = form->*row.spin;
        edit->SetText(row.start);
        auto arrows = W(spin)->findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 2);
        switch (row.input) {
            case UpArrow: QTest::mouseClick(arrows[0], Qt::LeftButton); break;
            case DownArrow: QTest::mouseClick(arrows[1], Qt::LeftButton); break;
            case UpKey: QTest::keyClick(W(edit), Qt::Key_Up); break;
            case DownKey: QTest::keyClick(W(edit), Qt::Key_Down); break;
        }
        EXPECT_EQ(edit->Text(), row.shown) << "from " << row.start << " input " << row.input;
        EXPECT_EQ(static_cast<QLineEdit*>(W(edit))->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(IntToStr(spin->Position()), row.shown);
    }
    // A disabled edit's spinner still steps it.
    form->hour->SetEnabled(false);
    form->hour->SetText("3");
    QTest::mouseClick(W(form->hourSpin)->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(form->hour->Text(), "4");
}

TEST_F(BackendControls, HintsAreToolTipsWhereTheyAreSwitchedOn) {
    form->Show();
    Pump();
    const QString groupHint = U(u"指定した時間にwindowsを終了します");
    EXPECT_EQ(W(form->timeGroup)->toolTip(), groupHint);
    // Its controls take the group's hint; controls outside it show none.
    EXPECT_EQ(W(form->hour)->toolTip(), groupHint);
    EXPECT_EQ(W(form->hourLabel)->toolTip(), groupHint);
    EXPECT_EQ(W(form->hourSpin)->toolTip(), groupHint);
    EXPECT_TRUE(W(form->ok)->toolTip().isEmpty());
    EXPECT_TRUE(W(form->mode1)->toolTip().isEmpty());

    // Shown under the pointer, a greyed control too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(form)));
    form->hour->SetEnabled(false);
    QTest::mouseMove(W(form->hour), QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    EXPECT_EQ(QToolTip::text(), groupHint);
    QToolTip::hideText();
    form->hour->SetEnabled(true);

    form->timeGroup->Hint = "別のヒント";
    form->timeGroup->Peer()->Changed(Prop::Hint);
    EXPECT_EQ(W(form->timeGroup)->toolTip(), U(u"別のヒント"));
    // Changed where no control was told, the tips are right once the form shows again.
    form->Hide();
    form->timeGroup->Hint = "三つ目のヒント";
    form->Show();
    Pump();
    EXPECT_EQ(W(form->hour)->toolTip(), U(u"三つ目のヒント"));
}

TEST(BackendPages, APagesControlsAreMadeWhenItIsFirstShown) {
    auto* form = new TestForm(Application);
    form->Show();
    Pump();
    EXPECT_NE(W(form->hour), nullptr);
    EXPECT_EQ(W(form->sheet2), nullptr);
    EXPECT_EQ(W(form->trayBox), nullptr);
    EXPECT_EQ(W(form->address), nullptr);

    // The tabs show every page, made or not, and hear of a new caption.
    QTabBar* tabs = TabsOf(form->pages);
    ASSERT_EQ(tabs->count(), 3);
    form->sheet3->SetCaption("情報");
    EXPECT_EQ(tabs->tabText(2), U(u"情報"));
    EXPECT_EQ(W(form->sheet3), nullptr);

    // Chosen as a user does, on the tabs.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(form->pages->ActivePage(), form->sheet2);
    QWidget* box = W(form->trayBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), W(form->sheet2));
    EXPECT_EQ(W(form->sheet3), nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), QRect(16, 56, 177, 17));
    EXPECT_EQ(static_cast<QCheckBox*>(box)->text(), U(u"タスクトレイからアイコンを消す"));
    EXPECT_EQ(box->font(), W(form->hour)->font());
    EXPECT_EQ(W(form->title)->font().pixelSize(), 24);
    delete form;
    Pump();
}

}  // namespace
