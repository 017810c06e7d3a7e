// Arming and re-setting, the once-a-second tick in both modes, and what
// firing asks of the user and of the system.
#include "ProgramFixture.h"
#include "SysUtils.h"

namespace {

AnsiString Status() { return Form1->PutTime->Caption; }

// Types into all three edits, each while its mode has it enabled, and
// leaves the mode as it was.
void Fill(const AnsiString& h, const AnsiString& m, const AnsiString& n) {
    bool clock = Form1->RadioButton3->Checked();
    sim::Click(Form1->RadioButton3);
    sim::Type(Form1->hour, h);
    sim::Type(Form1->minute, m);
    sim::Click(Form1->RadioButton4);
    sim::Type(Form1->ExitTimer, n);
    sim::Click(clock ? Form1->RadioButton3 : Form1->RadioButton4);
}

// Lets time pass a second at a time until one more shutdown request
// arrives; the milliseconds that passed, or -1 when none came in time.
std::int64_t MsUntilNewRequest(std::uint32_t limit) {
    const std::size_t before = sim::world().shutdownRequests.size();
    const std::uint64_t start = sim::world().now;
    while (sim::world().now - start < limit) {
        sim::Advance(1000);
        if (sim::world().shutdownRequests.size() != before) return static_cast<std::int64_t>(sim::world().now - start);
    }
    return -1;
}

// ---- Arming ----

class ScheduleArming : public ProgramTest {};

TEST_F(ScheduleArming, ClockModeStoresHidesAndShowsTheTarget) {
    Run([] {
        Fill("7", "5", "12");
        Arm();
        EXPECT_EQ(Form1->exitHour(), 7);
        EXPECT_EQ(Form1->exitMinute(), 5);
        EXPECT_EQ(Form1->exitMinutes(), 12);
        EXPECT_EQ(Form1->restMinutes(), 12);
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_TRUE(Form1->reset->Enabled);
        EXPECT_FALSE(Form1->Visible());
        EXPECT_FALSE(W().taskbarButtonVisible);
        ASSERT_EQ(W().notifyCalls.size(), 1u);
        EXPECT_EQ(W().notifyCalls[0].message, win::NIM_ADD);
        EXPECT_EQ(Status(), "終了時刻は7時5分");
        EXPECT_TRUE(W().messageBoxes.empty());
    });
}

TEST_F(ScheduleArming, CountdownModeShowsTheMinutesLeft) {
    Run([] {
        Fill("7", "5", "45");
        sim::Click(Form1->RadioButton4);
        Arm();
        EXPECT_EQ(Form1->exitHour(), 7);
        EXPECT_EQ(Form1->exitMinute(), 5);
        EXPECT_EQ(Form1->exitMinutes(), 45);
        EXPECT_EQ(Form1->restMinutes(), 45);
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_TRUE(Form1->reset->Enabled);
        EXPECT_FALSE(Form1->Visible());
        EXPECT_FALSE(W().taskbarButtonVisible);
        EXPECT_EQ(Status(), "残り45分");
    });
}

// The edits convert in order, each stored before the next; the first bad
// one stops everything after it. Start-up values are 23, 59 and 30.
TEST_F(ScheduleArming, BadTextStopsAtTheFieldThatFails) {
    struct Case {
        const char* name;
        const char *h, *m, *n;
        bool countdown;
        const char* bad;
        int hour, minute, minutes;
    } cases[] = {
        {"bad hour", "abc", "5", "12", false, "abc", 23, 59, 30},
        {"bad minute", "7", "abc", "12", false, "abc", 7, 59, 30},
        {"bad countdown", "7", "5", "abc", false, "abc", 7, 5, 30},
        {"empty minute", "7", "", "12", false, "", 7, 59, 30},
        {"trailing letter", "7", "5", "12a", true, "12a", 7, 5, 30},
        {"disabled hour edit in countdown mode", "x", "5", "12", true, "x", 23, 59, 30},
        {"disabled minute edit in countdown mode", "7", "5.0", "12", true, "5.0", 7, 59, 30},
        {"disabled countdown edit in clock mode", "7", "5", "-", false, "-", 7, 5, 30},
    };
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            Fill(c.h, c.m, c.n);
            if (c.countdown) sim::Click(Form1->RadioButton4);
            const AnsiString statusBefore = Status();
            const int restBefore = Form1->restMinutes();
            Arm();
            ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
            EXPECT_EQ(LastBox().text, AnsiString("'") + c.bad + "' は整数ではありません.") << c.name;
            EXPECT_EQ(LastBox().caption, "Velmora") << c.name;
            EXPECT_EQ(LastBox().flags, win::MB_OK | win::MB_ICONERROR) << c.name;
            EXPECT_EQ(Form1->exitHour(), c.hour) << c.name;
            EXPECT_EQ(Form1->exitMinute(), c.minute) << c.name;
            EXPECT_EQ(Form1->exitMinutes(), c.minutes) << c.name;
            EXPECT_EQ(Form1->restMinutes(), restBefore) << c.name;
            EXPECT_FALSE(Form1->Timer1->Enabled()) << c.name;
            EXPECT_FALSE(Form1->reset->Enabled) << c.name;
            EXPECT_TRUE(Form1->Visible()) << c.name;
            EXPECT_TRUE(W().taskbarButtonVisible) << c.name;
            EXPECT_TRUE(W().notifyCalls.empty()) << c.name;
            EXPECT_EQ(Status(), statusBefore) << c.name;
            Quit();
        });
    }
}

