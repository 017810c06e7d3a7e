// The one window of the program and its whole data model.
#pragma once
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "ShellApi.h"
#include "services/Seam.h"

class TForm1 : public TForm {
public:  // published: bound by name from the designed layout
    TBitBtn* BitBtn1 = nullptr;
    TTimer* Timer1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* reset = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* hour = nullptr;
    TEdit* minute = nullptr;
    TUpDown* UpDown1 = nullptr;
    TUpDown* UpDown2 = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* ExitTimer = nullptr;
    TUpDown* UpDown3 = nullptr;
    TGroupBox* GroupBox4 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TRadioButton* RadioButton4 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TGroupBox* GroupBox5 = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* PutTime = nullptr;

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
    TSystemTime LocalNow{};
    TNotifyIconData TrayData{};
    std::int32_t ExitHour = 0;
    std::int32_t ExitMinute = 0;
    std::int32_t ExitMinutes = 0;
    bool AutoStart = false;
    AnsiString StartupLink;
    std::int32_t RestMinutes = 0;

public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;
    void Dispatch(TMessage& Message) override;

    sys::Result CreateShortcut(AnsiString target, AnsiString link);

    // Read-only views for tests and the backend; the fields stay private.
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
    void Fire();
    AnsiString SettingsFileName() const;

    bool trayIconUp_ = false;     // what we last asked of the shell, for its restart
    bool trayIconShown_ = false;  // whether the shell took the icon the last time it was asked
    // A settings file that could not be read at start is written at the
    // close only when the user armed or changed a setting since.
    bool settingsUnread_ = false;
    bool armedOnce_ = false;
    SettingsValues loadedSettings_{};
};

extern TForm1* Form1;
