// The form and the application object.
#pragma once
#include "Controls.h"
#include "Exceptions.h"
#include "Messages.h"
#include <new>
#include <vector>

enum TBorderStyle { bsSizeable, bsSingle };

class TPopupMenu;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TNotifyEvent OnCreate, OnActivate, OnDestroy;
    TBorderStyle BorderStyle = bsSingle;
    bool SystemMenu = false;  // no system menu: no caption buttons at all
    int ClientWidth = 0, ClientHeight = 0;
    int ModalResult = mrNone;
    // The menu of the form's notification-area icon, for a desktop that
    // draws an icon's menu itself and chooses from it; none by default.
    TPopupMenu* IconMenu = nullptr;
    TButton* DefaultButton() const;

    void SetVisible(bool visible) override;
    void Show();
    void Hide() { SetVisible(false); }
    void Close();

    // True until the first showing has placed the window in the middle of the screen.
    bool CentreOnNextShow() const { return !shownOnce_; }

    // Every window message reaches this first.
    virtual void Dispatch(TMessage& message);
    // The backend's entry point for a message: guarded like any event.
    void UserMessage(TMessage& message);
    // Enter with the focus on a control; Alt with a letter.
    void UserPressEnter(TControl* focused);
    bool UserMnemonic(char letter);

protected:
    // Runs OnCreate; derived classes call it once their fields are bound.
    void DoCreate();
    // Runs OnDestroy once, before the controls go.
    void DoDestroy();

private:
    friend class TApplication;  // closes its forms at the end of the session
    bool shownOnce_ = false;
    bool destroyed_ = false;
};

using TForm = TCustomForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    AnsiString Title() const { return title_; }
    void SetTitle(const AnsiString& title);
    AnsiString HelpFile;
    AnsiString ExeName() const;
    THandle Handle() const { return handle_; }
    THandle IconHandle() const;

    // The reference already names the form while its constructor and
    // creation event run; it becomes the main form once they are done.
    template <class Form>
    void CreateForm(Form*& reference) {
        void* memory = ::operator new(sizeof(Form));
        reference = static_cast<Form*>(memory);
        try {
            new (memory) Form(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        if (!mainForm_) mainForm_ = reference;
    }
    TCustomForm* MainForm() const { return mainForm_; }

    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ProcessMessages();

    // The session ends (WM_ENDSESSION saying so): the close sequence runs
    // here, once, and nothing more happens; the system ends the process
    // once every window has answered. Ending it ourselves, or showing a box,
    // would hold up the end of the session.
    void EndSession();
    bool SessionEnded() const { return sessionEnded_; }

    // The button pressed, 0 when the box could not be shown (from the end
    // of the session on, none is), or idWithdrawn.
    int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);
    static constexpr int idWithdrawn = -1;
    // Closes the box MessageBox is showing (the innermost, when one opened
    // another), unanswered: that call returns idWithdrawn.
    void WithdrawMessageBox();
    // A box asked for while the forms are still being made: shown once Run
    // has put the main form up (at once when it already has), so it keeps
    // nothing from starting, and the program can end properly from inside it.
    void MessageBoxOnceRunning(const AnsiString& text, const AnsiString& caption, unsigned flags);
    void ShowException(const Exception& e);
    bool HelpCommand(unsigned command, std::uint32_t data);

    // Destroys the forms and the rest the application owns; once only.
    static void ExitStep();

private:
    AnsiString title_;
    THandle handle_ = 0;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::vector<bool> boxesWithdrawn_;  // one per open box, the innermost last
    bool running_ = false;
    bool sessionEnded_ = false;
    struct PendingBox {
        AnsiString text, caption;
        unsigned flags;
    };
    std::vector<PendingBox> pendingBoxes_;
};

extern TApplication* Application;

// Runs an event handler the way the class library dispatches events:
// an Exception ends the handler and is shown; the program goes on.
template <class F>
void SafeCall(F&& handler) {
    try {
        handler();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
}