// After an arming and a re-set the icon is up and the status line holds
// the old target: a failed arming leaves both.
TEST_F(ScheduleArming, FailedArmingAfterAReSetLeavesIconAndStatus) {
    Run([] {
        Countdown(30);
        Arm();
        Form1->reset->Click();
        const std::size_t calls = W().notifyCalls.size();
        sim::Type(Form1->ExitTimer, "1O");
        Arm();
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_EQ(LastBox().text, "'1O' は整数ではありません.");
        EXPECT_EQ(Status(), "残り30分");
        EXPECT_EQ(W().notifyCalls.size(), calls);
        EXPECT_EQ(W().icons.size(), 1u);
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_FALSE(Form1->reset->Enabled);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(Form1->exitMinutes(), 30);
        Quit();
    });
}

// A target the tick can never reach is refused like a text that is not a
// number: nothing armed, and the message names the text and the range. The
// converted values are kept, as every converted value is. Only the chosen
// mode's values are checked. Start-up values are 23, 59 and 30.
TEST_F(ScheduleArming, TargetsThatCanNeverComeAreRefused) {
    const AnsiString longHour = std::string(100000, '0') + "24";
    const AnsiString longHourMessage = "'" + std::string(kQuotedTextBytes, '0') + "…' は 0 から 23 までの時ではありません.";
    struct Case {
        const char *h, *m, *n;
        bool countdown;
        const char* message;  // null: armed
        int hour, minute, minutes;
        const char* status;  // when armed
    } cases[] = {
        {"24", "0", "30", false, "'24' は 0 から 23 までの時ではありません.", 24, 0, 30, nullptr},
        {"-1", "30", "30", false, "'-1' は 0 から 23 までの時ではありません.", -1, 30, 30, nullptr},
        {"$18", "5", "30", false, "'$18' は 0 から 23 までの時ではありません.", 24, 5, 30, nullptr},
        {"99", "99", "30", false, "'99' は 0 から 23 までの時ではありません.", 99, 99, 30, nullptr},
        {"7", "60", "30", false, "'60' は 0 から 59 までの分ではありません.", 7, 60, 30, nullptr},
        {"7", "-30", "30", false, "'-30' は 0 から 59 までの分ではありません.", 7, -30, 30, nullptr},
        {"23", "59", "0", true, "'0' は 1 以上の分数ではありません.", 23, 59, 0, nullptr},
        {"23", "59", "-5", true, "'-5' は 1 以上の分数ではありません.", 23, 59, -5, nullptr},
        {"23", "59", "$80000000", true, "'$80000000' は 1 以上の分数ではありません.", 23, 59, INT32_MIN, nullptr},
        // A long text is quoted cut short, so the box fits on the screen.
        {longHour.c_str(), "0", "30", false, longHourMessage.c_str(), 24, 0, 30, nullptr},
        // The edges, and the other mode's values, arm.
        {"0", "0", "-5", false, nullptr, 0, 0, -5, "終了時刻は0時0分"},
        {"23", "59", "0", false, nullptr, 23, 59, 0, "終了時刻は23時59分"},
        {"99", "-1", "1", true, nullptr, 99, -1, 1, "残り1分"},
        {"23", "59", "2147483647", true, nullptr, 23, 59, INT32_MAX, "残り2147483647分"},
    };
    for (auto& c : cases) {
        const AnsiString name = AnsiString(c.h) + ":" + c.m + " / " + c.n;
        sim::Reset();
        Run([&] {
            NoQuestion();
            Fill(c.h, c.m, c.n);
            if (c.countdown) sim::Click(Form1->RadioButton4);
            const AnsiString statusBefore = Status();
            const int restBefore = Form1->restMinutes();
            Arm();
            EXPECT_EQ(Form1->exitHour(), c.hour) << name;
            EXPECT_EQ(Form1->exitMinute(), c.minute) << name;
            EXPECT_EQ(Form1->exitMinutes(), c.minutes) << name;
            if (c.message) {
                ASSERT_EQ(W().messageBoxes.size(), 1u) << name;
                EXPECT_EQ(LastBox().text, c.message) << name;
                EXPECT_EQ(LastBox().caption, "Velmora") << name;
                EXPECT_EQ(LastBox().flags, win::MB_OK | win::MB_ICONERROR) << name;
                EXPECT_EQ(Form1->restMinutes(), restBefore) << name;
                EXPECT_FALSE(Form1->Timer1->Enabled()) << name;
                EXPECT_FALSE(Form1->reset->Enabled) << name;
                EXPECT_TRUE(Form1->Visible()) << name;
                EXPECT_TRUE(W().taskbarButtonVisible) << name;
                EXPECT_TRUE(W().notifyCalls.empty()) << name;
                EXPECT_EQ(Status(), statusBefore) << name;
                // The edits keep what was typed.
                EXPECT_EQ(Form1->hour->Text(), c.h) << name;
                EXPECT_EQ(Form1->ExitTimer->Text(), c.n) << name;
            } else {
                EXPECT_TRUE(W().messageBoxes.empty()) << name;
                EXPECT_EQ(Form1->restMinutes(), c.minutes) << name;
                EXPECT_TRUE(Form1->Timer1->Enabled()) << name;
                EXPECT_FALSE(Form1->Visible()) << name;
                EXPECT_EQ(Status(), c.status) << name;
            }
            // A day and more: a refused arming never asks anything of the system.
            sim::Advance(25 * 3600000u);
            if (c.message) {
                EXPECT_TRUE(W().shutdownRequests.empty()) << name;
                EXPECT_EQ(W().messageBoxes.size(), 1u) << name;
            }
            Quit();
        });
        // What converted reaches the file, as after any arming.
        EXPECT_NE(Settings().find("hour=" + IntToStr(c.hour) + "\r\nminute=" + IntToStr(c.minute) +
                                  "\r\nExitTimer=" + IntToStr(c.minutes) + "\r\n"),
                  std::string::npos)
            << name;
    }
}

