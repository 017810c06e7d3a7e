// The window as built from its designed table, and the class library's
// rules as the user meets them: hints, radio groups, enable rules, equal
// writes, spinners, the lower buttons, help and the address buttons.
#include "ProgramFixture.h"
#include "SysUtils.h"
#include "ExtCtrls.h"
#include "window/AboutInfo.h"
#include "window/DesignedLayout.h"
#include "window/SystemWords.h"
#include <functional>
#include <map>
#include <sstream>

namespace {

// Helpers for comparing the whole window before and after an action. A test takes a Snapshot,
// acts, takes another and compares the names from Changed with an exact set, so a control that
// changes unexpectedly fails the test just like one that should have changed and did not.
class Window : public ProgramTest {
protected:
    // Everything a user could see of each control.
    static std::map<AnsiString, std::string> Snapshot() {
        std::map<AnsiString, std::string> states;
        for (TComponent* component : Form1->Components()) {
            // The form also owns a timer, a popup menu and menu items. They are not controls and
            // are left out, so a change in them does not show in a snapshot.
            auto* c = dynamic_cast<TControl*>(component);
            if (!c) continue;
            std::ostringstream s;
            s << "enabled=" << c->Enabled() << " visible=" << c->Visible() << " caption=" << c->Caption();
            if (auto* r = dynamic_cast<TRadioButton*>(c)) s << " checked=" << r->Checked();
            if (auto* b = dynamic_cast<TCheckBox*>(c)) s << " checked=" << b->Checked();
            if (auto* u = dynamic_cast<TUpDown*>(c)) s << " position=" << u->Position();
            // A page control may have no active page, which is written as an empty name.
            if (auto* p = dynamic_cast<TPageControl*>(c)) s << " page=" << (p->ActivePage() ? p->ActivePage()->Name : "");
            states[c->Name] = s.str();
        }
        return states;
    }

    // Names whose state differs.
    static std::set<AnsiString> Changed(const std::map<AnsiString, std::string>& before,
                                        const std::map<AnsiString, std::string>& after) {
        // Both snapshots must come from the same form with the same controls. A name missing from
        // the earlier one makes at() throw, and a name missing from the later one goes unnoticed.
        std::set<AnsiString> changed;
        for (auto& [name, state] : after)
            if (before.at(name) != state) changed.insert(name);
        return changed;
    }

    // The six controls the enable rules switch. Four belong to the clock time and two to the
    // countdown, and the rules turn one set on as they turn the other off.
    static const std::set<AnsiString>& RuleControls() {
        static const std::set<AnsiString> names{"hour", "minute", "Label1", "Label2", "ExitTimer", "Label3"};
        return names;
    }

    // Clock mode: the hour, the minute and their labels are on, the countdown edit and its label
    // off. The text passed in tells which step of the test failed.
    static void ExpectClockRule(const char* when) {
        EXPECT_TRUE(Form1->hour->Enabled()) << when;
        EXPECT_TRUE(Form1->minute->Enabled()) << when;
        EXPECT_TRUE(Form1->Label1->Enabled()) << when;
        EXPECT_TRUE(Form1->Label2->Enabled()) << when;
        EXPECT_FALSE(Form1->ExitTimer->Enabled()) << when;
        EXPECT_FALSE(Form1->Label3->Enabled()) << when;
    }
    // The mirror of the clock rule, with all six states reversed.
    static void ExpectCountdownRule(const char* when) {
        EXPECT_FALSE(Form1->hour->Enabled()) << when;
        EXPECT_FALSE(Form1->minute->Enabled()) << when;
        EXPECT_FALSE(Form1->Label1->Enabled()) << when;
        EXPECT_FALSE(Form1->Label2->Enabled()) << when;
        EXPECT_TRUE(Form1->ExitTimer->Enabled()) << when;
        EXPECT_TRUE(Form1->Label3->Enabled()) << when;
    }
};

// ---- Built as designed ----

TEST_F(Window, EveryPublishedFieldIsBoundToItsComponent) {
    Run([] {
        // Pairs each name with the pointer the form holds in the field of that name. This finds
        // two fields swapped with each other, which a check for null alone would miss.
        std::pair<const char*, TComponent*> fields[] = {
            {"BitBtn1", Form1->BitBtn1}, {"Timer1", Form1->Timer1}, {"PopupMenu1", Form1->PopupMenu1},
            {"Exit1", Form1->Exit1}, {"reset", Form1->reset}, {"BitBtn3", Form1->BitBtn3},
            {"BitBtn2", Form1->BitBtn2}, {"PageControl1", Form1->PageControl1}, {"TabSheet1", Form1->TabSheet1},
            {"TabSheet2", Form1->TabSheet2}, {"GroupBox2", Form1->GroupBox2}, {"Label1", Form1->Label1},
            {"Label2", Form1->Label2}, {"hour", Form1->hour}, {"minute", Form1->minute},
            {"UpDown1", Form1->UpDown1}, {"UpDown2", Form1->UpDown2}, {"GroupBox3", Form1->GroupBox3},
            {"Label3", Form1->Label3}, {"ExitTimer", Form1->ExitTimer}, {"UpDown3", Form1->UpDown3},
            {"GroupBox4", Form1->GroupBox4}, {"RadioButton3", Form1->RadioButton3},
            {"RadioButton4", Form1->RadioButton4}, {"GroupBox1", Form1->GroupBox1},
            {"RadioButton1", Form1->RadioButton1}, {"RadioButton2", Form1->RadioButton2},
            {"CheckBox1", Form1->CheckBox1}, {"TabSheet3", Form1->TabSheet3}, {"Label4", Form1->Label4},
            {"Label5", Form1->Label5}, {"Label6", Form1->Label6}, {"Label7", Form1->Label7},
            {"Button1", Form1->Button1}, {"Button2", Form1->Button2}, {"GroupBox5", Form1->GroupBox5},
            {"BitBtn4", Form1->BitBtn4}, {"BitBtn5", Form1->BitBtn5}, {"N1", Form1->N1},
            {"PutTime", Form1->PutTime},
        };
        // Every component the form owns has its field here.
        EXPECT_EQ(Form1->Components().size(), std::size(fields));
        // Collects the pointers to catch two fields bound to the same component: the set would
        // then hold fewer than the 40 rows of the table.
        std::set<TComponent*> distinct;
        for (auto& [name, field] : fields) {
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->Name, name);
            EXPECT_EQ(Form1->FindComponent(name), field) << name;
            distinct.insert(field);
        }
        EXPECT_EQ(distinct.size(), 40u);
        Quit();
    });
}

