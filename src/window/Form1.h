// The one window of the program and its whole data model.
#pragma once
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "ShellApi.h"
#include "services/Seam.h"

// The published fields of TForm1 in the designer's order, X(class, name),
// each with what it is to the program. The fields, their binding by name
// and the names the designed table uses all come from this one list.
#define VELMORA_FORM1_FIELDS(X) \
    X(TBitBtn, BitBtn1)           /* 設定終了: takes the three values and arms */ \
    X(TTimer, Timer1)             /* the tick while armed: the clock match or a counted minute */ \
    X(TPopupMenu, PopupMenu1)     /* the notification-area icon's menu */ \
    X(TMenuItem, Exit1)           /* 終了する: quits */ \
    X(TMenuItem, reset)           /* 再設定: disarms and shows the window with the minutes left */ \
    X(TBitBtn, BitBtn3)           /* ソフトの終了: quits without shutting anything down */ \
    X(TBitBtn, BitBtn2)           /* ヘルプ: Windows Help, else the help page */ \
    X(TPageControl, PageControl1) /* the three pages */ \
    X(TTabSheet, TabSheet1)       /* 動作設定Ⅰ: the values of both modes, and which runs */ \
    X(TTabSheet, TabSheet2)       /* 動作設定Ⅱ: the question, the icon and the Startup shortcut */ \
    X(TGroupBox, GroupBox2)       /* 設定１: shut down at a time of day */ \
    X(TLabel, Label1)             /* 時, after the hour */ \
    X(TLabel, Label2)             /* 分, after the minute */ \
    X(TEdit, hour)                /* 設定１'s hour */ \
    X(TEdit, minute)              /* 設定１'s minute */ \
    X(TUpDown, UpDown1)           /* steps the hour, 0 to 23, wrapping */ \
    X(TUpDown, UpDown2)           /* steps the minute, 0 to 59, wrapping */ \
    X(TGroupBox, GroupBox3)       /* 設定２: shut down after a number of minutes */ \
    X(TLabel, Label3)             /* 分, after the countdown's minutes */ \
    X(TEdit, ExitTimer)           /* 設定２'s minutes */ \
    X(TUpDown, UpDown3)           /* steps the minutes, 1 to 9999 */ \
    X(TGroupBox, GroupBox4)       /* which of the two modes runs */ \
    X(TRadioButton, RadioButton3) /* checked: 設定１ runs (the clock mode) */ \
    X(TRadioButton, RadioButton4) /* checked: 設定２ runs (the countdown) */ \
    X(TGroupBox, GroupBox1)       /* オプション */ \
    X(TRadioButton, RadioButton1) /* checked: ask before shutting down */ \
    X(TRadioButton, RadioButton2) /* checked: shut down without asking */ \
    X(TCheckBox, CheckBox1)       /* checked: no notification-area icon while armed */ \
    X(TTabSheet, TabSheet3)       /* About */ \
    X(TLabel, Label4)             /* the rights notice */ \
    X(TLabel, Label5)             /* the name and version, in the big red title font */ \
    X(TLabel, Label6)             /* "Homepage", before its address */ \
    X(TLabel, Label7)             /* "e-mail", before its address */ \
    X(TButton, Button1)           /* opens the homepage */ \
    X(TButton, Button2)           /* starts a mail to the maker */ \
    X(TGroupBox, GroupBox5)       /* ｽﾀｰﾄｱｯﾌﾟ関係 */ \
    X(TBitBtn, BitBtn4)           /* writes the Startup shortcut */ \
    X(TBitBtn, BitBtn5)           /* removes the Startup shortcut */ \
    X(TMenuItem, N1)              /* the icon menu's separator */ \
    X(TMenuItem, PutTime)         /* the icon menu's status line: end time or minutes left */

// Each field's name, for the designed table: a name that is no field does
// not compile.
namespace form1_name {
#define VELMORA_FIELD_NAME(Class, Name) constexpr const char Name[] = #Name;
VELMORA_FORM1_FIELDS(VELMORA_FIELD_NAME)
#undef VELMORA_FIELD_NAME
}  // namespace form1_name

class TForm1 : public TForm {
public:  // published: bound by name from the designed layout
#define VELMORA_FIELD(Class, Name) Class* Name = nullptr;
    VELMORA_FORM1_FIELDS(VELMORA_FIELD)
#undef VELMORA_FIELD

    // Handlers.
    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void RadioButton4Click(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void BitBtn5Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void resetClick(TObject* Sender);
    void Exit1Click(TObject* Sender);

private:
    TSystemTime LocalNow{};       // the local time the clock-mode tick compares
    TNotifyIconData TrayData{};   // the icon as last put up (all zero until then)
    std::int32_t ExitHour = 0;    // 設定１'s hour, as loaded or last armed
    std::int32_t ExitMinute = 0;  // 設定１'s minute, as loaded or last armed
    std::int32_t ExitMinutes = 0; // 設定２'s minutes, as loaded, armed or left at a re-set
    bool AutoStart = false;       // started with "s" (from Startup): arms at once
    AnsiString StartupLink;       // where the Startup shortcut goes
    std::int32_t RestMinutes = 0; // the countdown's minutes still to count

public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;
    void Dispatch(TMessage& Message) override;

    // Writes a shortcut to target, started with "s"; the first step that
    // fails says why.
    static sys::Result CreateShortcut(AnsiString target, AnsiString link);

    // Read-only views for tests; the fields stay private.
    std::int32_t exitHour() const { return ExitHour; }
    std::int32_t exitMinute() const { return ExitMinute; }
    std::int32_t exitMinutes() const { return ExitMinutes; }
    std::int32_t restMinutes() const { return RestMinutes; }
    bool autoStart() const { return AutoStart; }
    const AnsiString& startupLink() const { return StartupLink; }
    const TNotifyIconData& trayData() const { return TrayData; }

private:
    void TrayIconMessage(TMessage& Message);
    void BindDesignedLayout();
    void TrayIconStep();
    void RemoveTrayIcon();
    void RestoreTrayIcon();
    // The six settings as the fields and controls hold them.
    struct SettingsValues {
        std::int32_t hour, minute, exitTimer;
        bool askFirst, clockMode, hideIcon;
        bool operator==(const SettingsValues& o) const;
    };
    SettingsValues CurrentSettings() const;
    void LoadSettings();
    void SaveSettings();
    void DeriveStartupLink();
    // The moment has come: stops the timer, asks first where the user
    // chose so, and requests the shutdown.
    void RunFiringStep();
    // Asks the system for the shutdown, or counts on the request still
    // under way: never two at a time.
    void RequestShutdown();
    // The system's answer; a refusal is told unless a re-set withdrew the
    // request or the program is ending.
    void ShutdownAnswered(const sys::Result& answer);
    // Writes the stored values into the three edits.
    void ShowStoredValues();
    AnsiString SettingsFileName() const;

    bool trayIconUp_ = false;     // what we last asked of the shell, for its restart
    bool trayIconShown_ = false;  // whether the shell took the icon the last time it was asked
    // A settings file that could not be read at start is written at the
    // close only when the person armed, re-set or changed a setting since
    // (an arming by the command line's switch is none of these).
    bool settingsUnread_ = false;
    bool personChose_ = false;
    bool shutdownPending_ = false;  // a request the system has not answered yet
    bool shutdownWanted_ = false;   // its answer is still ours to tell
    SettingsValues loadedSettings_{};
};

extern TForm1* Form1;