// The range check comes after all three conversions: a text that is not a
// number is told first, even beside a value out of range.
TEST_F(ScheduleArming, ConversionIsToldBeforeTheRange) {
    Run([] {
        Fill("25", "abc", "30");
        Arm();
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        EXPECT_EQ(LastBox().text, "'abc' は整数ではありません.");
        EXPECT_EQ(Form1->exitHour(), 25);
        EXPECT_EQ(Form1->exitMinute(), 59);
        EXPECT_FALSE(Form1->Timer1->Enabled());
        Quit();
    });
}

// ---- Re-setting ----

class ScheduleResetting : public ProgramTest {};

TEST_F(ScheduleResetting, KeepsTheMinutesLeftAndTouchesNothingElse) {
    Run([] {
        NoQuestion();
        Fill("7", "5", "30");
        sim::Click(Form1->RadioButton4);
        sim::SetTickCount(60000u * 40 + 30000);
        Arm();
        sim::Advance(7 * 60000);
        ASSERT_EQ(Status(), "残り23分");
        const std::size_t calls = W().notifyCalls.size();

        Form1->reset->Click();
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_FALSE(Form1->reset->Enabled);
        EXPECT_EQ(Form1->exitMinutes(), 23);
        EXPECT_EQ(Form1->ExitTimer->Text(), "23");
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(Form1->hour->Text(), "7");
        EXPECT_EQ(Form1->minute->Text(), "5");
        EXPECT_EQ(Form1->exitHour(), 7);
        EXPECT_EQ(Form1->exitMinute(), 5);
        EXPECT_EQ(Status(), "残り23分");
        EXPECT_EQ(W().notifyCalls.size(), calls);
        EXPECT_EQ(W().icons.size(), 1u);
        EXPECT_FALSE(W().taskbarButtonVisible);

        // Nothing counts while re-set.
        sim::Advance(5 * 60000);
        EXPECT_EQ(Form1->restMinutes(), 23);

        Arm();
        EXPECT_EQ(Status(), "残り23分");
        EXPECT_EQ(Form1->restMinutes(), 23);
        std::int64_t ms = MsUntilNewRequest(25 * 60000);
        EXPECT_GT(ms, 1000 + 22 * 60000);
        EXPECT_LE(ms, 1000 + 23 * 60000);
    });
}

// ---- The countdown tick ----

class ScheduleCountdown : public ProgramTest {};

// Many phases of the tick counter within its minute: the first tick a
// second after arming takes the mark, so a countdown of N fires after
// more than N-1 and at most N minutes from that tick (for N = 1, between
// about 1 s and 61 s after arming, never on the first tick).
TEST_F(ScheduleCountdown, FiresBetweenNMinusOneAndNMinutesAfterTheFirstTick) {
    const std::uint32_t base = 60000u * 500;
    const std::uint32_t phases[] = {0, 1, 999, 1000, 1001, 30000, 58000, 58999, 59000, 59001, 59999};
    for (int n : {1, 2, 3}) {
        for (std::uint32_t phase : phases) {
            sim::Reset();
            std::int64_t ms = -1;
            Run([&] {
                NoQuestion();
                Countdown(n);
                sim::SetTickCount(base + phase);
                Arm();
                ms = MsUntilNewRequest(static_cast<std::uint32_t>(n + 1) * 60000);
            });
            EXPECT_GT(ms - 1000, (n - 1) * 60000) << "N=" << n << " phase " << phase;
            EXPECT_LE(ms - 1000, n * 60000) << "N=" << n << " phase " << phase;
            EXPECT_EQ(W().shutdownRequests.size(), 1u) << "N=" << n << " phase " << phase;
        }
    }
}