// The form's own list of fields, walked: each is bound to the component of
// its name and class, so a field the lists do not make is named here.
TEST_F(Window, EveryFieldOfTheListIsBoundToAComponentOfItsClass) {
    // Set by the script itself. If the program stops with a message before the script runs, no
    // check inside it would be made and the test would pass with nothing tested; the flag turns
    // that into a failure that shows the message.
    bool ran = false;
    Run([&] {
        ran = true;
// The null check comes first because a missing component and an unset field are both null and
// would compare equal. The dynamic_cast also gives null for a component of the wrong class, so the
// second check covers name and class together.
#define CHECK_FIELD(Class, Name)                                                  \
    EXPECT_NE(Form1->Name, nullptr) << #Name;                                     \
    EXPECT_EQ(dynamic_cast<Class*>(Form1->FindComponent(#Name)), Form1->Name) << #Name;
        VELMORA_FORM1_FIELDS(CHECK_FIELD)
#undef CHECK_FIELD
        Quit();
    });
    ASSERT_TRUE(ran) << (W().messageBoxes.empty() ? "" : W().messageBoxes[0].text);
    EXPECT_TRUE(W().messageBoxes.empty());
}

// Walks the designed table and compares each row with the live control, then walks the live
// controls and looks for names the table lacks. Both directions are needed: the first finds
// controls lost or built wrongly, the second finds controls added elsewhere.
TEST_F(Window, DesignedTableReachesTheControls) {
    Run([] {
        DesignedTable table = DesignedControls();
        // With an empty table the loop below would check nothing and pass.
        ASSERT_GT(table.count, 0u);
        std::set<AnsiString> names;
        for (std::size_t i = 0; i < table.count; ++i) {
            const DesignedControl& row = table.rows[i];
            names.insert(row.name);
            auto* c = dynamic_cast<TControl*>(Form1->FindComponent(row.name));
            ASSERT_NE(c, nullptr) << row.name;
            EXPECT_EQ(c->Name, row.name);
            // A row without a parent name sits directly on the form.
            TWinControl* parent = row.parent ? dynamic_cast<TWinControl*>(Form1->FindComponent(row.parent)) : Form1;
            ASSERT_NE(parent, nullptr) << row.name;
            EXPECT_EQ(c->Parent(), parent) << row.name;
            EXPECT_EQ(c->Bounds().Left, row.left) << row.name;
            EXPECT_EQ(c->Bounds().Top, row.top) << row.name;
            EXPECT_EQ(c->Bounds().Width, row.width) << row.name;
            EXPECT_EQ(c->Bounds().Height, row.height) << row.name;
            EXPECT_EQ(c->TabOrder, row.tab) << row.name;
            EXPECT_EQ(c->Hint, row.hint) << row.name;
            // Edits show the loaded settings; a help button without a caption shows the stock one.
            if (row.kind == ControlKind::Edit) continue;
            if (std::string(row.name) == "BitBtn2")
                EXPECT_EQ(c->Caption(), "ﾍﾙﾌﾟ(&H)");
            else
                EXPECT_EQ(c->Caption(), row.caption) << row.name;

            // Starts false, so a kind that has no case in the switch fails here instead of being
            // passed over.
            bool kindMatches = false;
            switch (row.kind) {
                case ControlKind::BitBtn: kindMatches = dynamic_cast<TBitBtn*>(c) != nullptr; break;
                case ControlKind::Button:
                    // A TBitBtn is also a TButton, so the cast to TButton alone would accept a
                    // bitmap button where the table asks for a plain one.
                    kindMatches = dynamic_cast<TButton*>(c) && !dynamic_cast<TBitBtn*>(c);
                    break;
                case ControlKind::PageControl: kindMatches = dynamic_cast<TPageControl*>(c) != nullptr; break;
                case ControlKind::TabSheet: kindMatches = dynamic_cast<TTabSheet*>(c) != nullptr; break;
                case ControlKind::GroupBox: kindMatches = dynamic_cast<TGroupBox*>(c) != nullptr; break;
                case ControlKind::Edit: kindMatches = dynamic_cast<TEdit*>(c) != nullptr; break;
                case ControlKind::UpDown: kindMatches = dynamic_cast<TUpDown*>(c) != nullptr; break;
                case ControlKind::Label: kindMatches = dynamic_cast<TLabel*>(c) != nullptr; break;
                case ControlKind::RadioButton: kindMatches = dynamic_cast<TRadioButton*>(c) != nullptr; break;
                case ControlKind::CheckBox: kindMatches = dynamic_cast<TCheckBox*>(c) != nullptr; break;
            }
            EXPECT_TRUE(kindMatches) << row.name;
            // The spinner part of a row counts only for spinners. Associate must be the very edit
            // found under the name in the row, since stepping writes its number into that edit.
            if (auto* spin = dynamic_cast<TUpDown*>(c)) {
                EXPECT_EQ(spin->Associate, Form1->FindComponent(row.spinner.associate)) << row.name;
                EXPECT_EQ(spin->Min, row.spinner.min) << row.name;
                EXPECT_EQ(spin->Max, row.spinner.max) << row.name;
                EXPECT_EQ(spin->Wrap, row.spinner.wrap) << row.name;
            }
        }
        // No control the table does not name.
        for (TComponent* component : Form1->Components()) {
            if (dynamic_cast<TControl*>(component)) {
                EXPECT_EQ(names.count(component->Name), 1u) << component->Name;
            }
        }
        // Spelled out here and not taken from the table. The loop compares the controls with the
        // table, so a caption wrong in the table itself would pass there.
        EXPECT_EQ(Form1->BitBtn1->Caption(), "設定終了");
        EXPECT_EQ(Form1->BitBtn3->Caption(), "ソフトの終了");
        EXPECT_EQ(Form1->BitBtn4->Caption(), "ｽﾀｰﾄｱｯﾌﾟに登録");
        EXPECT_TRUE(Form1->BitBtn1->Default());
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet1);
        Quit();
    });
}

// A control object exists from the start, but its native peer is made with the page it sits on.
// Code that needs a peer must therefore show the page first or ask for a handle, as the end of
// this test does.
TEST_F(Window, PagesGetTheirNativeControlsWhenFirstShown) {
    Run([] {
        // Shown: the lower row, the tabs and page 1 are made; pages 2 and 3
        // wait, themselves and their controls.
        for (TControl* c : {static_cast<TControl*>(Form1->BitBtn1), static_cast<TControl*>(Form1->PageControl1),
                            static_cast<TControl*>(Form1->TabSheet1), static_cast<TControl*>(Form1->hour),
                            static_cast<TControl*>(Form1->UpDown3), static_cast<TControl*>(Form1->Label1),
                            static_cast<TControl*>(Form1->RadioButton4)})
            EXPECT_NE(c->Peer(), nullptr) << c->Name;
        // Controls on both hidden pages, and the pages themselves. Labels and buttons wait in the
        // same way.
        for (TControl* c : {static_cast<TControl*>(Form1->TabSheet2), static_cast<TControl*>(Form1->TabSheet3),
                            static_cast<TControl*>(Form1->GroupBox1), static_cast<TControl*>(Form1->CheckBox1),
                            static_cast<TControl*>(Form1->BitBtn5), static_cast<TControl*>(Form1->Label5),
                            static_cast<TControl*>(Form1->Button2)})
            EXPECT_EQ(c->Peer(), nullptr) << c->Name;

        // The user picks page 2: it and its controls are made, and only they.
        Form1->PageControl1->UserSelectPage(1);
        // Fatal, because the checks that follow mean nothing if picking the page made no native
        // page.
        ASSERT_NE(Form1->TabSheet2->Peer(), nullptr);
        EXPECT_NE(Form1->CheckBox1->Peer(), nullptr);
        EXPECT_NE(Form1->GroupBox1->Peer(), nullptr);
        EXPECT_NE(Form1->BitBtn5->Peer(), nullptr);
        EXPECT_EQ(Form1->TabSheet3->Peer(), nullptr);
        EXPECT_EQ(Form1->Label5->Peer(), nullptr);
        EXPECT_TRUE(Form1->TabSheet2->Visible());

        // Back on page 1 nothing is made again or lost.
        Form1->PageControl1->UserSelectPage(0);
        // Peers of a page once shown stay when the user leaves it, so going back and forth does
        // not build them again.
        EXPECT_NE(Form1->CheckBox1->Peer(), nullptr);
        EXPECT_EQ(Form1->Label5->Peer(), nullptr);

        // A handle asked for on a page not shown yet is there at once.
        EXPECT_NE(Form1->Button1->Handle(), 0u);
        // Asking one button for its handle makes the native controls of its whole page, the title
        // label included, while the page itself stays hidden.
        EXPECT_NE(Form1->Label5->Peer(), nullptr);
        EXPECT_FALSE(Form1->TabSheet3->Visible());
        Quit();
    });
}

// The state before anything is armed. The status line still shows its designed placeholder, the
// re-set item is greyed because there is nothing to re-set, and quitting is possible.
TEST_F(Window, FormMenuAndTimer) {
    Run([] {
        EXPECT_EQ(Form1->Caption(), "Velmora");
        EXPECT_EQ(Form1->ClientWidth, 399);
        EXPECT_EQ(Form1->ClientHeight, 214);
        EXPECT_FALSE(Form1->SystemMenu);

        struct Item { TMenuItem* item; const char* caption; bool enabled; } items[] = {
            {Form1->PutTime, "残りｘ分", false},
            {Form1->N1, "-", true},
            {Form1->reset, "再設定", false},
            {Form1->Exit1, "終了する", true},
        };
        // Fatal, since the loop indexes four items. The loop then compares pointers, so the order
        // of the menu is checked along with the captions.
        ASSERT_EQ(Form1->PopupMenu1->Items.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Form1->PopupMenu1->Items[i], items[i].item) << i;
            EXPECT_EQ(items[i].item->Caption, items[i].caption) << i;
            EXPECT_EQ(items[i].item->Enabled, items[i].enabled) << i;
        }
        EXPECT_TRUE(Form1->N1->IsSeparator());

        EXPECT_FALSE(Form1->Timer1->Enabled());
        // One tick a second once armed, which is why the tests move the clock on by 1000 ms to get
        // a single tick.
        EXPECT_EQ(Form1->Timer1->Interval(), 1000u);
        Quit();
    });
}

TEST_F(Window, OnlyTheTitleHasItsOwnFont) {
    Run([] {
        const TFont& title = Form1->Label5->Font();
        EXPECT_TRUE(Form1->Label5->HasOwnFont());
        // A negative Height gives the size of the characters themselves, without the extra line
        // spacing. The title is 24 high, twice the 12 of the other controls.
        EXPECT_EQ(title.Height, -24);
        EXPECT_TRUE(title.Bold);
        // Colours keep red in the lowest byte, so 0x0000FF is pure red, not blue.
        EXPECT_EQ(title.Color, 0x0000FFu);
        // Starts with the form itself, as it is a control but not one of its own components. It is
        // the source of the font the others show.
        std::vector<TControl*> others{Form1};
        for (TComponent* component : Form1->Components())
            if (auto* c = dynamic_cast<TControl*>(component); c && c != Form1->Label5) others.push_back(c);
        for (TControl* c : others) {
            const TFont& f = c->Font();
            // Two separate facts: the control has no font of its own, and the font it reports is
            // still the form's, so the inherited values are found through the parent.
            EXPECT_FALSE(c->HasOwnFont()) << c->Name;
            EXPECT_EQ(f.Name, "ＭＳ Ｐゴシック") << c->Name;
            EXPECT_EQ(f.Height, -12) << c->Name;
            // SHIFTJIS_CHARSET, the Japanese character set. A font with another charset could show
            // the captions as wrong characters.
            EXPECT_EQ(f.Charset, 128) << c->Name;
            EXPECT_FALSE(f.Bold) << c->Name;
        }
        Quit();
    });
}

// A face wider than the designed one: each byte of a text takes a third
// of the font's height and a pixel more, and a line its height and two.
bool WideFace(const TControl& c, const AnsiString& text, int& width, int& height) {
    int pixels = -c.Font().Height;
    width = static_cast<int>(text.size()) * (pixels / 3 + 1);
    height = pixels + 2;
    return true;
}

TEST_F(Window, LabelsGrowToTheirTextFromTheirDesignedPlace) {
    // Installed before Run, so that it is already in use when the first labels get their native
    // controls and are measured.
    W().measureText = WideFace;
    Run([] {
        // Every label where the system shows it: page 3's once it is made.
        EXPECT_EQ(Form1->Label6->Bounds().Width, 53) << "not measured before its page is shown";
        // Showing page 3 makes its labels' native controls, and only then are they measured. Until
        // now Label6 has kept its designed width of 53, which is no multiple of the 5 pixels this
        // face gives a byte.
        Form1->PageControl1->UserSelectPage(2);
        DesignedTable table = DesignedControls();
        int labels = 0;
        for (std::size_t i = 0; i < table.count; ++i) {
            const DesignedControl& row = table.rows[i];
            if (row.kind != ControlKind::Label) continue;
            ++labels;
            auto* label = dynamic_cast<TLabel*>(Form1->FindComponent(row.name));
            ASSERT_NE(label, nullptr) << row.name;
            EXPECT_TRUE(label->AutoSize()) << row.name;
            int width = 0, height = 0;
            // The expected size comes from the same measuring function and the caption in the
            // table, so it holds for a label of any length. Left and top must stay as designed: a
            // label grows to the right and down.
            WideFace(*label, row.caption, width, height);
            const TBounds& b = label->Bounds();
            EXPECT_EQ(b.Left, row.left) << row.name;
            EXPECT_EQ(b.Top, row.top) << row.name;
            EXPECT_EQ(b.Width, width) << row.name;
            EXPECT_EQ(b.Height, height) << row.name;
        }
        // Guards the loop: if rows were no longer marked as labels they would be skipped without a
        // word, and the checks above would cover fewer of them.
        EXPECT_EQ(labels, 7);
        // Nothing but the labels took a size of its own.
        EXPECT_EQ(Form1->Button1->Bounds().Left, 56);
        // The button's caption is measured by no one, so it keeps the width from the table even
        // with the wider face.
        EXPECT_EQ(Form1->Button1->Bounds().Width, 313);

        TLabel* label = Form1->Label6;
        // The steps act on one label in order and each builds on the one before, so they cannot be
        // moved around. "Web" takes 3 * 5 = 15 pixels, then 3 * 9 = 27 in the larger font;
        // "Homepage" is held at 53 while the size is fixed and becomes 8 * 9 = 72 when sizing is
        // switched on again.
        const struct {
            const char* step;
            std::function<void()> act;
            int width, height;
        } steps[] = {
            {"a new caption", [label] { label->SetCaption("Web"); }, 15, 14},
            {"an empty one keeps a space's room", [label] { label->SetCaption(""); }, 5, 14},
            {"a font of its own", [label] { TFont big; big.Height = -24; label->SetFont(big); label->SetCaption("Web"); }, 27, 26},
            {"a fixed size stays", [label] { label->SetAutoSize(false); label->SetBounds(0, 98, 53, 12); label->SetCaption("Homepage"); }, 53, 12},
            {"sized again when let", [label] { label->SetAutoSize(true); }, 72, 26},
        };
        for (const auto& s : steps) {
            s.act();
            // The corner stays at 0, 98 through all the steps. The fixed-size step passes the same
            // corner to SetBounds, so it holds there as well.
            EXPECT_EQ(label->Bounds().Left, 0) << s.step;
            EXPECT_EQ(label->Bounds().Top, 98) << s.step;
            EXPECT_EQ(label->Bounds().Width, s.width) << s.step;
            EXPECT_EQ(label->Bounds().Height, s.height) << s.step;
        }
        Quit();
    });
}

TEST_F(Window, HintRuleTable) {
    // Checks the hint a control ends up showing, not the one written on it. The edits, spinners
    // and labels of a setting answer with the same text as its group box, while the option buttons
    // and the pages show nothing.
    Run([] {
        const AnsiString clockHint = "指定した時間にwindowsを終了します";
        const AnsiString countdownHint = "指定した時間が経過すれば、windowsを終了します";
        const AnsiString modeHint = "ここで設定した方で動作させます";
        struct Case { TControl* control; AnsiString hint; } cases[] = {
            {Form1->BitBtn1, "設定を保存し、実行します。"},
            {Form1->BitBtn3, "このソフトを終了します。Windowsは終了されません"},
            {Form1->BitBtn2, "ヘルプを表示します"},
            {Form1->GroupBox2, clockHint},
            {Form1->GroupBox3, countdownHint},
            {Form1->GroupBox4, modeHint},
            {Form1->hour, clockHint},
            {Form1->minute, clockHint},
            {Form1->UpDown1, clockHint},
            {Form1->UpDown2, clockHint},
            {Form1->Label1, clockHint},
            {Form1->ExitTimer, countdownHint},
            {Form1->UpDown3, countdownHint},
            {Form1->RadioButton3, modeHint},
            {Form1->RadioButton4, modeHint},
            {Form1->RadioButton1, ""},
            {Form1->RadioButton2, ""},
            {Form1->CheckBox1, ""},
            {Form1->BitBtn4, ""},
            {Form1->Button1, ""},
            {Form1->PageControl1, ""},
            {Form1->TabSheet1, ""},
            {Form1, ""},
        };
        for (auto& c : cases) {
            EXPECT_EQ(c.control->EffectiveHint(), c.hint) << c.control->Name;
            // Whether a hint is shown has to follow from there being a text: an empty one must not
            // bring up an empty hint window.
            EXPECT_EQ(c.control->EffectiveShowHint(), !c.hint.empty()) << c.control->Name;
        }
        Quit();
    });
}

// ---- Radio groups and the enable rules ----

TEST_F(Window, ModeRadiosRunTheirRuleAndChangeNothingElse) {
    Run([] {
        ExpectClockRule("at start");
        // The baseline of the whole test, with clock mode chosen. Later snapshots are compared
        // with this one, so coming back to clock mode must leave no trace at all.
        auto s0 = Snapshot();
        sim::Click(Form1->RadioButton4);
        EXPECT_TRUE(Form1->RadioButton4->Checked());
        EXPECT_FALSE(Form1->RadioButton3->Checked());
        ExpectCountdownRule("RadioButton4");
        // The six controls of the rule and the two radio buttons, eight names in all. The sets
        // must be equal, so a ninth change fails as surely as a missing one.
        std::set<AnsiString> expected = RuleControls();
        expected.insert({"RadioButton3", "RadioButton4"});
        EXPECT_EQ(Changed(s0, Snapshot()), expected);

        sim::Click(Form1->RadioButton3);
        EXPECT_TRUE(Form1->RadioButton3->Checked());
        EXPECT_FALSE(Form1->RadioButton4->Checked());
        ExpectClockRule("RadioButton3");
        // The round trip from clock to countdown and back restores each control to its first
        // state.
        EXPECT_TRUE(Changed(s0, Snapshot()).empty());

        // Clicking the checked one again changes nothing.
        sim::Click(Form1->RadioButton3);
        EXPECT_TRUE(Changed(s0, Snapshot()).empty());
        Quit();
    });
}

TEST_F(Window, OptionRadiosAreAGroupOfTheirOwn) {
    Run([] {
        auto s0 = Snapshot();
        sim::Click(Form1->RadioButton2);
        EXPECT_TRUE(Form1->RadioButton2->Checked());
        EXPECT_FALSE(Form1->RadioButton1->Checked());
        // Choosing an option touches the two option buttons and nothing else; in particular it
        // runs no enable rule.
        EXPECT_EQ(Changed(s0, Snapshot()), (std::set<AnsiString>{"RadioButton1", "RadioButton2"}));

        // Taken while RadioButton2 is chosen, so that after the two clicks below both groups
        // differ from it. The expected set is the six rule controls and all four radio buttons,
        // ten names.
        auto s1 = Snapshot();
        sim::Click(Form1->RadioButton4);
        EXPECT_TRUE(Form1->RadioButton2->Checked());  // the other group does not touch this one
        sim::Click(Form1->RadioButton1);
        EXPECT_TRUE(Form1->RadioButton4->Checked());
        EXPECT_FALSE(Form1->RadioButton3->Checked());
        std::set<AnsiString> expected = RuleControls();
        expected.insert({"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"});
        EXPECT_EQ(Changed(s1, Snapshot()), expected);
        Quit();
    });
}

// Calls the handlers directly, with no click, so the enable rules are seen apart from the radio
// buttons' own change of state.
TEST_F(Window, EnableRulesChangeExactlyTheirSixControls) {
    Run([] {
        auto clock = Snapshot();
        Form1->RadioButton4Click(Form1);
        auto countdown = Snapshot();
        EXPECT_EQ(Changed(clock, countdown), RuleControls());
        ExpectCountdownRule("countdown rule");
        EXPECT_TRUE(Form1->RadioButton3->Checked());  // the rule leaves the buttons alone

        // Running a rule twice in a row must have no further effect, since a handler can run when
        // its mode is already on.
        Form1->RadioButton4Click(Form1);
        EXPECT_TRUE(Changed(countdown, Snapshot()).empty());

        // The clock rule undoes the countdown rule completely: the snapshot is the first one
        // again.
        Form1->RadioButton3Click(Form1);
        EXPECT_EQ(Changed(countdown, Snapshot()), RuleControls());
        EXPECT_TRUE(Changed(clock, Snapshot()).empty());
        Quit();
    });
}

// ---- Equal writes ----

TEST_F(Window, EqualWritesPushNothingToTheNativeControl) {
    Run([] {
        TEdit* hour = Form1->hour;
        ASSERT_EQ(hour->Text(), "23");
        // PushCount tells how often a property has been sent to the native control. Building the
        // window may have pushed some already, so the tests note the count and look at the
        // difference.
        int texts = sim::PushCount(hour, Prop::Text);
        hour->SetText("23");
        EXPECT_EQ(sim::PushCount(hour, Prop::Text), texts);
        hour->SetText("7");
        EXPECT_EQ(sim::PushCount(hour, Prop::Text), texts + 1);
        hour->SetText("7");
        EXPECT_EQ(sim::PushCount(hour, Prop::Text), texts + 1);
        // What the user typed is already on screen.
        sim::Type(hour, "8");
        EXPECT_EQ(hour->Text(), "8");
        EXPECT_EQ(sim::PushCount(hour, Prop::Text), texts + 1);

        int enables = sim::PushCount(hour, Prop::Enabled);
        hour->SetEnabled(true);
        EXPECT_EQ(sim::PushCount(hour, Prop::Enabled), enables);

        int labels = sim::PushCount(Form1->Label1, Prop::Text);
        // Writes the caption back to itself, which must count as equal whatever the caption is.
        Form1->Label1->SetCaption(Form1->Label1->Caption());
        EXPECT_EQ(sim::PushCount(Form1->Label1, Prop::Text), labels);

        int clicks = 0;
        // Wraps the form's own handler and does not replace it, so the enable rule would still run
        // on a click. The button is already checked, and setting it again must neither push a
        // value nor raise a click.
        auto previous = Form1->RadioButton3->OnClick;
        Form1->RadioButton3->OnClick = [&](TObject* s) {
            ++clicks;
            previous(s);
        };
        int checks = sim::PushCount(Form1->RadioButton3, Prop::Checked);
        Form1->RadioButton3->SetChecked(true);
        EXPECT_EQ(sim::PushCount(Form1->RadioButton3, Prop::Checked), checks);
        EXPECT_EQ(clicks, 0);

        int pages = sim::PushCount(Form1->PageControl1, Prop::ActivePage);
        // TabSheet1 is the page shown at the start, so this is the equal write and the call for
        // TabSheet2 below the real one.
        Form1->PageControl1->SetActivePage(Form1->TabSheet1);
        EXPECT_EQ(sim::PushCount(Form1->PageControl1, Prop::ActivePage), pages);
        // Needed by the check box test below as well: switching to page 2 makes that page's native
        // controls, and without a peer there would be nothing to push to.
        Form1->PageControl1->SetActivePage(Form1->TabSheet2);
        EXPECT_EQ(sim::PushCount(Form1->PageControl1, Prop::ActivePage), pages + 1);

        // On the page just shown, so it has its native control now.
        ASSERT_NE(Form1->CheckBox1->Peer(), nullptr);
        int boxChecks = sim::PushCount(Form1->CheckBox1, Prop::Checked);
        Form1->CheckBox1->SetChecked(false);
        EXPECT_EQ(sim::PushCount(Form1->CheckBox1, Prop::Checked), boxChecks);
        Form1->CheckBox1->SetChecked(true);
        EXPECT_EQ(sim::PushCount(Form1->CheckBox1, Prop::Checked), boxChecks + 1);

        int positions = sim::PushCount(Form1->UpDown1, Prop::Position);
        Form1->UpDown1->SetPosition(Form1->UpDown1->Position());
        EXPECT_EQ(sim::PushCount(Form1->UpDown1, Prop::Position), positions);
        Quit();
    });
}

// On the clock of this test the timer starts at 0 and ticks at 1000 and 2000 despite the equal
// writes at 600 and 1500. If an equal write restarted it, the first tick would come at 1600.
TEST_F(Window, EqualTimerWritesDoNotRestartIt) {
    Run([] {
        int ticks = 0;
        // Takes the place of the program's own tick handler, so that the ticks counted here do no
        // work on the form.
        Form1->Timer1->OnTimer = [&](TObject*) { ++ticks; };
        Form1->Timer1->SetEnabled(true);
        sim::Advance(600);
        Form1->Timer1->SetInterval(1000);
        Form1->Timer1->SetEnabled(true);
        sim::Advance(400);
        EXPECT_EQ(ticks, 1);  // due 1000 ms after it was switched on
        sim::Advance(500);
        Form1->Timer1->SetInterval(1000);
        sim::Advance(500);
        EXPECT_EQ(ticks, 2);
        // A different interval does restart it.
        sim::Advance(300);
        // Set at 2300, so the next tick is due at 3299. The old schedule would have ticked at
        // 3000; none at 3298 shows it was dropped, and the one a millisecond later shows the new
        // interval counts from the change.
        Form1->Timer1->SetInterval(999);
        sim::Advance(998);
        EXPECT_EQ(ticks, 2);
        sim::Advance(1);
        EXPECT_EQ(ticks, 3);
        Form1->Timer1->SetEnabled(false);
        Quit();
    });
}

TEST_F(Window, ATimerMadeEnabledRunsFromItsCreation) {
    Run([] {
        int ticks = 0;
        // Nobody switches this timer on or sets its interval: it is enabled when made, with an
        // interval of 1000, and counts from that moment, so 999 ms give no tick and one more gives
        // the first.
        auto* timer = new TTimer(Form1);
        timer->OnTimer = [&](TObject*) { ++ticks; };
        sim::Advance(999);
        EXPECT_EQ(ticks, 0);
        sim::Advance(1);
        EXPECT_EQ(ticks, 1);
        // Deleted while its owner Form1 lives on. The two seconds after it would have brought two
        // more ticks, so a timer still registered with the clock would show in the count.
        delete timer;
        sim::Advance(2000);
        EXPECT_EQ(ticks, 1);
        Quit();
    });
}

// ---- Spinners ----

TEST_F(Window, SpinnerLimitsTable) {
    // Spinners and edits are named by pointers to members because each case runs with a new form.
    // The hour and the minute wrap round at both ends, while the countdown stops at its limits, 1
    // and 9999.
    struct Case {
        const char* name;
        TUpDown* TForm1::*spinner;
        TEdit* TForm1::*edit;
        const char* from;
        int delta;
        const char* to;
    } cases[] = {
        {"hour wraps up", &TForm1::UpDown1, &TForm1::hour, "23", +1, "0"},
        {"hour wraps down", &TForm1::UpDown1, &TForm1::hour, "0", -1, "23"},
        {"hour steps", &TForm1::UpDown1, &TForm1::hour, "15", +1, "16"},
        {"minute wraps up", &TForm1::UpDown2, &TForm1::minute, "59", +1, "0"},
        {"minute wraps down", &TForm1::UpDown2, &TForm1::minute, "0", -1, "59"},
        {"minute steps", &TForm1::UpDown2, &TForm1::minute, "30", -1, "29"},
        {"countdown stops at the top", &TForm1::UpDown3, &TForm1::ExitTimer, "9999", +1, "9999"},
        {"countdown stops at 1", &TForm1::UpDown3, &TForm1::ExitTimer, "1", -1, "1"},
        {"countdown without separators", &TForm1::UpDown3, &TForm1::ExitTimer, "999", +1, "1000"},
    };
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            sim::Click(Form1->RadioButton4);  // all three edits take typing where needed
            TEdit* edit = Form1->*c.edit;
            // Writes the text without going through the spinner, so the step has to take its
            // starting number from what the edit shows.
            edit->SetText(c.from);
            sim::Spin(Form1->*c.spinner, c.delta);
            EXPECT_EQ(edit->Text(), c.to) << c.name;
            // The edit and the spinner's own position must agree after the step. At a limit
            // without wrapping, both stay where they were.
            EXPECT_EQ(IntToStr((Form1->*c.spinner)->Position()), c.to) << c.name;
            Quit();
        });
    }
}

