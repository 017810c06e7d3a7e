// What every native peer of this backend shares: the window, its place in
// pixels, its font, and the routing of notifications back to the peer.
#pragma once
#include "Controls.h"
#include "Windows_win.h"

class TCustomForm;

namespace win32 {

inline HWND ToHwnd(THandle h) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(h)); }
inline THandle ToHandle(HWND h) { return static_cast<THandle>(reinterpret_cast<UINT_PTR>(h)); }

HINSTANCE Instance();
// Designed pixels (96 DPI) to device pixels.
int Scale(int designed);
HFONT FontFor(const TFont& font);

class WinPeer : public ControlPeer {
public:
    explicit WinPeer(TControl& control);
    ~WinPeer() override;
    WinPeer(const WinPeer&) = delete;
    WinPeer& operator=(const WinPeer&) = delete;

    THandle Handle() const override { return ToHandle(hwnd_); }
    HWND Hwnd() const { return hwnd_; }
    TControl& Control() const { return control_; }
    int Id() const { return id_; }
    void Changed(Prop what) override;

    // Notifications from the native control, handed over by whichever
    // window of ours received them. True when taken.
    virtual bool OnCommand(UINT code);
    virtual bool OnNotify(NMHDR& header, LRESULT& result);
    virtual bool OnCtlColor(HDC dc, LRESULT& brush);

    // Where the native children of this control go.
    virtual HWND ChildParent() const { return hwnd_; }
    // Where a child of this control sits, in device pixels of ChildParent.
    virtual RECT ChildRect(const TControl& child) const;
    // A native child was just made in ChildParent().
    virtual void ChildAdded(HWND) {}

    virtual void ApplyFont();
    virtual void ApplyBounds();

    // The peer a window of ours carries, or null for any other window.
    static WinPeer* FromHwnd(HWND hwnd);
    // A window that answers for PEER (its own, or one it made to help it).
    static void Remember(HWND hwnd, WinPeer* peer);
    static void Forget(HWND hwnd);
    static WinPeer* Of(const TControl* control);

protected:
    // Makes the native child window in the parent control's window, placed,
    // fonted and subclassed; the common styles are added here.
    void CreateChild(const wchar_t* className, DWORD style, DWORD exStyle);
    // Binds a window made elsewhere (the form makes its own).
    void Bind(HWND hwnd);
    void Subclass();
    virtual LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void SetNativeText(const AnsiString& text);
    // True while we write the text ourselves, so the echo is not user input.
    bool WritingText() const { return writingText_; }

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK SubclassThunk(HWND, UINT, WPARAM, LPARAM);
    TControl& control_;
    int id_;
    bool writingText_ = false;
};

// WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* for a window that holds controls:
// handed to the control that sent them. True when taken.
bool RouteToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// Registers a window class of ours that only holds controls: notifications
// from its children go to their peers, the rest to the system.
void RegisterContainerClass(const wchar_t* className);

// For WM_CTLCOLORSTATIC: the control's text colour (grey when disabled) on
// the face colour, so static text sits on its parent as if transparent.
LRESULT StaticTextColours(HDC dc, const TControl& control);

// Keyboard navigation in the designed tab order.
HWND FirstTabStop(TCustomForm& form);
bool HandleNavigationKey(const MSG& msg);

// The system may tell every window of ours that the session ends, and the
// next one while the program still carries out the first: the end of the
// session reaches the program once. True for a repeat, to be dropped.
bool RepeatedEndOfSession(UINT msg, WPARAM wp);

// The form a window of ours belongs to, if it is one of our forms' windows.
TCustomForm* FormOfWindow(HWND hwnd);
bool IsFormWindow(HWND hwnd);

// Hints: adds, changes or removes the tip of one control; of all controls
// inside a window once its form is shown.
void UpdateHint(WinPeer& peer);
void UpdateHints(const TWinControl& parent);

// Peers per kind.
ControlPeer* CreateFormPeer(TCustomForm& form);
ControlPeer* CreateButtonPeer(TButton& button);
ControlPeer* CreateEditPeer(TEdit& edit);
ControlPeer* CreateLabelPeer(TLabel& label);
ControlPeer* CreateRadioButtonPeer(TRadioButton& radio);
ControlPeer* CreateCheckBoxPeer(TCheckBox& box);
ControlPeer* CreateGroupBoxPeer(TGroupBox& group);
ControlPeer* CreatePageControlPeer(TPageControl& pages);
ControlPeer* CreateTabSheetPeer(TTabSheet& sheet);
ControlPeer* CreateUpDownPeer(TUpDown& spin);

// A sheet's caption changed: the tabs are made again.

}  // namespace win32