// Earlier armings in the same run, and minutes that passed while re-set,
// must not count towards a new arming.
TEST_F(ScheduleCountdown, EveryArmingTakesAFreshMark) {
    Run([] {
        NoQuestion();
        Countdown(5);
        sim::SetTickCount(60000u * 10 + 30000);
        Arm();
        sim::Advance(150000);
        Form1->reset->Click();
        for (int round = 0; round < 4; ++round) {
            sim::Advance(60000 + 17000 * round);  // the minute count moves while re-set
            sim::Type(Form1->ExitTimer, "1");
            const std::size_t requests = W().shutdownRequests.size();
            Arm();
            sim::Advance(1000);
            EXPECT_EQ(W().shutdownRequests.size(), requests) << "round " << round;
            EXPECT_EQ(Status(), "残り1分") << "round " << round;
            std::int64_t ms = MsUntilNewRequest(70000);
            EXPECT_GT(ms, 0) << "round " << round;
            EXPECT_LE(ms + 1000, 61000) << "round " << round;
            Form1->reset->Click();
        }
    });
}

// The mark lives as long as the process; a new run in it starts afresh.
TEST_F(ScheduleCountdown, ANewRunDoesNotInheritTheLastMark) {
    Run([] {
        NoQuestion();
        Countdown(3);
        sim::SetTickCount(60000u * 900 + 10000);
        Arm();
        sim::Advance(70000);
        Quit();
    });
    sim::Reset();
    Run([] {
        NoQuestion();
        Countdown(1);
        sim::SetTickCount(60000u * 900 + 10000);  // a minute before the last run's mark
        Arm();
        sim::Advance(1000);
        EXPECT_TRUE(W().shutdownRequests.empty());
        EXPECT_EQ(Status(), "残り1分");
        EXPECT_GT(MsUntilNewRequest(70000), 0);
    });
}

TEST_F(ScheduleCountdown, ATenMinuteGapCountsOneMinute) {
    Run([] {
        NoQuestion();
        Countdown(5);
        sim::SetTickCount(60000u * 20 + 10000);
        Arm();
        sim::Advance(1000);
        sim::Suspend(600000);
        sim::Advance(1000);  // the tick that waited, then one more
        EXPECT_EQ(Status(), "残り4分");
        EXPECT_EQ(Form1->restMinutes(), 4);
        EXPECT_TRUE(W().shutdownRequests.empty());
        EXPECT_TRUE(Form1->Timer1->Enabled());
        sim::Advance(60000);
        EXPECT_EQ(Status(), "残り3分");
    });
}

TEST_F(ScheduleCountdown, TheCounterWrapCountsOneMinute) {
    Run([] {
        NoQuestion();
        Countdown(2);
        sim::SetTickCount(0xFFFFFFFFu - 30000u);
        Arm();
        sim::Advance(30000);  // the last tick before the wrap
        ASSERT_EQ(sim::TickCount(), 0xFFFFFFFFu);
        EXPECT_EQ(Status(), "残り2分");
        sim::Advance(1000);  // counter at 999: minute 71582 became 0
        ASSERT_EQ(sim::TickCount(), 999u);
        EXPECT_EQ(Status(), "残り1分");
        EXPECT_TRUE(W().shutdownRequests.empty());
        std::int64_t ms = MsUntilNewRequest(70000);
        EXPECT_GT(ms, 58000);
        EXPECT_LE(ms, 61000);
    });
}

// A countdown only starts at 1 or more, yet 設定２ can be switched on by a
// message from outside while a clock-mode arming runs, whatever the
// countdown field holds: below its lowest value the count wraps to the
// highest, as a 32-bit counter does, and never fires.
TEST_F(ScheduleCountdown, ACountSwitchedOnWhileArmedStaysDefined) {
    struct Case {
        const char* n;
        std::vector<const char*> statuses;  // after each counted minute
    } cases[] = {
        {"$80000000", {"残り2147483647分", "残り2147483646分"}},
        {"-5", {"残り-6分", "残り-7分"}},
    };
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            NoQuestion();
            sim::SetLocalTime(10, 0, 0);
            Fill("22", "0", c.n);
            sim::SetTickCount(60000u * 30 + 500);
            Arm();
            ASSERT_TRUE(Form1->Timer1->Enabled()) << c.n;
            sim::Click(Form1->RadioButton4);  // the window is hidden: not the user's doing
            sim::Advance(1000);
            for (const char* status : c.statuses) {
                sim::Advance(60000);
                EXPECT_EQ(Status(), status) << c.n;
            }
            EXPECT_TRUE(W().shutdownRequests.empty()) << c.n;
            EXPECT_TRUE(Form1->Timer1->Enabled()) << c.n;
            Form1->Exit1->Click();
        });
    }
}