TEST_F(Window, SteppedCountdownOf1000Arms) {
    Run([] {
        sim::Click(Form1->RadioButton4);
        // A step from 999 crosses into four digits, where a spinner can put in a thousands
        // separator. "1,000" would not read back as a number, so arming without a message and
        // exitMinutes() of 1000 prove that the text is plain digits.
        sim::Type(Form1->ExitTimer, "999");
        sim::Spin(Form1->UpDown3, +1);
        EXPECT_EQ(Form1->ExitTimer->Text(), "1000");
        Arm();
        EXPECT_TRUE(W().messageBoxes.empty());
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_EQ(Form1->exitMinutes(), 1000);
        Quit();
    });
}

// A step starts from the number in the edit if it is within the spinner's range, otherwise from
// the spinner's last position. Each step below depends on the one before: the hour goes 15 to 16,
// then from unusable texts to 17, 16, 17 and 18.
TEST_F(Window, StepsStartFromTheShownNumberOrTheLastPosition) {
    Run([] {
        sim::Type(Form1->hour, "15");
        sim::Spin(Form1->UpDown1, +1);
        EXPECT_EQ(Form1->hour->Text(), "16");

        // Out of range: kept as typed until stepped, then from where the spinner stood.
        sim::Type(Form1->hour, "30");
        // The minute's spinner has no business with the hour's edit, so the 30 stays as typed
        // until the hour's own spinner moves.
        sim::Spin(Form1->UpDown2, +1);
        EXPECT_EQ(Form1->hour->Text(), "30");
        sim::Spin(Form1->UpDown1, +1);
        EXPECT_EQ(Form1->hour->Text(), "17");

        sim::Type(Form1->hour, "abc");
        sim::Spin(Form1->UpDown1, -1);
        EXPECT_EQ(Form1->hour->Text(), "16");

        sim::Type(Form1->hour, "");
        sim::Spin(Form1->UpDown1, +1);
        EXPECT_EQ(Form1->hour->Text(), "17");

        // Below the range, so the step goes from the last position, 17, to 18. Counting from the
        // typed -1 would give 0.
        sim::Type(Form1->hour, "-1");
        sim::Spin(Form1->UpDown1, +1);
        EXPECT_EQ(Form1->hour->Text(), "18");
        Quit();
    });
}

