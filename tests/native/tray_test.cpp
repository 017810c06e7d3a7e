// The notification-area icon: its record, when it is added and removed,
// the shell's restart, the callback message and the icon's menu.
#include "ProgramFixture.h"
#include "SysUtils.h"
#include <cstring>

namespace {

// Compares the raw bytes, so the tail of szTip after its terminator and any padding count too. Two
// records match when one is a byte-for-byte copy of the other, not merely when their fields agree.
bool SameRecord(const TNotifyIconData& a, const TNotifyIconData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// TNotifyIconData{} is value-initialised to zeros, so one nonzero byte anywhere in the record
// makes this false.
bool AllZero(const TNotifyIconData& d) { return SameRecord(d, TNotifyIconData{}); }

// Clicks the menu item directly, without opening the tray menu, so no popup or foreground call is
// recorded.
void ReSet() { Form1->reset->Click(); }
// A click rather than a set. The rows below use it at most once each, and StateTable asserts the
// resulting Checked() before it runs the event.
void TickBox() { sim::Click(Form1->CheckBox1); }

// ---- The icon ----

class TrayIcon : public ProgramTest {};

// Checks the record field by field as arming leaves it, then checks that the call to the shell
// carried those same bytes. The other tests lean on this one and compare whole records.
TEST_F(TrayIcon, TheRecordIsEmptyUntilArmingFillsIt) {
    Run([] {
        EXPECT_TRUE(AllZero(Form1->trayData()));
        Arm();
        const TNotifyIconData& d = Form1->trayData();
        // Six 4-byte fields and the 64-byte tip: 6 * 4 + 64 = 88.
        EXPECT_EQ(d.cbSize, 88u);
        EXPECT_EQ(d.hWnd, Form1->Handle());
        EXPECT_NE(d.hWnd, 0u);
        EXPECT_EQ(d.uID, 1u);
        // NIF_MESSAGE (1), NIF_ICON (2) and NIF_TIP (4) together. Without one of these bits the
        // shell ignores the matching field of the record.
        EXPECT_EQ(d.uFlags, 7u);
        // WM_USER + 1, that is 1024 + 1.
        EXPECT_EQ(d.uCallbackMessage, 1025u);
        EXPECT_EQ(d.hIcon, Application->IconHandle());
        // Eight bytes are compared, the seven letters and the terminator, so a tip that ran on
        // after the name would fail.
        EXPECT_EQ(std::memcmp(d.szTip, "Velmora\0", 8), 0);
        ASSERT_EQ(W().notifyCalls.size(), 1u);
        EXPECT_EQ(W().notifyCalls[0].message, win::NIM_ADD);
        EXPECT_TRUE(SameRecord(W().notifyCalls[0].data, d));
        EXPECT_TRUE(W().notifyCalls[0].accepted);
        // The icon's menu is the one the form names, not found by kind.
        EXPECT_EQ(W().notifyCalls[0].menu, Form1->PopupMenu1);
        EXPECT_EQ(W().icons.size(), 1u);
        // The shell's icons are keyed by window handle and icon id together, here the form's
        // window and id 1.
        EXPECT_EQ(W().icons.count({Form1->Handle(), 1u}), 1u);
        Form1->Exit1->Click();
    });
}

// Each row: how the icon got to its state before the event, the event,
// and the one call to the shell it makes (or none).
TEST_F(TrayIcon, StateTable) {
    enum Event { Arming, Resetting, Firing, Closing };
    // A row reaches its starting state through the program's own operations in "before". The
    // fields box and iconBefore set nothing: they are asserted once "before" has run, so a row
    // that is set up wrongly stops there instead of testing another state.
    struct Row {
        const char* name;
        Event event;
        bool box;         // "don't show the icon" ticked at the event
        bool iconBefore;
        std::function<void()> before;
        bool callMade;
        unsigned message;
        // The shell's answer to the call. An add is refused when the icon is already up, and a
        // delete is refused when there is none, so this is false in rows where the program makes
        // the call anyway.
        bool accepted;
        bool iconAfter;
        bool zeroRecord;  // the call carries the never-filled record
    } rows[] = {
        {"arm, unchecked, no icon", Arming, false, false, [] {}, true, win::NIM_ADD, true, true, false},
        {"arm, unchecked, icon up", Arming, false, true, [] { Arm(); ReSet(); }, true, win::NIM_ADD, false, true,
         false},
        {"arm, checked, no icon", Arming, true, false, [] { TickBox(); }, true, win::NIM_DELETE, false, false, true},
        {"arm, checked, icon up", Arming, true, true, [] { Arm(); ReSet(); TickBox(); }, true, win::NIM_DELETE, true,
         false, false},
        {"re-set, unchecked, icon up", Resetting, false, true, [] { Arm(); }, false, 0, false, true, false},
        {"re-set, checked, no icon", Resetting, true, false, [] { TickBox(); Arm(); }, false, 0, false, false, false},
        {"fire, unchecked, icon up", Firing, false, true, [] { NoQuestion(); ClockAtNow(); Arm(); }, false, 0, false,
         true, false},
        {"close, unchecked, icon up (armed)", Closing, false, true, [] { Arm(); }, true, win::NIM_DELETE, true, false,
         false},
        {"close, unchecked, icon up (re-set)", Closing, false, true, [] { Arm(); ReSet(); }, true, win::NIM_DELETE,
         true, false, false},
        {"close, unchecked, never added", Closing, false, false, [] {}, true, win::NIM_DELETE, false, false, true},
        {"close, checked after re-set, icon up", Closing, true, true, [] { Arm(); ReSet(); TickBox(); }, true,
         win::NIM_DELETE, true, false, false},
        {"close, checked, no icon", Closing, true, false, [] { TickBox(); Arm(); ReSet(); }, true, win::NIM_DELETE,
         false, false, false},
    };
    // Each row starts from a reset world and a new run of the program. Otherwise icons and
    // recorded calls of one row would be counted in the next.
    for (auto& row : rows) {
        sim::Reset();
        // These live outside the lambda because the Closing rows fill and read them after Run has
        // returned.
        std::size_t first = 0;
        TNotifyIconData recordBefore{};
        std::vector<sim::NotifyCall> calls;
        std::size_t iconsAfter = 0;
        Run([&] {
            row.before();
            ASSERT_EQ(Form1->CheckBox1->Checked(), row.box) << row.name;
            ASSERT_EQ(W().icons.size(), row.iconBefore ? 1u : 0u) << row.name;
            // Leaves out the calls made while setting up. For "arm, unchecked, icon up" the
            // setup's Arm() adds the icon and ReSet() calls nothing, so first is 1 and calls[0] is
            // the refused second add.
            first = W().notifyCalls.size();
            // Copied before the event, since a delete is expected to carry the record as it stood
            // when the icon was added, not one refilled by the event.
            recordBefore = Form1->trayData();
            switch (row.event) {
                case Arming: Arm(); break;
                case Resetting: ReSet(); break;
                case Firing:
                    // One interval of the timer, so one tick. The shutdown request proves that the
                    // tick really fired; without it a row expecting no call to the shell would
                    // pass on a tick that did nothing.
                    sim::Advance(1000);
                    EXPECT_EQ(W().shutdownRequests.size(), 1u) << row.name;
                    break;
                // Leaves without collecting, because the removal of the icon is part of the
                // program's ending. The calls are gathered below, once Run has returned.
                case Closing: Form1->Exit1->Click(); return;
            }
            // Collected before the Exit1 click. That click leads to a NIM_DELETE of its own, which
            // would otherwise be counted as a second call of the event.
            calls.assign(W().notifyCalls.begin() + first, W().notifyCalls.end());
            iconsAfter = W().icons.size();
            Form1->Exit1->Click();
        });
        if (row.event == Closing) {
            calls.assign(W().notifyCalls.begin() + first, W().notifyCalls.end());
            iconsAfter = W().icons.size();
        }
        // Has to be fatal: calls[0] is read below and does not exist when the event made no call.
        ASSERT_EQ(calls.size(), row.callMade ? 1u : 0u) << row.name;
        EXPECT_EQ(iconsAfter, row.iconAfter ? 1u : 0u) << row.name;
        if (!row.callMade) continue;
        EXPECT_EQ(calls[0].message, row.message) << row.name;
        EXPECT_EQ(calls[0].accepted, row.accepted) << row.name;
        if (row.zeroRecord) {
            EXPECT_TRUE(AllZero(calls[0].data)) << row.name;
        } else if (row.message == win::NIM_DELETE) {
            // Only deletes are compared here. The bytes of an add are checked in
            // TheRecordIsEmptyUntilArmingFillsIt and after a shell restart.
            EXPECT_TRUE(SameRecord(calls[0].data, recordBefore)) << row.name;
        }
    }
}

// A restarted shell has lost its icons, so the program must add its own again, but only if it was
// up. The cases cover the icon surviving a re-set and a firing, and staying away when the ticked
// box had kept it out or removed it.
TEST_F(TrayIcon, ShellRestartPutsBackAnIconThatWasUp) {
    struct Case {
        const char* name;
        std::function<void()> before;
        bool putBack;
    } cases[] = {
        {"armed", [] { Arm(); }, true},
        {"armed then re-set", [] { Arm(); ReSet(); }, true},
        {"fired", [] { NoQuestion(); ClockAtNow(); Arm(); sim::Advance(1000); }, true},
        {"never armed", [] {}, false},
        {"armed with the box ticked", [] { TickBox(); Arm(); }, false},
        {"box ticked after a re-set, armed again", [] { Arm(); ReSet(); TickBox(); Arm(); }, false},
    };
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            c.before();
            // Arming has already called the shell, so only the calls from here on belong to the
            // restart.
            const std::size_t first = W().notifyCalls.size();
            sim::RestartShell();
            std::vector<sim::NotifyCall> calls(W().notifyCalls.begin() + first, W().notifyCalls.end());
            if (c.putBack) {
                ASSERT_EQ(calls.size(), 1u) << c.name;
                EXPECT_EQ(calls[0].message, win::NIM_ADD) << c.name;
                EXPECT_TRUE(calls[0].accepted) << c.name;
                // The icon comes back with the record the form holds now, so its window, id,
                // callback message and tip are those of the first add.
                EXPECT_TRUE(SameRecord(calls[0].data, Form1->trayData())) << c.name;
                EXPECT_EQ(W().icons.size(), 1u) << c.name;
            } else {
                // Not even a refused call is allowed: with no icon up the program must stay
                // silent, not try a delete or an add.
                EXPECT_TRUE(calls.empty()) << c.name;
                EXPECT_TRUE(W().icons.empty()) << c.name;
            }
            Form1->Exit1->Click();
        });
        // Checked after the program has ended, so an icon put back after a restart is also taken
        // away on exit.
        EXPECT_TRUE(W().icons.empty()) << c.name;
    }
}

