// TForm1: construction from the designed layout, the enable rules of the
// two modes, and the window's own buttons (help and the two addresses).
#include "window/Form1.h"
#include "ExitSteps.h"
#include "services/Places.h"
#include "services/Shell.h"
#include "window/AboutInfo.h"
#include "window/DesignedLayout.h"

TForm1* Form1 = nullptr;

namespace {
template <class T>
T* Bind(TComponent& owner, const char* name) {
    return dynamic_cast<T*>(owner.FindComponent(name));
}

TMenuItem* MakeItem(TComponent* owner, TPopupMenu* menu, const char* name, const char* caption, bool enabled) {
    auto* item = new TMenuItem(owner);
    item->Name = name;
    item->Caption = caption;
    item->Enabled = enabled;
    menu->Items.push_back(item);
    return item;
}
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    SetCaption("Velmora");
    BorderStyle = bsSingle;
    SystemMenu = false;
    ClientWidth = DesignedClientWidth;
    ClientHeight = DesignedClientHeight;
    BindDesignedLayout();
    StartupLink = AnsiString();
    DoCreate();
}

TForm1::~TForm1() {
    // Hidden, FormDestroy, then the fields and controls go.
    DoDestroy();
    DestroyComponents();
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::BindDesignedLayout() {
    BuildDesignedLayout(*this);

    Timer1 = new TTimer(this);
    Timer1->Name = "Timer1";
    Timer1->SetEnabled(false);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    PutTime = MakeItem(this, PopupMenu1, "PutTime", "残りｘ分", false);
    N1 = MakeItem(this, PopupMenu1, "N1", "-", true);
    reset = MakeItem(this, PopupMenu1, "reset", "再設定", false);
    Exit1 = MakeItem(this, PopupMenu1, "Exit1", "終了する", true);

    BitBtn1 = Bind<TBitBtn>(*this, "BitBtn1");
    BitBtn3 = Bind<TBitBtn>(*this, "BitBtn3");
    BitBtn2 = Bind<TBitBtn>(*this, "BitBtn2");
    PageControl1 = Bind<TPageControl>(*this, "PageControl1");
    TabSheet1 = Bind<TTabSheet>(*this, "TabSheet1");
    TabSheet2 = Bind<TTabSheet>(*this, "TabSheet2");
    TabSheet3 = Bind<TTabSheet>(*this, "TabSheet3");
    GroupBox2 = Bind<TGroupBox>(*this, "GroupBox2");
    Label1 = Bind<TLabel>(*this, "Label1");
    Label2 = Bind<TLabel>(*this, "Label2");
    hour = Bind<TEdit>(*this, "hour");
    minute = Bind<TEdit>(*this, "minute");
    UpDown1 = Bind<TUpDown>(*this, "UpDown1");
    UpDown2 = Bind<TUpDown>(*this, "UpDown2");
    GroupBox3 = Bind<TGroupBox>(*this, "GroupBox3");
    Label3 = Bind<TLabel>(*this, "Label3");
    ExitTimer = Bind<TEdit>(*this, "ExitTimer");
    UpDown3 = Bind<TUpDown>(*this, "UpDown3");
    GroupBox4 = Bind<TGroupBox>(*this, "GroupBox4");
    RadioButton3 = Bind<TRadioButton>(*this, "RadioButton3");
    RadioButton4 = Bind<TRadioButton>(*this, "RadioButton4");
    GroupBox1 = Bind<TGroupBox>(*this, "GroupBox1");
    RadioButton1 = Bind<TRadioButton>(*this, "RadioButton1");
    RadioButton2 = Bind<TRadioButton>(*this, "RadioButton2");
    CheckBox1 = Bind<TCheckBox>(*this, "CheckBox1");
    Label4 = Bind<TLabel>(*this, "Label4");
    Label5 = Bind<TLabel>(*this, "Label5");
    Label6 = Bind<TLabel>(*this, "Label6");
    Label7 = Bind<TLabel>(*this, "Label7");
    Button1 = Bind<TButton>(*this, "Button1");
    Button2 = Bind<TButton>(*this, "Button2");
    GroupBox5 = Bind<TGroupBox>(*this, "GroupBox5");
    BitBtn4 = Bind<TBitBtn>(*this, "BitBtn4");
    BitBtn5 = Bind<TBitBtn>(*this, "BitBtn5");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    RadioButton3->OnClick = [this](TObject* s) { RadioButton3Click(s); };
    RadioButton4->OnClick = [this](TObject* s) { RadioButton4Click(s); };
    BitBtn4->OnClick = [this](TObject* s) { BitBtn4Click(s); };
    BitBtn5->OnClick = [this](TObject* s) { BitBtn5Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    reset->OnClick = [this](TObject* s) { resetClick(s); };
    Exit1->OnClick = [this](TObject* s) { Exit1Click(s); };
}

void TForm1::RadioButton3Click(TObject*) {
    ExitTimer->SetEnabled(false);
    Label3->SetEnabled(false);
    hour->SetEnabled(true);
    minute->SetEnabled(true);
    Label1->SetEnabled(true);
    Label2->SetEnabled(true);
}

void TForm1::RadioButton4Click(TObject*) {
    hour->SetEnabled(false);
    minute->SetEnabled(false);
    Label1->SetEnabled(false);
    Label2->SetEnabled(false);
    ExitTimer->SetEnabled(true);
    Label3->SetEnabled(true);
}

namespace {
// Opens a page or an address; when the system cannot, says which and why.
void Open(const AnsiString& address, const char* whatFailed) {
    sys::Result opened = sys::ShellExecute(address, win::SW_SHOWNORMAL);
    if (opened) return;
    Application->MessageBox(AnsiString(whatFailed) + "\n" + address + "\n" + opened.reason, Application->Title(),
                            win::MB_OK | win::MB_ICONWARNING);
}
}  // namespace

void TForm1::BitBtn2Click(TObject*) {
    if (Application->HelpCommand(win::HELP_CONTENTS, 0)) return;
    // No Windows Help here, or no help file: the same contents as a page.
    Open(sys::ProgramFolder() + "Velmora.html", "ヘルプを開けませんでした。");
}

void TForm1::Button1Click(TObject*) { Open(about::Homepage, "アドレスを開けませんでした。"); }

void TForm1::Button2Click(TObject*) {
    Open(AnsiString("mailto:") + about::MailAddress, "アドレスを開けませんでした。");
}
