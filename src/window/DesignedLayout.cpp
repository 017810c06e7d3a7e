// The designed controls as data: read by the form that makes them and by
// the end-to-end driver that checks them on screen.
#include "DesignedLayout.h"
#include "AboutInfo.h"

namespace {
using K = ControlKind;

const DesignedControl kControls[] = {
    // Lower row.
    {K::BitBtn, "BitBtn1", nullptr, 112, 184, 89, 25, 0, "設定終了", "設定を保存し、実行します。", true, false, bkOK},
    {K::BitBtn, "BitBtn3", nullptr, 208, 184, 89, 25, 1, "ソフトの終了", "このソフトを終了します。Windowsは終了されません", true, false, bkClose},
    {K::BitBtn, "BitBtn2", nullptr, 304, 184, 89, 25, 2, "", "ヘルプを表示します", true, false, bkHelp},
    {K::PageControl, "PageControl1", nullptr, 8, 8, 385, 169, 3, ""},
    {K::TabSheet, "TabSheet1", "PageControl1", 4, 24, 377, 141, 0, "動作設定Ⅰ"},
    {K::TabSheet, "TabSheet2", "PageControl1", 4, 24, 377, 141, 1, "動作設定Ⅱ"},
    {K::TabSheet, "TabSheet3", "PageControl1", 4, 24, 377, 141, 2, "About"},

    // Page 1.
    {K::GroupBox, "GroupBox2", "TabSheet1", 8, 8, 361, 65, 0, "特定の時間に終了させる（設定１）", "指定した時間にwindowsを終了します", true},
    {K::Edit, "hour", "GroupBox2", 16, 24, 33, 20, 0, "0"},
    {K::UpDown, "UpDown1", "GroupBox2", 49, 24, 15, 20, 2, "", "", false, false, bkCustom, {"hour", 0, 23, true}},
    {K::Label, "Label1", "GroupBox2", 72, 28, 12, 12, -1, "時"},
    {K::Edit, "minute", "GroupBox2", 96, 24, 33, 20, 1, "0"},
    {K::UpDown, "UpDown2", "GroupBox2", 129, 24, 15, 20, 3, "", "", false, false, bkCustom, {"minute", 0, 59, true}},
    {K::Label, "Label2", "GroupBox2", 152, 28, 12, 12, -1, "分"},
    {K::GroupBox, "GroupBox3", "TabSheet1", 8, 80, 209, 57, 1, "設定後に終了させる残り時間（設定２）", "指定した時間が経過すれば、windowsを終了します", true},
    {K::Edit, "ExitTimer", "GroupBox3", 16, 24, 41, 20, 0, "1"},
    {K::UpDown, "UpDown3", "GroupBox3", 57, 24, 15, 20, 1, "", "", false, false, bkCustom, {"ExitTimer", 1, 9999, false}},
    {K::Label, "Label3", "GroupBox3", 80, 32, 12, 12, -1, "分"},
    {K::GroupBox, "GroupBox4", "TabSheet1", 224, 80, 145, 57, 2, "動作させるモードの設定", "ここで設定した方で動作させます", true},
    {K::RadioButton, "RadioButton3", "GroupBox4", 16, 24, 57, 17, 0, "設定１", "", false, true},
    {K::RadioButton, "RadioButton4", "GroupBox4", 80, 24, 57, 17, 1, "設定２"},

    // Page 2.
    {K::GroupBox, "GroupBox1", "TabSheet2", 8, 0, 361, 81, 0, "オプション"},
    {K::RadioButton, "RadioButton1", "GroupBox1", 16, 16, 257, 17, 0, "Windowsを終了するとき、いったん質問する", "", false, true},
    {K::RadioButton, "RadioButton2", "GroupBox1", 16, 32, 209, 17, 1, "何も質問せずにWindowsを終了する"},
    {K::CheckBox, "CheckBox1", "GroupBox1", 16, 56, 177, 17, 2, "タスクトレイからアイコンを消す"},
    {K::GroupBox, "GroupBox5", "TabSheet2", 120, 88, 249, 49, 1, "ｽﾀｰﾄｱｯﾌﾟ関係"},
    {K::BitBtn, "BitBtn4", "GroupBox5", 8, 16, 110, 25, 0, "ｽﾀｰﾄｱｯﾌﾟに登録"},
    {K::BitBtn, "BitBtn5", "GroupBox5", 128, 16, 110, 25, 1, "ｽﾀｰﾄｱｯﾌﾟから削除"},

    // Page 3.
    {K::Label, "Label5", "TabSheet3", 16, 16, 326, 24, -1, "Velmora ver 1.51", "", false, false, bkCustom, {nullptr, 0, 0, false}, true},
    {K::Label, "Label4", "TabSheet3", 56, 48, 315, 12, -1, about::RightsNotice},
    {K::Label, "Label6", "TabSheet3", 0, 98, 53, 12, -1, "Homepage"},
    {K::Button, "Button1", "TabSheet3", 56, 96, 313, 16, 0, about::Homepage},
    {K::Label, "Label7", "TabSheet3", 136, 122, 33, 12, -1, "e-mail"},
    {K::Button, "Button2", "TabSheet3", 176, 120, 193, 16, 1, about::MailAddress},
};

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

DesignedTable DesignedControls() { return {kControls, sizeof kControls / sizeof kControls[0]}; }