// ---- The callback message ----

class TrayRouting : public ProgramTest {};

// Sends one mouse message at a time through the icon's callback. A full click delivers both a down
// and an up message, so acting on the up as well would open the menu twice.
TEST_F(TrayRouting, OnlyButtonDownOpensTheMenu) {
    struct Case {
        unsigned mouse;
        bool opens;
    } cases[] = {
        {win::WM_LBUTTONDOWN, true},     {win::WM_RBUTTONDOWN, true},     {win::WM_LBUTTONUP, false},
        {win::WM_RBUTTONUP, false},      {win::WM_LBUTTONDBLCLK, false},  {win::WM_RBUTTONDBLCLK, false},
        {win::WM_MBUTTONDOWN, false},    {win::WM_MOUSEMOVE, false},
    };
    for (auto& c : cases) {
        sim::Reset();
        // Two different numbers, so swapped coordinates would show in the popup's position.
        W().cursorX = 1234;
        W().cursorY = 567;
        std::size_t foregroundAtPopup = 0;
        Run([&] {
            Arm();
            // The handler runs at the moment the menu opens. It notes how many foreground calls
            // there have been by then, which proves the order; returning nullptr closes the menu
            // with nothing chosen.
            W().onPopup = [&](TPopupMenu&, const sim::PopupCall&) -> TMenuItem* {
                foregroundAtPopup = W().foregroundCalls.size();
                return nullptr;
            };
            sim::ClickTrayIcon(c.mouse);
            // Handling the mouse message must leave the armed state alone: the timer keeps running
            // and the window stays hidden.
            EXPECT_TRUE(Form1->Timer1->Enabled()) << c.mouse;
            EXPECT_FALSE(Form1->Visible()) << c.mouse;
            Form1->Exit1->Click();
        });
        if (!c.opens) {
            EXPECT_TRUE(W().popups.empty()) << c.mouse;
            EXPECT_TRUE(W().foregroundCalls.empty()) << c.mouse;
            continue;
        }
        ASSERT_EQ(W().popups.size(), 1u) << c.mouse;
        EXPECT_EQ(W().popups[0].x, 1234) << c.mouse;
        EXPECT_EQ(W().popups[0].y, 567) << c.mouse;
        EXPECT_EQ(W().popups[0].flags, 2u) << c.mouse;
        // Brought to the front before the menu opened.
        EXPECT_EQ(foregroundAtPopup, 1u) << c.mouse;
        ASSERT_EQ(W().foregroundCalls.size(), 1u) << c.mouse;
    }
}

