// Start-up and close: the command-line switch, what start-up loads and
// shows, and that every way of ending runs the close sequence once.
#include "ProgramFixture.h"
#include "SysUtils.h"
#include <functional>

namespace {

class Lifecycle : public ProgramTest {};

TEST_F(Lifecycle, CommandLineSwitchTable) {
    struct Case { const char* args; bool arms; } cases[] = {
        {"s", true}, {"S", true}, {"/s", true}, {"-S", true}, {"yes", true}, {"test", true},
        {"a", false}, {"", false}, {"x s", true}, {"s x", true}, {"ピ", false}, {"\"a s\"", true},
        {"\"unterminated", false}, {"\x83", false}, {"ピs", true},
    };
    for (auto& c : cases) {
        sim::Reset();
        bool armed = false, autoStart = false;
        Run(c.args, [&] {
            autoStart = Form1->autoStart();
            armed = Form1->Timer1->Enabled();
            Quit();
        });
        EXPECT_EQ(autoStart, c.arms) << c.args;
        EXPECT_EQ(armed, c.arms) << c.args;
    }
}

TEST_F(Lifecycle, VeryLongAndOddCommandLinesDoNotCrash) {
    std::string longArg(100000, 'a');
    std::string odd = "\"\"\" \x81 \xFC\x7F \x01\x02 " + longArg + "\x82";
    for (const std::string& args : {longArg, odd, longArg + "s"}) {
        sim::Reset();
        int code = Run(args, [] { Quit(); });
        EXPECT_EQ(code, 0);
    }
}

// However many arguments, the command line is asked for and split once.
TEST_F(Lifecycle, TheCommandLineIsSplitOnce) {
    std::string many;
    for (int i = 0; i < 16000; ++i) many += "a ";
    struct Case { std::string args; bool arms; } cases[] = {{many + "s", true}, {many, false}, {"s", true}};
    for (auto& c : cases) {
        sim::Reset();
        bool autoStart = !c.arms;
        Run(c.args, [&] {
            autoStart = Form1->autoStart();
            Quit();
        });
        EXPECT_EQ(autoStart, c.arms) << c.args.size();
        EXPECT_EQ(W().commandLineReads, 1) << c.args.size();
    }
}

TEST_F(Lifecycle, FirstStartShowsDefaultsAndQuitWritesThem) {
    int code = Run([] {
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(Form1->hour->Text(), "23");
        EXPECT_EQ(Form1->minute->Text(), "59");
        EXPECT_EQ(Form1->ExitTimer->Text(), "30");
        EXPECT_TRUE(Form1->RadioButton1->Checked());
        EXPECT_FALSE(Form1->RadioButton2->Checked());
        EXPECT_TRUE(Form1->RadioButton3->Checked());
        EXPECT_FALSE(Form1->CheckBox1->Checked());
        EXPECT_TRUE(Form1->hour->Enabled());
        EXPECT_FALSE(Form1->ExitTimer->Enabled());
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet1);
        EXPECT_TRUE(W().taskbarButtonVisible);
        Quit();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Settings(),
              "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n"
              "[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n");
}

TEST_F(Lifecycle, LoadedCountdownModeRunsItsEnableRule) {
    WriteSettings("[Option]\r\nmode2=0\r\n");
    Run([] {
        EXPECT_TRUE(Form1->RadioButton4->Checked());
        EXPECT_FALSE(Form1->hour->Enabled());
        EXPECT_FALSE(Form1->minute->Enabled());
        EXPECT_FALSE(Form1->Label1->Enabled());
        EXPECT_FALSE(Form1->Label2->Enabled());
        EXPECT_TRUE(Form1->ExitTimer->Enabled());
        EXPECT_TRUE(Form1->Label3->Enabled());
        Quit();
    });
}

// Each way out: the settings are written exactly once and the code is 0.
TEST_F(Lifecycle, EveryWayOfEndingRunsTheCloseSequenceOnce) {
    struct Way {
        const char* name;
        std::function<void()> end;
    } ways[] = {
        {"ソフトの終了", [] { sim::Click(Form1->BitBtn3); }},
        {"終了する", [] { Form1->Exit1->Click(); }},
        {"close message", [] { sim::Send(Form1, win::WM_CLOSE); }},
        {"end of session", [] {
             sim::Send(Form1, win::WM_QUERYENDSESSION);
             sim::Send(Form1, win::WM_ENDSESSION, 1);
         }},
        {"No to the question", [] {
             Form1->hour->SetText(IntToStr(sim::LocalTime().wHour));
             Form1->minute->SetText(IntToStr(sim::LocalTime().wMinute));
             W().answers.push_back(win::IDNO);
             sim::Click(Form1->BitBtn1);
             sim::Advance(1000);
         }},
    };
    for (auto& way : ways) {
        sim::Reset();
        int destroyed = 0;
        int code = Run([&] {
            auto previous = Form1->OnDestroy;
            Form1->OnDestroy = [&, previous](TObject* s) {
                ++destroyed;
                previous(s);
            };
            way.end();
        });
        EXPECT_EQ(code, 0) << way.name;
        EXPECT_EQ(destroyed, 1) << way.name;
        EXPECT_NE(Settings().find("tray=0"), std::string::npos) << way.name;
        EXPECT_EQ(W().shutdownRequests.size(), 0u) << way.name;
        // Only at the end of the session does the system end the process.
        EXPECT_EQ(W().endedBySystem, std::string(way.name) == "end of session") << way.name;
    }
}

// The end of the session, whoever asked for it and whatever is open: the
// close runs once inside WM_ENDSESSION (icon removed, settings written), no
// box is shown, nothing more happens afterwards, and the process is left to
// the system to end.
TEST_F(Lifecycle, EndOfSessionClosesOnceShowsNothingAndLeavesTheEndToTheSystem) {
    auto endSession = [] {
        sim::Send(Form1, win::WM_QUERYENDSESSION);
        sim::Send(Form1, win::WM_ENDSESSION, 1);
    };
    struct Way {
        const char* what;
        bool unwritable;
        std::function<void(const std::function<void()>&)> until;  // runs until the session ends
        const char* saved;
    } ways[] = {
        {"idle, not armed", false, [](const std::function<void()>& end) { end(); },
         "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n"},
        {"our own shutdown request, no question", false,
         [](const std::function<void()>& end) {
             ClockAtNow();
             NoQuestion();
             Arm();
             sim::Advance(1000);
             EXPECT_EQ(W().shutdownRequests.size(), 1u);
             end();
         },
         nullptr},
        {"settings that cannot be written", true, [](const std::function<void()>& end) {
             sim::Click(Form1->CheckBox1);
             end();
         },
         nullptr},
        {"the question open: answered after the end", false,
         [](const std::function<void()>& end) {
             ClockAtNow();
             W().onMessageBox = [end](const sim::MessageBoxCall&) {
                 end();
                 return win::IDYES;
             };
             Arm();
             sim::Advance(1000);
         },
         nullptr},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        sim::Reset();
        if (way.unwritable) {
            WriteSettings("[Time]\r\nhour=5\r\n");
            W().readOnly.insert(harness::SettingsPath());
        }
        int destroyed = 0;
        std::size_t boxesAtEnd = 0, requestsAtEnd = 0;
        int code = Run([&] {
            auto previous = Form1->OnDestroy;
            Form1->OnDestroy = [&, previous](TObject* s) {
                ++destroyed;
                EXPECT_TRUE(Application->SessionEnded());
                previous(s);
            };
            way.until([&] {
                endSession();
                boxesAtEnd = W().messageBoxes.size();
                requestsAtEnd = W().shutdownRequests.size();
                EXPECT_EQ(destroyed, 1);
                EXPECT_TRUE(W().icons.empty());
                EXPECT_FALSE(Form1->Visible());
            });
            // Nothing after it: another end, ticks, the icon's menu, a box.
            endSession();
            sim::Advance(120000);
            Form1->Timer1->Fire();
            sim::ClickTrayIcon();
            Application->MessageBox("late", "Velmora", win::MB_OK);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(W().endedBySystem);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(W().messageBoxes.size(), boxesAtEnd);
        EXPECT_EQ(W().shutdownRequests.size(), requestsAtEnd);
        EXPECT_TRUE(W().popups.empty());
        if (way.unwritable) {
            EXPECT_EQ(Settings(), "[Time]\r\nhour=5\r\n");
        } else if (way.saved) {
            EXPECT_EQ(Settings(), way.saved);
        } else {
            EXPECT_NE(Settings().find("hour=" + IntToStr(sim::LocalTime().wHour) + "\r\n"), std::string::npos);
        }
    }
}

// A session end that does not come (another program said no) changes nothing.
TEST_F(Lifecycle, CancelledEndOfSessionLeavesTheProgramAsItWas) {
    int code = Run([] {
        sim::Type(Form1->hour, "7");
        Arm();
        sim::Send(Form1, win::WM_QUERYENDSESSION);
        sim::Send(Form1, win::WM_ENDSESSION, 0);
        EXPECT_FALSE(Application->Terminated());
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_EQ(W().icons.size(), 1u);
        EXPECT_FALSE(sim::FileExists(harness::SettingsPath()));
        Form1->Exit1->Click();
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(W().endedBySystem);
    EXPECT_NE(Settings().find("hour=7\r\n"), std::string::npos);
}

TEST_F(Lifecycle, ActivationRefillsTheEditsOnlyWhenTheFormIsShownAgain) {
    Run([] {
        sim::Type(Form1->hour, "7");
        // Coming back from a message box or another program: nothing replaced.
        Application->MessageBox("x", "Velmora", 0);
        EXPECT_EQ(Form1->hour->Text(), "7");
        // Armed and re-set: the window is shown again and shows the stored values.
        sim::Type(Form1->hour, "8");
        Arm();
        sim::Type(Form1->hour, "9");
        Form1->reset->Click();
        EXPECT_EQ(Form1->hour->Text(), "8");
        Quit();
    });
}

}  // namespace
