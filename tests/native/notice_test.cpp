// The notice a minute before a shutdown that asks nobody: when it is asked
// of the shell, when not, what it says, and what a click on it does.
#include "ProgramFixture.h"
#include "SysUtils.h"
#include <cstring>

namespace {

const char kTitle[] = "1分後にWindowsを終了します";
const char kText[] = "取り消すには、アイコンのメニューから「再設定」を選んでください。";

struct Timeline {
    std::uint64_t noticeAt = 0, shutdownAt = 0;  // sim ms of the first of each, 0 for none
};

// Lets time pass a second at a time up to `ms`, noting when the first
// notice and the first shutdown request came.
Timeline Watch(std::uint32_t ms) {
    Timeline seen;
    for (std::uint32_t passed = 0; passed < ms; passed += 1000) {
        sim::Advance(1000);
        if (!seen.noticeAt && !sim::world().notices.empty()) seen.noticeAt = sim::world().now;
        if (!seen.shutdownAt && !sim::world().shutdownRequests.empty()) seen.shutdownAt = sim::world().now;
    }
    return seen;
}

void ClockAt(int hour, int minute) {
    sim::Click(Form1->RadioButton3);
    sim::Type(Form1->hour, IntToStr(hour));
    sim::Type(Form1->minute, IntToStr(minute));
}

class Notice : public ProgramTest {};

// Without the question: one notice at the first tick with one minute to go,
// from the icon as it was put up, and the shutdown a minute later.
TEST_F(Notice, ComesOnceAMinuteBeforeTheMomentAndTheShutdownStillComes) {
    struct Case {
        const char* name;
        int hour, minute, second;  // the local time at arming
        int targetHour, targetMinute;
        int countdown;  // minutes, or 0 for clock mode
        std::uint32_t noticeAfterMs, shutdownAfterMs;  // from arming, as the ticks see them
    } cases[] = {
        {"clock, 90 s ahead", 10, 28, 30, 10, 30, 0, 30000, 90000},
        {"clock at midnight", 23, 58, 45, 0, 0, 0, 15000, 75000},
        {"clock armed in the minute before", 10, 29, 50, 10, 30, 0, 1000, 10000},
        // The tick counter starts at 0: its minutes end on whole minutes of the sim.
        {"countdown of 3", 10, 0, 0, 0, 0, 3, 2 * 60000, 3 * 60000},
        {"countdown of 1", 10, 0, 0, 0, 0, 1, 1000, 60000},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Timeline seen;
        std::uint64_t armedAt = 0;
        Run([&] {
            NoQuestion();
            if (c.countdown) Countdown(c.countdown);
            else ClockAt(c.targetHour, c.targetMinute);
            sim::SetLocalTime(c.hour, c.minute, c.second);
            Arm();
            armedAt = W().now;
            seen = Watch(4 * 60000);
            Quit();
        });
        ASSERT_EQ(W().notices.size(), 1u) << c.name;
        const sim::NoticeCall& notice = W().notices[0];
        EXPECT_EQ(notice.title, kTitle) << c.name;
        EXPECT_EQ(notice.text, kText) << c.name;
        EXPECT_EQ(notice.action, "再設定") << c.name;
        EXPECT_TRUE(notice.shown) << c.name;
        // From the icon, whose own record and calls stay as arming made them.
        ASSERT_FALSE(W().notifyCalls.empty()) << c.name;
        const TNotifyIconData& added = W().notifyCalls[0].data;
        EXPECT_EQ(W().notifyCalls[0].message, win::NIM_ADD) << c.name;
        EXPECT_EQ(std::memcmp(&notice.icon, &added, sizeof added), 0) << c.name;
        for (std::size_t i = 1; i < W().notifyCalls.size(); ++i)
            EXPECT_EQ(W().notifyCalls[i].message, win::NIM_DELETE) << c.name << ": only the removal at the end";
        EXPECT_EQ(seen.noticeAt - armedAt, c.noticeAfterMs) << c.name;
        EXPECT_EQ(seen.shutdownAt - armedAt, c.shutdownAfterMs) << c.name;
        EXPECT_EQ(W().shutdownRequests.size(), 1u) << c.name;
        EXPECT_TRUE(W().messageBoxes.empty()) << c.name;
    }
}

// Where the user is asked, or asked to see nothing, or the moment is
// already there, nothing but the usual comes.
TEST_F(Notice, NotWithTheQuestionNorAHiddenIconNorAMomentAlreadyReached) {
    struct Case {
        const char* name;
        const char* arguments;  // "s": armed at start from the saved settings
        std::string settings;
        std::function<void()> set;
        bool asks;
    } cases[] = {
        {"question on", "", "", [] { ClockAt(10, 30); }, true},
        {"question on, countdown", "", "", [] { Countdown(2); }, true},
        {"icon hidden", "", "",
         [] {
             NoQuestion();
             sim::Click(Form1->CheckBox1);
             ClockAt(10, 30);
         },
         false},
        {"icon hidden, countdown", "", "",
         [] {
             NoQuestion();
             sim::Click(Form1->CheckBox1);
             Countdown(2);
         },
         false},
        {"armed for this minute", "", "",
         [] {
             NoQuestion();
             ClockAt(10, 29);
         },
         false},
        {"started armed for this minute", "s", "[Time]\r\nhour=10\r\nminute=29\r\n[Option]\r\nmode1=0\r\n", [] {},
         false},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::SetLocalTime(10, 29, 0);
        if (!c.settings.empty()) WriteSettings(c.settings);
        W().answers.push_back(win::IDYES);
        Run(c.arguments, [&] {
            c.set();
            if (!*c.arguments) Arm();
            Watch(3 * 60000);
        });
        EXPECT_TRUE(W().notices.empty()) << c.name;
        EXPECT_EQ(W().messageBoxes.size(), c.asks ? 1u : 0u) << c.name;
        EXPECT_EQ(W().shutdownRequests.size(), 1u) << c.name;
    }
}

// One notice for each arming: a re-set and a new arming tell again, and a
// clock-mode moment slept through comes again the next day with its notice.
TEST_F(Notice, OncePerArmingAndOnceMoreForEachComingOfTheMoment) {
    Run([] {
        NoQuestion();
        sim::SetLocalTime(10, 28, 50);
        ClockAt(10, 30);
        Arm();
        Watch(40000);  // to 10:29:30
        EXPECT_EQ(W().notices.size(), 1u);
        sim::ChooseFromIconMenu(Form1->reset);
        Arm();
        Watch(2000);
        EXPECT_EQ(W().notices.size(), 2u) << "armed again within the minute before";
        sim::Suspend(120000);  // asleep through 10:30
        Watch(2000);
        EXPECT_TRUE(W().shutdownRequests.empty());
        EXPECT_EQ(W().notices.size(), 2u);
        sim::Suspend((23 * 60 + 57) * 60000u);  // to 10:28:33 the next day
        Watch(29000);
        EXPECT_EQ(W().notices.size(), 3u) << "the moment comes again, and so does its notice";
        EXPECT_TRUE(W().shutdownRequests.empty());
        Watch(60000);
        EXPECT_EQ(W().shutdownRequests.size(), 1u);
    });
}

// A click on the notice is 再設定 chosen from the menu; where 再設定 cannot be
// chosen it does nothing, and a notice the shell did not show is never clicked.
TEST_F(Notice, AClickDoesWhatResetDoes) {
    struct State {
        bool visible, armed, resetEnabled;
        AnsiString minutes;
        std::int32_t exitMinutes;
        std::size_t shutdowns;
        bool operator==(const State& o) const {
            return visible == o.visible && armed == o.armed && resetEnabled == o.resetEnabled &&
                   minutes == o.minutes && exitMinutes == o.exitMinutes && shutdowns == o.shutdowns;
        }
    };
    auto after = [&](std::function<void()> reSet) {
        sim::Reset();
        State state{};
        Run([&] {
            NoQuestion();
            Countdown(5);
            Arm();
            Watch(4 * 60000 + 1000);  // one minute left: the notice is up
            EXPECT_EQ(W().notices.size(), 1u);
            reSet();
            Watch(3 * 60000);
            state = {Form1->Visible(), Form1->Timer1->Enabled(), Form1->reset->Enabled, Form1->ExitTimer->Text(),
                     Form1->exitMinutes(), W().shutdownRequests.size()};
            Quit();
        });
        return state;
    };
    const State byMenu = after([] { sim::ChooseFromIconMenu(Form1->reset); });
    EXPECT_TRUE(byMenu.visible);
    EXPECT_FALSE(byMenu.armed);
    EXPECT_EQ(byMenu.minutes, "1");
    EXPECT_EQ(byMenu.shutdowns, 0u);
    EXPECT_TRUE(after([] { sim::ClickNotice(); }) == byMenu);
    // Clicked late, after the menu's 再設定 and a new value typed: nothing
    // more happens.
    State late = byMenu;
    late.minutes = "9";
    EXPECT_TRUE(after([] {
                    sim::ChooseFromIconMenu(Form1->reset);
                    sim::Type(Form1->ExitTimer, "9");
                    sim::ClickNotice();
                }) == late);
    // Left alone, the notice does nothing: the shutdown comes.
    EXPECT_EQ(after([] {}).shutdowns, 1u);
}

TEST_F(Notice, NoShellToShowItAndTheSystemsOwnName) {
    Run([] {
        W().noticesShown = false;
        W().systemName = "PC";
        NoQuestion();
        Countdown(1);
        Arm();
        Watch(2000);
        ASSERT_EQ(W().notices.size(), 1u);
        EXPECT_FALSE(W().notices[0].shown);
        EXPECT_EQ(W().notices[0].title, "1分後にPCを終了します");
        sim::ClickNotice();  // nothing to click
        EXPECT_TRUE(Form1->Timer1->Enabled());
        Watch(60000);
        EXPECT_EQ(W().shutdownRequests.size(), 1u);
    });
}

}  // namespace