TEST_F(TrayRouting, TheMenuGoesToTheApplicationWindow) {
    THandle app = 0;
    Run([&] {
        // Read while the program runs and kept for the comparison after it has ended. The expected
        // window is the application's own, not the form's.
        app = Application->Handle();
        Arm();
        sim::ClickTrayIcon(win::WM_LBUTTONDOWN);
        Form1->Exit1->Click();
    });
    ASSERT_EQ(W().foregroundCalls.size(), 1u);
    EXPECT_EQ(W().foregroundCalls[0], app);
}

// A tick that is due runs before the menu opens, so the menu shows the
// count it has just made.
TEST_F(TrayRouting, ADueTickRunsBeforeTheMenuOpens) {
    Run([] {
        Countdown(30);
        // 658000 ms is 10 minutes and 58 seconds. The tick after Advance(1000) falls at 659000,
        // still in minute 10, and Suspend(1500) moves the counter to 660500, in minute 11, so the
        // waiting tick takes one minute off the 30.
        sim::SetTickCount(60000u * 10 + 58000);
        Arm();
        sim::Advance(1000);  // the first tick marks minute 10
        ASSERT_EQ(Form1->PutTime->Caption, "残り30分");
        sim::Suspend(1500);  // the counter is in minute 11; a tick waits
        sim::ClickTrayIcon();
        ASSERT_EQ(W().popups.size(), 1u);
        EXPECT_EQ(W().popups[0].items[0].caption, "残り29分");
        Form1->Exit1->Click();
    });
}

