// Which keys a box that came up by itself takes: none that came in its
// first second or whose press began before it showed.
#include "FreshKeys.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
constexpr int kEnter = 13, kSpace = 32, kY = 'Y';

// One key event: pressed (a fresh press or a repeat) or released, at a
// time counted from the box's show; and whether the box may take it.
struct Event {
    int key;
    enum { press, repeat, release } what;
    int at;
    bool taken;
};

struct Case {
    const char* name;
    std::uint32_t shownAt;
    std::vector<Event> events;
};
}  // namespace

TEST(FreshKeys, OnlyPressesThatBeganPastTheFirstSecondAnswer) {
    const std::uint32_t nearWrap = 0xFFFFFE00u;  // the clock wraps 512 ms after the show
    const Case cases[] = {
        {"Enter typed for another program as the box shows, every 100 ms",
         0x10000,
         {{kEnter, Event::press, 0, false}, {kEnter, Event::release, 40, false},
          {kEnter, Event::press, 100, false}, {kEnter, Event::release, 140, false},
          {kEnter, Event::press, 999, false}, {kEnter, Event::release, 1040, false},
          {kEnter, Event::press, 1000 + 100, true}, {kEnter, Event::release, 1140, true}}},
        {"a key that came before the show (queued meanwhile) is early",
         0x10000,
         {{kEnter, Event::press, -5000, false}, {kEnter, Event::release, -4950, false}}},
        {"held from before the show: its repeats and its release, however late, are not the box's",
         0x10000,
         {{kEnter, Event::repeat, 30, false}, {kEnter, Event::repeat, 1500, false}, {kEnter, Event::release, 2000, false},
          {kEnter, Event::press, 2500, true}}},
        {"pressed in the first second and held past it: still refused, its repeats too",
         0x10000,
         {{kSpace, Event::press, 800, false}, {kSpace, Event::repeat, 1300, false}, {kSpace, Event::release, 1600, false},
          {kSpace, Event::press, 1700, true}, {kSpace, Event::repeat, 2200, true}, {kSpace, Event::release, 2300, true}}},
        {"a release without a press seen: that press went to another window",
         0x10000,
         {{kSpace, Event::release, 3000, false}}},
        {"a late press whose release went elsewhere: the next fresh press is judged afresh",
         0x10000,
         {{kY, Event::press, 500, false}, {kY, Event::press, 4000, true}, {kY, Event::release, 4100, true}}},
        {"each key for itself: Alt held from before, Y pressed late",
         0x10000,
         {{18, Event::repeat, 1200, false}, {kY, Event::press, 1300, true}, {kY, Event::release, 1350, true},
          {18, Event::release, 1400, false}}},
        {"across the clock's wrap",
         nearWrap,
         {{kEnter, Event::press, 600, false}, {kEnter, Event::release, 700, false},
          {kEnter, Event::press, 1001, true}, {kEnter, Event::release, 1100, true}}},
    };
    for (const Case& c : cases) {
        FreshKeys keys(c.shownAt);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            const std::uint32_t at = c.shownAt + static_cast<std::uint32_t>(e.at);
            const bool taken = e.what == Event::release ? keys.Release(e.key)
                                                        : keys.Press(e.key, at, e.what == Event::repeat);
            EXPECT_EQ(taken, e.taken) << c.name << ", event " << i;
        }
    }
}

TEST(FreshKeys, TheFirstSecondCountsFromTheLatestShow) {
    FreshKeys keys(1000);
    EXPECT_TRUE(keys.Settled(2000));
    EXPECT_FALSE(keys.Settled(999));  // before the show
    keys.Shown(5000);
    EXPECT_FALSE(keys.Settled(5999));
    EXPECT_FALSE(keys.Press(kEnter, 5500, false));
    EXPECT_TRUE(keys.Settled(6000));
    EXPECT_TRUE(keys.Press(kEnter, 6000, false));
}
