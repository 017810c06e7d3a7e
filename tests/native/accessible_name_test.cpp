// What a screen reader calls each control: the designed window's controls
// a person reaches with Tab, and the rules on small layouts of their own.
#include "AccessibleName.h"
#include "ProgramFixture.h"
#include "window/AboutInfo.h"
#include <memory>
#include <vector>

namespace {

class AccessibleNames : public ProgramTest {};

TEST_F(AccessibleNames, EveryTabStopOfTheWindowSaysWhatItIs) {
    Run([] {
        const std::pair<TControl*, AnsiString> rows[] = {
            {Form1->BitBtn1, "設定終了"},
            {Form1->BitBtn3, "ソフトの終了"},
            {Form1->BitBtn2, "ﾍﾙﾌﾟ(H)"},
            {Form1->hour, "特定の時間に終了させる（設定１） 時"},
            {Form1->minute, "特定の時間に終了させる（設定１） 分"},
            {Form1->ExitTimer, "設定後に終了させる残り時間（設定２） 分"},
            {Form1->RadioButton3, "設定１"},
            {Form1->RadioButton4, "設定２"},
            {Form1->RadioButton1, "Windowsを終了するとき、いったん質問する"},
            {Form1->RadioButton2, "何も質問せずにWindowsを終了する"},
            {Form1->CheckBox1, "タスクトレイからアイコンを消す"},
            {Form1->BitBtn4, "ｽﾀｰﾄｱｯﾌﾟに登録"},
            {Form1->BitBtn5, "ｽﾀｰﾄｱｯﾌﾟから削除"},
            {Form1->Button1, about::Homepage},
            {Form1->Button2, about::MailAddress},
            {Form1->TabSheet1, "動作設定Ⅰ"},
            {Form1->GroupBox2, "特定の時間に終了させる（設定１）"},
            {Form1->Label1, "時"},
        };
        for (const auto& [control, name] : rows) EXPECT_EQ(AccessibleName(*control), name) << control->Name;
        // Nothing of its own to be called by: the platform's name stays.
        EXPECT_EQ(AccessibleName(*Form1->UpDown1), "");
        Quit();
    });
}

// One parent with controls placed as given: left, top, width, height.
struct Layout {
    TGroupBox group{nullptr};
    std::vector<std::unique_ptr<TControl>> owned;

    template <class T>
    T& Add(int left, int top, int width, int height, const AnsiString& caption = "") {
        auto made = std::make_unique<T>(nullptr);
        T& control = *made;
        control.SetParent(&group);
        control.SetBounds(left, top, width, height);
        control.SetCaption(caption);
        owned.push_back(std::move(made));
        return control;
    }
    ~Layout() {
        while (!owned.empty()) owned.pop_back();  // children before their parent
    }
};

TEST(AccessibleNameRules, EachLabelGoesToTheNearestFieldOnItsRow) {
    Layout l;
    l.group.SetCaption("期間(&P)");
    // [from] [edit][spin] 日 ～ [edit] 日まで ; a note below the first edit.
    l.Add<TLabel>(0, 4, 30, 12, "開始");
    TEdit& first = l.Add<TEdit>(32, 0, 30, 20, "12");
    TUpDown& spin = l.Add<TUpDown>(62, 0, 15, 20);
    spin.Associate = &first;
    l.Add<TLabel>(84, 4, 12, 12, "日");  // 7 from the spinner, 16 from the second edit
    l.Add<TLabel>(100, 4, 12, 12, "～");  // 4 from the second edit
    TEdit& second = l.Add<TEdit>(116, 0, 30, 20, "31");
    l.Add<TLabel>(150, 4, 36, 12, "日まで");
    l.Add<TLabel>(32, 30, 60, 12, "半角数字");  // another row
    EXPECT_EQ(AccessibleName(first), "期間(P) 開始 日");
    EXPECT_EQ(AccessibleName(second), "期間(P) ～ 日まで");
    // The text an edit shows is its value, never its name.
    EXPECT_EQ(AccessibleName(l.Add<TEdit>(200, 60, 30, 20, "99")), "期間(P)");
}

TEST(AccessibleNameRules, ALabelBetweenTwoFieldsAtEqualDistanceIsTheUnitOfTheLeftOne) {
    Layout l;
    TEdit& left = l.Add<TEdit>(0, 0, 30, 20);
    l.Add<TLabel>(40, 4, 10, 12, "分");
    TEdit& right = l.Add<TEdit>(60, 0, 30, 20);
    EXPECT_EQ(AccessibleName(left), "分");
    EXPECT_EQ(AccessibleName(right), "");
}

TEST(AccessibleNameRules, TheMnemonicMarkerIsNotRead) {
    const std::pair<AnsiString, AnsiString> rows[] = {
        {"ﾍﾙﾌﾟ(&H)", "ﾍﾙﾌﾟ(H)"}, {"&Yes", "Yes"}, {"A && B", "A & B"}, {"&&&x", "&x"},
        {"end&", "end"}, {"", ""}, {"ソフト", "ソフト"},  // ソ is 83 5C: bytes other than '&' pass as they are
    };
    for (const auto& [caption, shown] : rows) EXPECT_EQ(CaptionWithoutMnemonic(caption), shown) << caption;
    Layout l;
    EXPECT_EQ(AccessibleName(l.Add<TButton>(0, 0, 80, 25, "ﾍﾙﾌﾟ(&H)")), "ﾍﾙﾌﾟ(H)");
    EXPECT_EQ(AccessibleName(l.Add<TLabel>(0, 30, 80, 12, "R&D")), "R&D");
}

}  // namespace