// ---- The menu ----

class TrayMenu : public ProgramTest {};

// Opens the menu in three states of the program and compares captions and enabled flags. The
// re-set item is greyed only between a re-set and the next arming, while the status line keeps the
// time last armed.
TEST_F(TrayMenu, ItemsAndTheirStateThroughArmingReSettingAndFiring) {
    using Items = std::vector<std::pair<AnsiString, bool>>;
    auto shown = [] {
        Items items;
        // Reads the items as recorded when the latest menu opened, so a later change to the live
        // menu items cannot alter the result.
        for (auto& item : sim::world().popups.back().items) items.push_back({item.caption, item.enabled});
        items[1].second = false;  // a separator's state means nothing
        return items;
    };
    Run([&] {
        NoQuestion();
        sim::Type(Form1->hour, "7");
        sim::Type(Form1->minute, "5");
        // An hour and five minutes before the time typed, so arming does not lead to a firing
        // until the clock is moved to 7:05 below.
        sim::SetLocalTime(6, 0, 0);
        Arm();
        sim::ClickTrayIcon();
        EXPECT_EQ(shown(), (Items{{"終了時刻は7時5分", false}, {"-", false}, {"再設定", true}, {"終了する", true}}));

        ReSet();
        sim::ClickTrayIcon();
        EXPECT_EQ(shown(), (Items{{"終了時刻は7時5分", false}, {"-", false}, {"再設定", false}, {"終了する", true}}));

        Arm();
        sim::SetLocalTime(7, 5, 0);
        sim::Advance(1000);
        ASSERT_EQ(W().shutdownRequests.size(), 1u);
        sim::ClickTrayIcon();
        EXPECT_EQ(shown(), (Items{{"終了時刻は7時5分", false}, {"-", false}, {"再設定", true}, {"終了する", true}}));
        Form1->Exit1->Click();
    });
    ASSERT_EQ(W().popups.size(), 3u);
    for (auto& popup : W().popups) ASSERT_EQ(popup.items.size(), 4u);
}