// Arming reads the edit's text, not the spinner's position, and puts no limit on the hour: 30 is
// taken over unchanged and the edit is not corrected.
TEST_F(Window, OutOfRangeTextIsArmedAsTyped) {
    Run([] {
        sim::Type(Form1->hour, "30");
        Arm();
        EXPECT_EQ(Form1->hour->Text(), "30");
        EXPECT_EQ(Form1->exitHour(), 30);
        Quit();
    });
}

// Greying an edit does not lock its spinner. The countdown steps from 30 to 31 in clock mode, and
// the hour wraps from 23 to 0 in countdown mode.
TEST_F(Window, GreyedEditsStillStep) {
    Run([] {
        ASSERT_FALSE(Form1->ExitTimer->Enabled());
        sim::Spin(Form1->UpDown3, +1);
        EXPECT_EQ(Form1->ExitTimer->Text(), "31");

        sim::Click(Form1->RadioButton4);
        ASSERT_FALSE(Form1->hour->Enabled());
        sim::Spin(Form1->UpDown1, +1);
        EXPECT_EQ(Form1->hour->Text(), "0");
        Arm();
        // Arming takes over the values of both modes, so the hour stepped while greyed is stored
        // too, although the countdown is what runs.
        EXPECT_EQ(Form1->exitHour(), 0);
        EXPECT_EQ(Form1->exitMinutes(), 31);
        Quit();
    });
}