TEST_F(ScheduleCountdown, StatusAfterEachCountedMinuteEndsAtZeroBeforeFiring) {
    std::vector<AnsiString> seen;
    AnsiString atQuestion;
    Run([&] {
        Countdown(3);
        W().onMessageBox = [&](const sim::MessageBoxCall&) {
            atQuestion = Status();
            return win::IDYES;
        };
        auto previous = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = [&, previous](TObject* s) {
            previous(s);
            if (seen.empty() || seen.back() != Status()) seen.push_back(Status());
        };
        sim::SetTickCount(60000u * 7 + 20000);
        Arm();
        seen.push_back(Status());
        sim::Advance(4 * 60000);
    });
    EXPECT_EQ(seen, (std::vector<AnsiString>{"残り3分", "残り2分", "残り1分", "残り0分"}));
    EXPECT_EQ(atQuestion, "残り0分");
    EXPECT_EQ(W().shutdownRequests, std::vector<unsigned>{win::EWX_SHUTDOWN});
}

// ---- The clock tick ----

class ScheduleClock : public ProgramTest {};

TEST_F(ScheduleClock, ArmedWithinTheTargetMinuteFiresOnTheFirstTick) {
    for (int second : {0, 1, 30, 58}) {
        sim::Reset();
        Run([&] {
            NoQuestion();
            sim::SetLocalTime(10, 30, second);
            ClockAtNow();
            Arm();
            sim::Advance(999);
            EXPECT_TRUE(W().shutdownRequests.empty()) << second;
            sim::Advance(1);
            EXPECT_EQ(W().shutdownRequests.size(), 1u) << second;
        });
    }
}

TEST_F(ScheduleClock, ArmedAMinuteLateWaitsForTheNextDay) {
    TSystemTime firedAt{};
    Run([&] {
        sim::SetLocalTime(10, 30, 0);
        Fill("10", "29", "30");
        W().onMessageBox = [&](const sim::MessageBoxCall&) {
            firedAt = sim::LocalTime();
            return win::IDYES;
        };
        Arm();
        sim::Advance((23 * 60 + 58) * 60000u);
        EXPECT_TRUE(W().messageBoxes.empty());
        EXPECT_TRUE(W().shutdownRequests.empty());
        EXPECT_TRUE(Form1->Timer1->Enabled());
        sim::Advance(61000);
    });
    ASSERT_EQ(W().messageBoxes.size(), 1u);
    EXPECT_EQ(firedAt.wHour, 10);
    EXPECT_EQ(firedAt.wMinute, 29);
    EXPECT_EQ(W().shutdownRequests.size(), 1u);
}

TEST_F(ScheduleClock, AChangeOfTheLocalTimeTakesEffectAtOnce) {
    Run([] {
        NoQuestion();
        sim::SetLocalTime(10, 0, 0);
        Fill("15", "0", "30");
        Arm();
        sim::Advance(5000);
        EXPECT_TRUE(W().shutdownRequests.empty());
        sim::SetLocalTime(15, 0, 20);
        sim::Advance(1000);
        EXPECT_EQ(W().shutdownRequests.size(), 1u);
    });
}

// ---- Firing ----

class ScheduleFiring : public ProgramTest {};