// The quit is chosen from inside the popup, five seconds into a twelve-minute countdown. The
// script still runs on after ClickTrayIcon returns, so ending the program must not cut off the
// code that opened the menu.
TEST_F(TrayMenu, ChoosingQuitWhileArmedEndsTheProgram) {
    bool reachedAfter = false;
    int code = Run([&] {
        Countdown(12);
        Arm();
        sim::Advance(5000);
        W().onPopup = [](TPopupMenu&, const sim::PopupCall&) { return Form1->Exit1; };
        sim::ClickTrayIcon();
        reachedAfter = true;
        EXPECT_TRUE(Application->Terminated());
    });
    EXPECT_TRUE(reachedAfter);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(W().shutdownRequests.empty());
    EXPECT_TRUE(W().icons.empty());
    // The settings file holds the armed countdown after a quit from the menu, even though it never
    // ran out.
    EXPECT_NE(Settings().find("ExitTimer=12\r\n"), std::string::npos);
    EXPECT_NE(Settings().find("mode2=0\r\n"), std::string::npos);
}

// The same path as the quit, with the re-set item returned from the popup: the window comes back,
// the timer stops and the item greys itself.
TEST_F(TrayMenu, ChoosingReSetFromTheMenuReSets) {
    Run([] {
        Arm();
        W().onPopup = [](TPopupMenu&, const sim::PopupCall&) { return Form1->reset; };
        sim::ClickTrayIcon();
        EXPECT_TRUE(Form1->Visible());
        EXPECT_FALSE(Form1->Timer1->Enabled());
        EXPECT_FALSE(Form1->reset->Enabled);
        Quit();
    });
}

// A click outside, the disabled status item or the separator: nothing happens.
TEST_F(TrayMenu, ChoicesThatDoNothing) {
    struct Case {
        const char* name;
        // A pointer to a member, since each Run builds a new form. A plain TMenuItem pointer kept
        // in this table would be taken before there is a form to point into.
        TMenuItem* TForm1::*item;  // null: the menu closed on a click elsewhere
    } cases[] = {{"outside", nullptr}, {"status item", &TForm1::PutTime}, {"separator", &TForm1::N1}};
    for (auto& c : cases) {
        sim::Reset();
        Run([&] {
            sim::Click(Form1->RadioButton4);
            Arm();
            const AnsiString status = Form1->PutTime->Caption;
            const std::size_t calls = W().notifyCalls.size();
            W().onPopup = [&](TPopupMenu&, const sim::PopupCall&) -> TMenuItem* {
                // Hands back an item that cannot be chosen, the disabled status line or the
                // separator, to show that such an answer is treated like no choice at all.
                return c.item ? Form1->*c.item : nullptr;
            };
            sim::ClickTrayIcon();
            EXPECT_EQ(W().popups.size(), 1u) << c.name;
            EXPECT_FALSE(Application->Terminated()) << c.name;
            EXPECT_TRUE(Form1->Timer1->Enabled()) << c.name;
            EXPECT_TRUE(Form1->reset->Enabled) << c.name;
            EXPECT_FALSE(Form1->Visible()) << c.name;
            EXPECT_EQ(Form1->PutTime->Caption, status) << c.name;
            EXPECT_EQ(W().notifyCalls.size(), calls) << c.name;
            EXPECT_EQ(W().icons.size(), 1u) << c.name;
            Form1->Exit1->Click();
        });
        EXPECT_TRUE(W().shutdownRequests.empty()) << c.name;
    }
}

}  // namespace