// ---- Lower buttons ----

TEST_F(Window, EnterInAnEditPressesTheDefaultButton) {
    Run([] {
        sim::Type(Form1->hour, "5");
        // BitBtn1 is the default button, so Enter in an edit arms with the number just typed: the
        // window hides, the timer runs and the program stays alive.
        sim::PressEnter(Form1->hour);
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_FALSE(Form1->Visible());
        EXPECT_EQ(Form1->exitHour(), 5);
        EXPECT_FALSE(Application->Terminated());
        Quit();
    });
}

TEST_F(Window, EnterOnAFocusedButtonPressesThatButton) {
    // Both flags start with the values that would fail below, so a script that never reached the
    // assignments cannot pass. They are read inside the run, before the program is torn down.
    bool terminated = false, armed = true;
    int code = Run([&] {
        // The focused button takes Enter ahead of the default one. Here it quits the program; if
        // the default button were pressed instead, the timer would be running.
        sim::PressEnter(Form1->BitBtn3);
        terminated = Application->Terminated();
        armed = Form1->Timer1->Enabled();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(terminated);
    EXPECT_FALSE(armed);
    EXPECT_TRUE(W().messageBoxes.empty());
}

TEST_F(Window, AltHPressesHelp) {
    Run([] {
        // The letter comes from the "&H" in the help button's caption. Both cases of it must work,
        // since the shortcut names a key and not a character.
        EXPECT_TRUE(sim::PressAlt('H'));
        EXPECT_EQ(W().helpCalls.size(), 1u);
        EXPECT_TRUE(sim::PressAlt('h'));
        EXPECT_EQ(W().helpCalls.size(), 2u);
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_FALSE(Application->Terminated());
        Quit();
    });
}

TEST_F(Window, QuitEndsAtOnceWithoutQuestionOrShutdown) {
    bool terminated = false;
    int code = Run([&] {
        // The quit button ends the run by itself, so no Quit() follows. Neither a question nor a
        // request to shut the system down may come from it.
        sim::Click(Form1->BitBtn3);
        terminated = Application->Terminated();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(W().messageBoxes.empty());
    EXPECT_TRUE(W().shutdownRequests.empty());
}

// ---- Help and the address buttons ----

TEST_F(Window, HelpByFullPathWithThePageAsFallback) {
    // The help file is looked for beside the program under a fixed name, so a renamed program
    // still finds Velmora.HLP. In the Japanese folder the first character, ソ, is 83 5C, and its
    // second byte looks like a backslash to a byte search: splitting the path there would give a
    // wrong folder.
    struct Case { const char* exe; const char* folder; bool helpAvailable; } cases[] = {
        {"C:\\Program Files\\Velmora\\Velmora.exe", "C:\\Program Files\\Velmora\\", false},
        {"C:\\Program Files\\Velmora\\Velmora.exe", "C:\\Program Files\\Velmora\\", true},
        {"C:\\ソフト\\renamed.exe", "C:\\ソフト\\", false},
        {"C:\\ソフト\\renamed.exe", "C:\\ソフト\\", true},
    };
    for (auto& c : cases) {
        sim::Reset();
        // Path, help and folder are set up before Run, because the program must find them in place
        // when it starts.
        W().exePath = c.exe;
        W().helpAvailable = c.helpAvailable;
        sim::MakeDirectory(c.folder);
        Run([] {
            sim::Click(Form1->BitBtn2);
            Quit();
        });
        const AnsiString folder = c.folder;
        // The help file is asked for first in all the cases, with its full path. Only when that
        // fails does the page of the same folder go to the shell, so with help available no shell
        // call may follow.
        ASSERT_EQ(W().helpCalls.size(), 1u) << c.exe;
        EXPECT_EQ(W().helpCalls[0].file, folder + "Velmora.HLP") << c.exe;
        EXPECT_EQ(W().helpCalls[0].command, win::HELP_CONTENTS) << c.exe;
        EXPECT_EQ(W().helpCalls[0].data, 0u) << c.exe;
        if (c.helpAvailable) {
            EXPECT_TRUE(W().shellCalls.empty()) << c.exe;
        } else {
            ASSERT_EQ(W().shellCalls.size(), 1u) << c.exe;
            EXPECT_EQ(W().shellCalls[0].address, folder + "Velmora.html") << c.exe;
            EXPECT_EQ(W().shellCalls[0].show, win::SW_SHOWNORMAL) << c.exe;
        }
        EXPECT_TRUE(W().messageBoxes.empty()) << c.exe;
    }
}

TEST_F(Window, AddressButtonsOpenTheirCaptions) {
    Run([] {
        EXPECT_EQ(Form1->Button1->Caption(), about::Homepage);
        EXPECT_EQ(Form1->Button2->Caption(), about::MailAddress);
        // The two buttons are on the third page, index 2, and the user can click them only when it
        // is shown.
        sim::SelectPage(Form1->PageControl1, 2);
        sim::Click(Form1->Button1);
        sim::Click(Form1->Button2);
        Quit();
    });
    ASSERT_EQ(W().shellCalls.size(), 2u);
    EXPECT_EQ(W().shellCalls[0].address, about::Homepage);
    EXPECT_EQ(W().shellCalls[0].show, win::SW_SHOWNORMAL);
    // The caption shows the bare address; the "mailto:" is added when the button is pressed, and
    // makes the system open a mail program.
    EXPECT_EQ(W().shellCalls[1].address, AnsiString("mailto:") + about::MailAddress);
    EXPECT_EQ(W().shellCalls[1].show, win::SW_SHOWNORMAL);
}

// When the system cannot open the page or an address, a box names it and
// gives the system's reason; nothing else changes.
TEST_F(Window, WhatCannotBeOpenedIsToldWithTheReason) {
    struct Case {
        const char* name;
        // A function and not a pointer, because the form exists only while the program runs; the
        // button is looked up at the moment of the click. The first lambda names its return type
        // because BitBtn2 is a TBitBtn and its own type would not fit the function pointer.
        TButton* (*button)();
        AnsiString opened, told;
    } cases[] = {
        {"help page", []() -> TButton* { return Form1->BitBtn2; }, "C:\\Program Files\\Velmora\\Velmora.html", "ヘルプを開けませんでした。"},
        {"homepage", [] { return Form1->Button1; }, about::Homepage, "アドレスを開けませんでした。"},
        {"mail", [] { return Form1->Button2; }, AnsiString("mailto:") + about::MailAddress, "アドレスを開けませんでした。"},
    };
    for (auto& c : cases) {
        sim::Reset();
        // Reset leaves the help file unavailable, so the help case also goes on to the shell, and
        // all three cases fail in the same place.
        W().shellSucceeds = false;
        W().shellFailure = "アプリケーションが関連付けられていません。";
        bool shown = false;
        Run([&] {
            // Needed for the address buttons. The help button is in the lower row, outside the
            // pages, so it can be clicked whichever page is shown.
            sim::SelectPage(Form1->PageControl1, 2);
            sim::Click(c.button());
            // Read before Quit() changes it: after the message the window is still open and
            // nothing has been armed.
            shown = Form1->Visible() && !Form1->Timer1->Enabled();
            Quit();
        });
        ASSERT_EQ(W().shellCalls.size(), 1u) << c.name;
        EXPECT_EQ(W().shellCalls[0].address, c.opened) << c.name;
        ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
        // Three lines: what could not be done, the full address or path that was tried, and the
        // system's own reason.
        EXPECT_EQ(LastBox().text, c.told + "\n" + c.opened + "\nアプリケーションが関連付けられていません。") << c.name;
        EXPECT_EQ(LastBox().caption, "Velmora") << c.name;
        EXPECT_EQ(LastBox().flags, win::MB_OK | win::MB_ICONWARNING | win::MB_TOPMOST) << c.name;
        EXPECT_TRUE(shown) << c.name;
    }
}

// Where the system answers only later (the desktop's opener found nothing
// for the address a moment after it started), the box comes then; an
// answer after the program has ended tells nothing.
TEST_F(Window, ALateFailureToOpenIsToldWhenItComes) {
    // With answers held back, a request neither succeeds nor fails when it is made. The program
    // has to go on without an answer and deal with it when it comes.
    W().holdShellAnswers = true;
    W().shellSucceeds = false;
    W().shellFailure = "これを開くプログラムが見つかりません。";
    Run([] {
        sim::SelectPage(Form1->PageControl1, 2);
        sim::Click(Form1->Button1);
        EXPECT_TRUE(W().messageBoxes.empty());
        EXPECT_TRUE(sim::AnswerHeldRequest());
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_EQ(LastBox().text, AnsiString("アドレスを開けませんでした。\n") + about::Homepage +
                                      "\nこれを開くプログラムが見つかりません。");
        // This second request is left unanswered on purpose: the program ends with it still open.
        sim::Click(Form1->Button2);
        Quit();
    });
    // An answer was still waiting, as the true result shows, but the program that asked has ended.
    // The count stays at the one box from the first request.
    EXPECT_TRUE(sim::AnswerHeldRequest());
    EXPECT_EQ(W().messageBoxes.size(), 1u);
}

// The texts that name the system name the one the program runs on, and
// nothing else in them changes.
TEST_F(Window, TheSystemsNameReachesTheTextsThatNameIt) {
    for (const char* name : {"Windows", "PC"}) {
        sim::Reset();
        W().systemName = name;
        // Lets the shutdown fail, so that the failure message, which also names the system, is
        // reached after the question.
        W().shutdownSucceeds = false;
        W().shutdownFailure = "拒否されました";
        const AnsiString n = name;
        // Some texts write the name in small letters. On Windows those keep "windows", while
        // another name is put in as it stands, so "PC" does not become "pc".
        const AnsiString lower = n == "Windows" ? "windows" : n;
        Run([&] {
            EXPECT_EQ(Form1->RadioButton1->Caption(), n + "を終了するとき、いったん質問する");
            EXPECT_EQ(Form1->RadioButton2->Caption(), "何も質問せずに" + n + "を終了する");
            EXPECT_EQ(Form1->BitBtn3->Hint, "このソフトを終了します。" + n + "は終了されません");
            EXPECT_EQ(Form1->GroupBox2->Hint, "指定した時間に" + lower + "を終了します");
            EXPECT_EQ(Form1->GroupBox3->Hint, "指定した時間が経過すれば、" + lower + "を終了します");
            // The clock and the typed time are both 10:00, so the first tick after arming fires.
            sim::SetLocalTime(10, 0, 0);
            sim::Click(Form1->RadioButton3);
            sim::Type(Form1->hour, "10");
            sim::Type(Form1->minute, "0");
            // Answers are used in the order of the boxes: yes to the question, then OK to the
            // message that the shutdown failed.
            W().answers.push_back(win::IDYES);
            W().answers.push_back(win::IDOK);
            Arm();
            sim::Advance(1000);
            Quit();
        });
        ASSERT_EQ(W().messageBoxes.size(), 2u) << name;
        EXPECT_EQ(W().messageBoxes[0].text, n + "を終了します\nよろしいですか？");
        EXPECT_EQ(W().messageBoxes[1].text, n + "を終了できませんでした。\n拒否されました");
    }
}

TEST(SystemWords, OnlyTheWordItselfIsReplaced) {
    // The texts are searched by characters, not bytes, and only "Windows" and "windows" are
    // replaced. A shorter word or all capitals stay as they are, and the lone lead byte 83 checks
    // that the search does not read past the end of a text. When the system is called Windows,
    // each text comes back unchanged.
    struct Case {
        const char* text;
        const char* forPc;
    } cases[] = {
        {"Windowsは終了されません", "PCは終了されません"},
        {"windowsを終了します", "PCを終了します"},
        {"Windows Windows", "PC PC"},
        // ジ is 83 57: its second byte is a "W" only to a byte search.
        {"ジindows", "ジindows"},
        {"Window", "Window"},
        {"WINDOWS", "WINDOWS"},
        {"\x83", "\x83"},
    };
    for (const char* name : {"Windows", "PC"}) {
        // This test uses no fixture, so it resets the simulated world itself before choosing the
        // system's name.
        sim::Reset();
        sim::world().systemName = name;
        for (const Case& c : cases)
            EXPECT_EQ(ForThisSystem(c.text), AnsiString(sim::world().systemName == "PC" ? c.forPc : c.text)) << c.text;
    }
}

// ---- Whatever the user types ----

TEST_F(Window, AnyTypedTextArmsOrNamesItself) {
    // Texts that cannot be read as a number for different reasons: letters, 5000 nines that
    // overflow, bytes that are no characters, a lead byte with nothing after it, and double-byte
    // digits. Each must lead to a message, without a crash and without arming.
    struct Case { const char* name; TEdit* TForm1::*edit; bool countdown; std::string text; } cases[] = {
        {"very long", &TForm1::hour, false, std::string(100000, 'a')},
        {"very long digits", &TForm1::minute, false, std::string(5000, '9')},
        {"invalid bytes", &TForm1::hour, false, "\x80\xA0\xFD\xFE\xFF"},
        {"lead byte at the end", &TForm1::minute, false, "12\x82"},
        {"lone lead byte", &TForm1::hour, false, "\x81"},
        {"double-byte digits", &TForm1::minute, false, "１０"},
        {"countdown text", &TForm1::ExitTimer, true, "3\x83"},
    };
    for (auto& c : cases) {
        sim::Reset();
        // The starting values would fail the checks below, so a script that stops early cannot
        // pass.
        bool armed = true, visible = false;
        int code = Run([&] {
            // The countdown edit is greyed in clock mode, so its mode has to be chosen before the
            // user can type in it.
            if (c.countdown) sim::Click(Form1->RadioButton4);
            sim::Type(Form1->*c.edit, c.text);
            // The edit must keep the text byte for byte, broken characters included. Fatal, since
            // a text cut or repaired on the way in would make the rest test something else.
            ASSERT_EQ((Form1->*c.edit)->Text(), c.text) << c.name;
            Arm();
            armed = Form1->Timer1->Enabled();
            visible = Form1->Visible();
            Quit();
        });
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_FALSE(armed) << c.name;
        EXPECT_TRUE(visible) << c.name;
        // One box only: the first bad field stops the arming, and the window stays open so that
        // the text can be corrected.
        ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
        const auto& box = W().messageBoxes[0];
        // A long text is named by its beginning, cut short.
        EXPECT_NE(box.text.find("'" + QuotedInMessage(c.text) + "'"), std::string::npos) << c.name;
        EXPECT_EQ(box.caption, "Velmora") << c.name;
        // Only the error icon bits are compared, so other flags of the box, such as its buttons,
        // are left free.
        EXPECT_EQ(box.flags & win::MB_ICONERROR, win::MB_ICONERROR) << c.name;
    }
}

}  // namespace