TEST_F(ScheduleFiring, TheAnswerToTheQuestionDecides) {
    struct Case {
        const char* name;
        int answer;
        bool request;
        bool endsAtOnce;
    } cases[] = {
        {"Yes", win::IDYES, true, false},
        {"No", win::IDNO, false, true},
        {"box not shown", 0, false, false},
    };
    for (auto& c : cases) {
        sim::Reset();
        bool reachedAfter = false;
        bool timerOn = true, resetOn = false, shown = true;
        int code = Run([&] {
            sim::SetLocalTime(10, 0, 0);
            Fill("10", "0", "30");
            W().answers.push_back(c.answer);
            Arm();
            sim::Advance(1000);
            reachedAfter = true;
            timerOn = Form1->Timer1->Enabled();
            resetOn = Form1->reset->Enabled;
            shown = Form1->Visible();
            sim::Advance(120000);  // the target minute goes on: still no second firing
        });
        EXPECT_EQ(code, 0) << c.name;
        ASSERT_EQ(W().messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(W().messageBoxes[0].text, "Windowsを終了します\nよろしいですか？") << c.name;
        EXPECT_EQ(W().messageBoxes[0].caption, "Velmora") << c.name;
        // Yes and No, Yes the default, no icon; over whatever else is in
        // front, without taking the keyboard from it.
        EXPECT_EQ(W().messageBoxes[0].flags, win::MB_YESNO | win::MB_TOPMOST) << c.name;
        EXPECT_EQ(W().shutdownRequests, c.request ? std::vector<unsigned>{win::EWX_SHUTDOWN} : std::vector<unsigned>{})
            << c.name;
        EXPECT_EQ(reachedAfter, !c.endsAtOnce) << c.name;
        if (c.endsAtOnce) {
            EXPECT_TRUE(W().icons.empty()) << c.name;
            EXPECT_NE(Settings().find("hour=10\r\nminute=0\r\n"), std::string::npos) << c.name;
        } else {
            EXPECT_FALSE(timerOn) << c.name;
            EXPECT_TRUE(resetOn) << c.name;
            EXPECT_FALSE(shown) << c.name;
        }
    }
}

// The user chooses "終了する" from the icon menu while the question is open.
TEST_F(ScheduleFiring, AQuestionEndedByTheProgramEndingAsksForNothing) {
    for (int answer : {0, win::IDCANCEL}) {
        sim::Reset();
        int code = Run([&] {
            sim::SetLocalTime(10, 0, 0);
            Fill("10", "0", "30");
            W().onMessageBox = [&](const sim::MessageBoxCall&) {
                Form1->Exit1->Click();
                return answer;
            };
            Arm();
            sim::Advance(1000);
        });
        EXPECT_EQ(code, 0) << answer;
        EXPECT_EQ(W().messageBoxes.size(), 1u) << answer;
        EXPECT_TRUE(W().shutdownRequests.empty()) << answer;
        EXPECT_TRUE(W().icons.empty()) << answer;
        EXPECT_NE(Settings().find("hour=10"), std::string::npos) << answer;
    }
}

// 再設定 or 終了する chosen from the icon menu while a box of the firing is
// open takes the box away unanswered: whatever the user would have pressed
// on it afterwards, nothing more is requested, and the program is as the
// re-set or the quit leaves it.
TEST_F(ScheduleFiring, ReSetOrQuitWhileABoxIsOpenWithdrawsIt) {
    struct Case {
        const char* name;
        TMenuItem* TForm1::*item;
        bool question;  // false: no question, the shutdown is refused and told
        int scripted;   // pressed "afterwards" by the script
    } cases[] = {
        {"re-set, question, then Yes", &TForm1::reset, true, win::IDYES},
        {"re-set, question, then No", &TForm1::reset, true, win::IDNO},
        {"quit, question, then Yes", &TForm1::Exit1, true, win::IDYES},
        {"quit, question, then No", &TForm1::Exit1, true, win::IDNO},
        {"re-set, refusal told", &TForm1::reset, false, win::IDOK},
        {"quit, refusal told", &TForm1::Exit1, false, win::IDOK},
    };
    for (auto& c : cases) {
        sim::Reset();
        W().shutdownSucceeds = c.question;
        const bool reSet = c.item == &TForm1::reset;
        bool reachedAfter = false, terminated = true, shown = false, timerOn = true, resetOn = true;
        int code = Run([&] {
            if (!c.question) NoQuestion();
            sim::SetLocalTime(10, 0, 0);
            Fill("10", "0", "30");
            W().onMessageBox = [&](const sim::MessageBoxCall&) {
                sim::ChooseFromIconMenu(Form1->*c.item);
                return c.scripted;
            };
            Arm();
            sim::Advance(1000);
            reachedAfter = true;
            terminated = Application->Terminated();
            shown = Form1->Visible();
            timerOn = Form1->Timer1->Enabled();
            resetOn = Form1->reset->Enabled;
            if (terminated) return;
            // Disarmed like any re-set: arming again fires and asks afresh.
            W().onMessageBox = nullptr;
            Arm();
            sim::Advance(1000);
            ASSERT_EQ(W().messageBoxes.size(), 2u) << c.name;
            EXPECT_FALSE(W().messageBoxes[1].withdrawn) << c.name;
            Quit();
        });
        EXPECT_EQ(code, 0) << c.name;
        ASSERT_GE(W().messageBoxes.size(), 1u) << c.name;
        EXPECT_TRUE(W().messageBoxes[0].withdrawn) << c.name;
        EXPECT_EQ(W().popups.size(), 1u) << c.name;
        // The refused request came before its notice; the question stopped any.
        EXPECT_EQ(W().shutdownRequests.size(), c.question ? 0u : reSet ? 2u : 1u) << c.name;
        if (reSet) {
            EXPECT_TRUE(reachedAfter) << c.name;
            EXPECT_FALSE(terminated) << c.name;
            EXPECT_TRUE(shown) << c.name;
            EXPECT_FALSE(timerOn) << c.name;
            EXPECT_FALSE(resetOn) << c.name;
        } else {
            EXPECT_TRUE(terminated) << c.name;
        }
        EXPECT_TRUE(W().icons.empty()) << c.name;
        EXPECT_NE(Settings().find("hour=10\r\nminute=0\r\n"), std::string::npos) << c.name;
    }
}

TEST_F(ScheduleFiring, WithoutTheQuestionExactlyOneRequest) {
    Run([] {
        NoQuestion();
        sim::SetLocalTime(10, 0, 0);
        Fill("10", "0", "30");
        Arm();
        sim::Advance(1000);
        EXPECT_EQ(W().shutdownRequests, std::vector<unsigned>{win::EWX_SHUTDOWN});
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_TRUE(Form1->reset->Enabled);
        EXPECT_FALSE(Form1->Visible());
        sim::Advance(120000);
    });
    EXPECT_EQ(W().shutdownRequests, std::vector<unsigned>{win::EWX_SHUTDOWN});
    EXPECT_TRUE(W().messageBoxes.empty());
}

// The timer is off before the question opens: time passing under the open
// box brings no second question.
TEST_F(ScheduleFiring, NoTickWhileTheQuestionIsOpen) {
    bool timerOnUnderBox = true;
    Run([&] {
        Countdown(1);
        sim::SetTickCount(60000u * 3 + 50000);
        W().onMessageBox = [&](const sim::MessageBoxCall&) {
            timerOnUnderBox = Form1->Timer1->Enabled();
            sim::Advance(180000);
            return win::IDYES;
        };
        Arm();
        sim::Advance(120000);
    });
    EXPECT_FALSE(timerOnUnderBox);
    EXPECT_EQ(W().messageBoxes.size(), 1u);
    EXPECT_EQ(W().shutdownRequests, std::vector<unsigned>{win::EWX_SHUTDOWN});
}

// With the icon hidden a refused shutdown would leave nothing on screen to
// re-set or quit with: the window comes back, the program still fired.
TEST_F(ScheduleFiring, ARefusedShutdownWithTheIconHiddenShowsTheWindowAgain) {
    W().shutdownSucceeds = false;
    int code = Run([&] {
        NoQuestion();
        sim::Click(Form1->CheckBox1);
        sim::SetLocalTime(10, 0, 0);
        Fill("10", "0", "30");
        Arm();
        EXPECT_FALSE(Form1->Visible());
        EXPECT_TRUE(W().icons.empty());
        sim::Advance(1000);
        EXPECT_EQ(W().shutdownRequests.size(), 1u);
        ASSERT_EQ(W().messageBoxes.size(), 1u);
        // Told over whatever is in front, without taking the keyboard from it.
        EXPECT_EQ(W().messageBoxes[0].flags, win::MB_OK | win::MB_ICONWARNING | win::MB_TOPMOST);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_TRUE(W().icons.empty());
        // Armed again from the window, the next moment asks the system again.
        Arm();
        EXPECT_FALSE(Form1->Visible());
        sim::Advance(1000);
        EXPECT_EQ(W().shutdownRequests.size(), 2u);
        Quit();
    });
    EXPECT_EQ(code, 0);
}

// A system that did not take the icon leaves as little on screen as the
// option that hides it: the window comes back after a refusal there too.
// Where it took the icon, the icon is the way back and the window stays hidden.
TEST_F(ScheduleFiring, ARefusedShutdownWithNoIconShownShowsTheWindowAgain) {
    for (bool iconTaken : {false, true}) {
        sim::Reset();
        W().shutdownSucceeds = false;
        W().trayAvailable = iconTaken;
        int code = Run([&] {
            NoQuestion();
            sim::SetLocalTime(10, 0, 0);
            Fill("10", "0", "30");
            Arm();
            EXPECT_FALSE(Form1->Visible());
            EXPECT_EQ(W().icons.empty(), !iconTaken);
            sim::Advance(1000);
            EXPECT_EQ(W().shutdownRequests.size(), 1u);
            EXPECT_EQ(W().messageBoxes.size(), 1u);
            EXPECT_EQ(Form1->Visible(), !iconTaken) << "icon taken " << iconTaken;
            EXPECT_FALSE(Form1->Timer1->Enabled());
            Quit();
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(W().icons.empty());
    }
}

TEST_F(ScheduleFiring, ARefusedShutdownIsReportedAndTheProgramStaysFired) {
    struct Then {
        const char* name;
        TMenuItem* TForm1::*item;
    } thens[] = {{"re-set", &TForm1::reset}, {"quit", &TForm1::Exit1}};
    for (auto& then : thens) {
        sim::Reset();
        W().shutdownSucceeds = false;
        W().shutdownFailure = "権限がありません";
        bool shownAfter = false, timerAfter = true, resetAfter = true;
        int code = Run([&] {
            NoQuestion();
            sim::SetLocalTime(10, 0, 0);
            Fill("10", "0", "30");
            Arm();
            sim::Advance(1000);
            EXPECT_EQ(W().shutdownRequests.size(), 1u) << then.name;
            ASSERT_EQ(W().messageBoxes.size(), 1u) << then.name;
            EXPECT_EQ(LastBox().caption, "Velmora") << then.name;
            EXPECT_NE(LastBox().text.find("権限がありません"), AnsiString::npos) << then.name;
            EXPECT_FALSE(Form1->Timer1->Enabled()) << then.name;
            EXPECT_TRUE(Form1->reset->Enabled) << then.name;
            EXPECT_FALSE(Form1->Visible()) << then.name;
            sim::Advance(5000);
            EXPECT_EQ(W().shutdownRequests.size(), 1u) << then.name;

            W().onPopup = [&](TPopupMenu&, const sim::PopupCall&) { return Form1->*then.item; };
            sim::ClickTrayIcon();
            if (Application->Terminated()) return;
            shownAfter = Form1->Visible();
            timerAfter = Form1->Timer1->Enabled();
            resetAfter = Form1->reset->Enabled;
            Quit();
        });
        EXPECT_EQ(code, 0) << then.name;
        EXPECT_EQ(W().popups.size(), 1u) << then.name;
        if (then.item == &TForm1::reset) {
            EXPECT_TRUE(shownAfter) << then.name;
            EXPECT_FALSE(timerAfter) << then.name;
            EXPECT_FALSE(resetAfter) << then.name;
        }
        EXPECT_TRUE(W().icons.empty()) << then.name;
        EXPECT_EQ(W().shutdownRequests.size(), 1u) << then.name;
    }
}

// ---- Started from Startup ----

class ScheduleAutoStart : public ProgramTest {};

TEST_F(ScheduleAutoStart, TheFirstTickHidesWhatTheLibraryShowed) {
    int ticks = 0;
    bool seenShown = false;
    Run("s", [&] {
        EXPECT_TRUE(Form1->Timer1->Enabled());
        EXPECT_EQ(Form1->Timer1->Interval(), 1u);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_TRUE(W().taskbarButtonVisible);
        EXPECT_EQ(Status(), "終了時刻は23時59分");

        sim::Advance(1);
        EXPECT_FALSE(Form1->Visible());
        EXPECT_FALSE(W().taskbarButtonVisible);
        EXPECT_EQ(Form1->Timer1->Interval(), 1000u);

        auto previous = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = [&, previous](TObject* s) {
            previous(s);
            ++ticks;
            if (Form1->Visible() || W().taskbarButtonVisible) seenShown = true;
        };
        sim::Advance(180000);
        EXPECT_EQ(Form1->Timer1->Interval(), 1000u);
        EXPECT_TRUE(Form1->Timer1->Enabled());
        Form1->Exit1->Click();
    });
    EXPECT_GE(ticks, 179);
    EXPECT_LE(ticks, 180);
    EXPECT_FALSE(seenShown);
}

// Started from Startup with saved values that can never come: the refusal
// is told and the window stays shown, with its taskbar button, so the user
// sees why; no tick hides it. Put right, it arms as any arming does.
TEST_F(ScheduleAutoStart, ARefusedArmingLeavesTheWindowShown) {
    struct Case {
        const char* file;
        const char* message;
        TEdit* TForm1::*edit;
        const char* shown;  // what the edit shows: the file's value
    } cases[] = {
        {"[Time]\r\nhour=24\r\n", "'24' は 0 から 23 までの時ではありません.", &TForm1::hour, "24"},
        {"[Time]\r\nminute=0x3C\r\n", "'60' は 0 から 59 までの分ではありません.", &TForm1::minute, "60"},
        {"[Time]\r\nExitTimer=0\r\n[Option]\r\nmode2=0\r\n", "'0' は 1 以上の分数ではありません.",
         &TForm1::ExitTimer, "0"},
    };
    for (auto& c : cases) {
        sim::Reset();
        WriteSettings(c.file);
        Run("s", [&] {
            ASSERT_EQ(W().messageBoxes.size(), 1u) << c.message;
            EXPECT_EQ(LastBox().text, c.message);
            EXPECT_EQ(LastBox().flags, win::MB_OK | win::MB_ICONERROR) << c.message;
            EXPECT_EQ((Form1->*c.edit)->Text(), c.shown) << c.message;
            EXPECT_FALSE(Form1->Timer1->Enabled()) << c.message;
            EXPECT_EQ(Form1->Timer1->Interval(), 1000u) << c.message;
            sim::Advance(5000);
            EXPECT_TRUE(Form1->Visible()) << c.message;
            EXPECT_TRUE(W().taskbarButtonVisible) << c.message;
            EXPECT_FALSE(Form1->reset->Enabled) << c.message;
            EXPECT_TRUE(W().icons.empty()) << c.message;

            sim::Type(Form1->*c.edit, "5");
            Arm();
            EXPECT_EQ(W().messageBoxes.size(), 1u) << c.message;
            EXPECT_TRUE(Form1->Timer1->Enabled()) << c.message;
            EXPECT_FALSE(Form1->Visible()) << c.message;
            EXPECT_EQ(W().icons.size(), 1u) << c.message;
            Form1->Exit1->Click();
        });
        EXPECT_NE(Settings().find("=5\r\n"), std::string::npos) << c.message;
    }
}

}  // namespace
