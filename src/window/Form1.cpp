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


void MakeItem(TComponent* owner, TPopupMenu* menu, const char* name, const char* caption, bool enabled) {
    auto* item = new TMenuItem(owner);
    item->Name = name;
    item->Caption = caption;
    item->Enabled = enabled;
    menu->Items.push_back(item);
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
    namespace N = form1_name;
    BuildDesignedLayout(*this);

    // What the designer keeps outside the window: the timer and the icon's menu.
    auto* timer = new TTimer(this);
    timer->Name = N::Timer1;
    timer->SetEnabled(false);
    auto* menu = new TPopupMenu(this);
    menu->Name = N::PopupMenu1;
    MakeItem(this, menu, N::PutTime, "残りｘ分", false);
    MakeItem(this, menu, N::N1, "-", true);
    MakeItem(this, menu, N::reset, "再設定", false);
    MakeItem(this, menu, N::Exit1, "終了する", true);

    // Every field from the component of its name. A field nothing made is
    // a mistake in the lists, told by name (the last such) before anything
    // uses it.
    const char* unbound = nullptr;
#define VELMORA_BIND_FIELD(Class, Name) \
    if (!(Name = Bind<Class>(*this, N::Name))) unbound = N::Name;
    VELMORA_FORM1_FIELDS(VELMORA_BIND_FIELD)
#undef VELMORA_BIND_FIELD
    if (unbound) throw Exception(AnsiString("TForm1: 作られていない部品 ") + unbound);
    IconMenu = PopupMenu1;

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
// Opens a page or an address; when the system cannot, says which and why,
// as soon as it knows (that may be a moment later).
void Open(const AnsiString& address, const char* whatFailed) {
    const AnsiString told = AnsiString(whatFailed) + "\n" + address + "\n";
    sys::ShellExecute(address, win::SW_SHOWNORMAL, [told](const sys::Result& opened) {
        // A program on its way out tells nothing more.
        if (opened || !Application || Application->Terminated()) return;
        // The answer may come a while after the press, when the person is
        // typing elsewhere: the box comes up over them without the keyboard.
        Application->MessageBox(told + opened.reason, Application->Title(),
                                win::MB_OK | win::MB_ICONWARNING | win::MB_TOPMOST);
    });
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
