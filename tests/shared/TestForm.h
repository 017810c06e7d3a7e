// A form of the backend tests' own, shaped like the program's window but
// not it: every control kind once or twice, with the clicks recorded. Only
// the class library: the Win32 and the Linux backend tests build the same one.
#pragma once
#include "Controls.h"
#include "Forms.h"
#include <gtest/gtest.h>
#include <vector>

template <class T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height, int tab,
        const char* caption) {
    auto* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    c->TabOrder = tab;
    c->SetCaption(caption);
    return c;
}

// Each tier derives its TestForm, with the window messages it watches.
class TestFormControls : public TForm {
public:
    TBitBtn *ok, *help;
    TPageControl* pages;
    TTabSheet *sheet1, *sheet2, *sheet3;
    TGroupBox *timeGroup, *modeGroup;
    TEdit *hour, *minutes;
    TUpDown *hourSpin, *minutesSpin;
    TLabel *hourLabel, *title, *addressLabel;
    TRadioButton *mode1, *mode2;
    TCheckBox* trayBox;
    TButton* address;
    std::vector<AnsiString> events;  // the clicks, as the user made them

    explicit TestFormControls(TComponent* owner) : TForm(owner) {
        SetCaption("テスト ソフト");
        ClientWidth = 400;
        ClientHeight = 216;
        ok = Make<TBitBtn>(this, this, 112, 184, 89, 25, 0, "設定終了");
        ok->SetKind(bkOK);
        help = Make<TBitBtn>(this, this, 304, 184, 89, 25, 1, "");
        help->SetKind(bkHelp);
        pages = Make<TPageControl>(this, this, 8, 8, 385, 169, 2, "");
        sheet1 = Make<TTabSheet>(this, pages, 4, 24, 377, 141, 0, "動作設定Ⅰ");
        sheet2 = Make<TTabSheet>(this, pages, 4, 24, 377, 141, 1, "ソフトの設定");
        sheet3 = new TTabSheet(this);  // no designed place
        sheet3->SetParent(pages);
        sheet3->SetCaption("About");
        timeGroup = Make<TGroupBox>(this, sheet1, 8, 8, 361, 65, 0, "特定の時間（設定１）");
        timeGroup->Hint = "指定した時間にwindowsを終了します";
        timeGroup->ShowHint = true;
        timeGroup->ParentShowHint = false;
        hour = Make<TEdit>(this, timeGroup, 16, 24, 33, 20, 0, "0");
        hourSpin = Make<TUpDown>(this, timeGroup, 49, 24, 15, 20, 2, "");
        hourSpin->Associate = hour;
        hourSpin->Min = 0;
        hourSpin->Max = 23;
        hourSpin->Wrap = true;
        hourLabel = Make<TLabel>(this, timeGroup, 72, 28, 12, 12, -1, "時");
        minutes = Make<TEdit>(this, timeGroup, 96, 24, 41, 20, 1, "1");
        minutesSpin = Make<TUpDown>(this, timeGroup, 137, 24, 15, 20, 3, "");
        minutesSpin->Associate = minutes;
        minutesSpin->Min = 1;
        minutesSpin->Max = 9999;
        modeGroup = Make<TGroupBox>(this, sheet1, 224, 80, 145, 57, 1, "動作させるモードの設定");
        mode1 = Make<TRadioButton>(this, modeGroup, 16, 24, 57, 17, 0, "設定１");
        mode2 = Make<TRadioButton>(this, modeGroup, 80, 24, 57, 17, 1, "設定２");
        mode1->SetChecked(true);
        trayBox = Make<TCheckBox>(this, sheet2, 16, 56, 177, 17, 0, "タスクトレイからアイコンを消す");
        title = Make<TLabel>(this, sheet2, 16, 16, 326, 24, -1, "Velmora ver 1.51");
        TFont big;
        big.Height = -24;
        big.Color = 0x0000FF;
        big.Bold = true;
        title->SetFont(big);
        address = Make<TButton>(this, sheet2, 56, 96, 313, 16, 1, "https://velmora.example.jp/");
        // Sized for the designer's face, whose Latin letters run narrower
        // than the one that stands in for it.
        addressLabel = Make<TLabel>(this, sheet2, 0, 98, 53, 12, -1, "Homepage");
        pages->SetActivePage(sheet1);

        ok->OnClick = [this](TObject*) { events.push_back("ok"); };
        help->OnClick = [this](TObject*) { events.push_back("help"); };
        address->OnClick = [this](TObject*) { events.push_back("address"); };
        mode1->OnClick = [this](TObject*) { events.push_back("mode1"); };
        mode2->OnClick = [this](TObject*) { events.push_back("mode2"); };
        trayBox->OnClick = [this](TObject*) { events.push_back(trayBox->Checked() ? "tray on" : "tray off"); };
        events.clear();  // the designed check above is not user input
    }
};

// The spinner's steps both tiers drive, each with its own arrows and keys;
// the rows run in order on one form.
enum SpinInput { UpArrow, DownArrow, UpKey, DownKey };
struct SpinCase {
    TEdit* TestFormControls::*edit;
    TUpDown* TestFormControls::*spin;
    const char* start;
    SpinInput input;
    const char* shown;
};
inline const SpinCase kSpinCases[] = {
    {&TestFormControls::hour, &TestFormControls::hourSpin, "5", UpArrow, "6"},
    {&TestFormControls::hour, &TestFormControls::hourSpin, "5", DownArrow, "4"},
    {&TestFormControls::hour, &TestFormControls::hourSpin, "23", UpArrow, "0"},    // wraps
    {&TestFormControls::hour, &TestFormControls::hourSpin, "0", DownArrow, "23"},  // wraps
    {&TestFormControls::hour, &TestFormControls::hourSpin, "7", UpKey, "8"},
    {&TestFormControls::hour, &TestFormControls::hourSpin, "7", DownKey, "6"},
    {&TestFormControls::minutes, &TestFormControls::minutesSpin, "9999", UpArrow, "9999"},  // stops
    {&TestFormControls::minutes, &TestFormControls::minutesSpin, "1", DownKey, "1"},        // stops
    {&TestFormControls::minutes, &TestFormControls::minutesSpin, "41", UpKey, "42"},
    {&TestFormControls::minutes, &TestFormControls::minutesSpin, "x", UpArrow, "43"},  // not a number: from where it stood
};

// A test on a fresh form of the tier's TestForm with every page's controls
// made (most tests read them all); Pump lets the backend catch up after.
template <class Form, void (*Pump)()>
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = new Form(Application);
        form->CreateHandles(true);
    }
    void TearDown() override {
        delete form;
        Pump();
    }
    Form* form = nullptr;
};
