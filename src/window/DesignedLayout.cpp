// The designed controls as data: read by the form that makes them and by
// the end-to-end driver that checks them on screen.
#include "DesignedLayout.h"
#include "AboutInfo.h"
#include "services/SystemName.h"
#include "window/Form1.h"
#include "window/SystemWords.h"
#include <deque>
#include <type_traits>
#include <vector>

namespace {
namespace N = form1_name;

// A row's kind and name, from the field of TForm1 it makes: a name that is
// no field, or a field of a class the table cannot make, does not compile.
#define FIELD(Name) DesignedKindOf<std::remove_pointer_t<decltype(TForm1::Name)>>::value, N::Name

const DesignedControl kControls[] = {
    // Lower row.
    {FIELD(BitBtn1), nullptr, 112, 184, 89, 25, 0, "設定終了", "設定を保存し、実行します。", true, false, bkOK},
    {FIELD(BitBtn3), nullptr, 208, 184, 89, 25, 1, "ソフトの終了", "このソフトを終了します。Windowsは終了されません", true, false, bkClose},
    {FIELD(BitBtn2), nullptr, 304, 184, 89, 25, 2, "", "ヘルプを表示します", true, false, bkHelp},
    {FIELD(PageControl1), nullptr, 8, 8, 385, 169, 3, ""},
    {FIELD(TabSheet1), N::PageControl1, 4, 24, 377, 141, 0, "動作設定Ⅰ"},
    {FIELD(TabSheet2), N::PageControl1, 4, 24, 377, 141, 1, "動作設定Ⅱ"},
    {FIELD(TabSheet3), N::PageControl1, 4, 24, 377, 141, 2, "About"},

    // Page 1.
    {FIELD(GroupBox2), N::TabSheet1, 8, 8, 361, 65, 0, "特定の時間に終了させる（設定１）", "指定した時間にwindowsを終了します", true},
    {FIELD(hour), N::GroupBox2, 16, 24, 33, 20, 0, "0"},
    {FIELD(UpDown1), N::GroupBox2, 49, 24, 15, 20, 2, "", "", false, false, bkCustom, {N::hour, 0, 23, true}},
    {FIELD(Label1), N::GroupBox2, 72, 28, 12, 12, -1, "時"},
    {FIELD(minute), N::GroupBox2, 96, 24, 33, 20, 1, "0"},
    {FIELD(UpDown2), N::GroupBox2, 129, 24, 15, 20, 3, "", "", false, false, bkCustom, {N::minute, 0, 59, true}},
    {FIELD(Label2), N::GroupBox2, 152, 28, 12, 12, -1, "分"},
    {FIELD(GroupBox3), N::TabSheet1, 8, 80, 209, 57, 1, "設定後に終了させる残り時間（設定２）", "指定した時間が経過すれば、windowsを終了します", true},
    {FIELD(ExitTimer), N::GroupBox3, 16, 24, 41, 20, 0, "1"},
    {FIELD(UpDown3), N::GroupBox3, 57, 24, 15, 20, 1, "", "", false, false, bkCustom, {N::ExitTimer, 1, 9999, false}},
    {FIELD(Label3), N::GroupBox3, 80, 32, 12, 12, -1, "分"},
    {FIELD(GroupBox4), N::TabSheet1, 224, 80, 145, 57, 2, "動作させるモードの設定", "ここで設定した方で動作させます", true},
    {FIELD(RadioButton3), N::GroupBox4, 16, 24, 57, 17, 0, "設定１", "", false, true},
    {FIELD(RadioButton4), N::GroupBox4, 80, 24, 57, 17, 1, "設定２"},

    // Page 2.
    {FIELD(GroupBox1), N::TabSheet2, 8, 0, 361, 81, 0, "オプション"},
    {FIELD(RadioButton1), N::GroupBox1, 16, 16, 257, 17, 0, "Windowsを終了するとき、いったん質問する", "", false, true},
    {FIELD(RadioButton2), N::GroupBox1, 16, 32, 209, 17, 1, "何も質問せずにWindowsを終了する"},
    {FIELD(CheckBox1), N::GroupBox1, 16, 56, 177, 17, 2, "タスクトレイからアイコンを消す"},
    {FIELD(GroupBox5), N::TabSheet2, 120, 88, 249, 49, 1, "ｽﾀｰﾄｱｯﾌﾟ関係"},
    {FIELD(BitBtn4), N::GroupBox5, 8, 16, 110, 25, 0, "ｽﾀｰﾄｱｯﾌﾟに登録"},
    {FIELD(BitBtn5), N::GroupBox5, 128, 16, 110, 25, 1, "ｽﾀｰﾄｱｯﾌﾟから削除"},

    // Page 3.
    {FIELD(Label5), N::TabSheet3, 16, 16, 326, 24, -1, "Velmora ver 1.51", "", false, false, bkCustom, {nullptr, 0, 0, false}, true},
    {FIELD(Label4), N::TabSheet3, 56, 48, 315, 12, -1, about::RightsNotice},
    {FIELD(Label6), N::TabSheet3, 0, 98, 53, 12, -1, "Homepage"},
    {FIELD(Button1), N::TabSheet3, 56, 96, 313, 16, 0, about::Homepage},
    {FIELD(Label7), N::TabSheet3, 136, 122, 33, 12, -1, "e-mail"},
    {FIELD(Button2), N::TabSheet3, 176, 120, 193, 16, 1, about::MailAddress},
};

#undef FIELD
}  // namespace

TFont DesignedFont(const DesignedControl& row) {
    TFont font;
    if (row.titleFont) {
        font.Height = -24;
        font.Color = 0x0000FF;  // red, as 0x00BBGGRR
        font.Bold = true;
    }
    return font;
}

DesignedTable DesignedControls() {
    constexpr std::size_t count = sizeof kControls / sizeof kControls[0];
    if (sys::SystemNameForUser() == "Windows") return {kControls, count};
    // Elsewhere the texts that name the system are made once for its name.
    static AnsiString madeFor;
    static std::vector<DesignedControl> rows;
    static std::deque<AnsiString> texts;
    if (rows.empty() || madeFor != sys::SystemNameForUser()) {
        madeFor = sys::SystemNameForUser();
        rows.assign(kControls, kControls + count);
        texts.clear();
        for (DesignedControl& row : rows) {
            texts.push_back(ForThisSystem(row.caption));
            row.caption = texts.back().c_str();
            texts.push_back(ForThisSystem(row.hint));
            row.hint = texts.back().c_str();
        }
    }
    return {rows.data(), rows.size()};
}
