#include "Forms.h"
#include "ExitSteps.h"
#include "Backend.h"
#include "SysUtils.h"
#include "services/MessageBox.h"
#include "services/Process.h"
#include "services/Shell.h"
#include "services/Window.h"

TApplication* Application = nullptr;

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    SetVisible(false);  // shown by the application once created
}

TCustomForm::~TCustomForm() {
    DoDestroy();
    // The controls go while the form is still whole.
    DestroyComponents();
}

TButton* TCustomForm::DefaultButton() const {
    std::vector<const TWinControl*> todo{this};
    while (!todo.empty()) {
        const TWinControl* w = todo.back();
        todo.pop_back();
        for (TControl* c : w->Controls()) {
            if (auto* b = dynamic_cast<TButton*>(c); b && b->Default()) return b;
            if (auto* inner = dynamic_cast<TWinControl*>(c)) todo.push_back(inner);
        }
    }
    return nullptr;
}

void TCustomForm::SetVisible(bool visible) {
    bool becomesShown = visible && !Visible();
    if (becomesShown) CreateHandles();
    TControl::SetVisible(visible);
    if (becomesShown) {
        shownOnce_ = true;
        // Shown from hidden, the form becomes the application's active form.
        if (OnActivate) OnActivate(this);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    if (Peer()) Peer()->BringToFront();
}

void TCustomForm::Close() {
    // No close query here: closing the main form ends the application.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case win::WM_CLOSE:
            Close();
            break;
        case win::WM_QUERYENDSESSION:
            message.Result = 1;  // never stand in the session's way
            break;
        case win::WM_ENDSESSION:
            // The session really ends: close now and return; the system ends the process.
            if (message.WParam && Application) Application->EndSession();
            message.Result = 0;
            break;
        default:
            message.Handled = false;
    }
}

void TCustomForm::UserPressEnter(TControl* focused) {
    // A focused button takes Enter for itself; anywhere else it is the default button's.
    if (auto* button = dynamic_cast<TButton*>(focused)) {
        button->UserClick();
        return;
    }
    if (TButton* def = DefaultButton()) def->UserClick();
}

bool TCustomForm::UserMnemonic(char letter) {
    const char wanted[3] = {'&', static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter), 0};
    std::vector<const TWinControl*> todo{this};
    while (!todo.empty()) {
        const TWinControl* w = todo.back();
        todo.pop_back();
        for (TControl* c : w->Controls()) {
            auto* b = dynamic_cast<TButton*>(c);
            if (b && b->Enabled() && b->Caption().find(wanted) != AnsiString::npos) {
                b->UserClick();
                return true;
            }
            if (auto* inner = dynamic_cast<TWinControl*>(c)) todo.push_back(inner);
        }
    }
    return false;
}

void TCustomForm::UserMessage(TMessage& message) {
    SafeCall([&] { Dispatch(message); });
}

void TCustomForm::DoCreate() {
    SafeCall([this] {
        if (OnCreate) OnCreate(this);
    });
}

void TCustomForm::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Hide();
    SafeCall([this] {
        if (OnDestroy) OnDestroy(this);
    });
}

// ---- TApplication ----

TApplication::TApplication() : TComponent(nullptr) { Application = this; }

TApplication::~TApplication() {
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (!handle_) handle_ = sys::CreateApplicationWindow(*this);
}

void TApplication::SetTitle(const AnsiString& title) {
    title_ = title;
    // The taskbar button shows the title.
    if (handle_)
        sys::SetWindowCaption(handle_, title_);
    else
        handle_ = sys::CreateApplicationWindow(*this);
}

AnsiString TApplication::ExeName() const { return sys::ModuleFileName(); }

THandle TApplication::IconHandle() const { return sys::ApplicationIconHandle(); }

void TApplication::Run() {
    RegisterExitStep(&TApplication::ExitStep);
    if (mainForm_) {
        mainForm_->Show();
        // The application's window carries the taskbar button; shown after
        // the form, which it leaves active, so the form appears sooner.
        sys::ShowWindow(handle_, win::SW_SHOWNA);
        running_ = true;
        std::vector<PendingBox> boxes;
        boxes.swap(pendingBoxes_);
        for (const PendingBox& box : boxes)
            if (!terminated_) MessageBox(box.text, box.caption, box.flags);
        sys::RunMessageLoop(*this);
    }
    if (sessionEnded_) sys::AwaitEndOfProcess();
}

void TApplication::Terminate() {
    terminated_ = true;
    // A program on its way out asks nothing more.
    WithdrawMessageBox();
    sys::WakeMessageLoop();
}

void TApplication::ProcessMessages() { sys::ProcessMessages(); }

void TApplication::EndSession() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    terminated_ = true;
    // The same steps as every other end; the application's own step sees
    // that the session ends and leaves the objects to the system.
    RunExitSteps();
    // A box still open (the question) goes, unanswered.
    WithdrawMessageBox();
    sys::WakeMessageLoop();
}

void TApplication::MessageBoxOnceRunning(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    if (running_)
        MessageBox(text, caption, flags);
    else
        pendingBoxes_.push_back({text, caption, flags});
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    if (sessionEnded_) return 0;
    THandle owner = mainForm_ && mainForm_->Peer() ? mainForm_->Peer()->Handle() : 0;
    struct Open {
        std::vector<bool>& boxes;
        explicit Open(std::vector<bool>& b) : boxes(b) { boxes.push_back(false); }
        ~Open() { boxes.pop_back(); }
    } open(boxesWithdrawn_);
    int answer = sys::MessageBox(owner, text, caption, flags);
    // Whatever the closed box returned, no button was pressed.
    return boxesWithdrawn_.back() ? idWithdrawn : answer;
}

void TApplication::WithdrawMessageBox() {
    if (boxesWithdrawn_.empty() || boxesWithdrawn_.back()) return;
    boxesWithdrawn_.back() = true;
    sys::CloseMessageBox();
}

namespace {
// Whether the text's last character is a full stop: ours, or the Japanese
// one that a reason from the system or our own may end in.
bool EndsInFullStop(const AnsiString& text) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1) last = i;
    return text.compare(last, AnsiString::npos, ".") == 0 || text.compare(last, AnsiString::npos, "。") == 0;
}
}  // namespace

void TApplication::ShowException(const Exception& e) {
    AnsiString text = e.Message();
    if (!text.empty() && !EndsInFullStop(text)) text += '.';
    MessageBox(text, title_, win::MB_OK | win::MB_ICONERROR);
}

bool TApplication::HelpCommand(unsigned command, std::uint32_t data) {
    THandle owner = mainForm_ ? mainForm_->Handle() : 0;
    return static_cast<bool>(sys::WinHelp(owner, HelpFile, command, data));
}

void TApplication::ExitStep() {
    if (!Application) return;
    if (Application->sessionEnded_) {
        // Hidden and their OnDestroy run, but not freed: code below us on the
        // stack (a box's handler) may still use them until the process ends.
        for (TComponent* c : Application->Components())
            if (auto* form = dynamic_cast<TCustomForm*>(c)) form->DoDestroy();
        return;
    }
    Application->DestroyComponents();
    Application->mainForm_ = nullptr;
}
