// What the once-a-second tick costs on the simulated platform.
//
//   velmora_tick_bench callgrind N   N ticks of each kind, one callgrind dump each
//                                    (run under callgrind, --toggle-collect=VelmoraBenchFire)
//   velmora_tick_bench alloc N       operator new calls during N ticks of each kind
//   velmora_tick_bench day RUNS      wall time of a simulated armed day, RUNS times
//
// Results are printed as key=value lines.
#include "ExtCtrls.h"
#include "Sim.h"
#include "harness/Program.h"
#include "services/Clock.h"
#include "window/Form1.h"
#include <valgrind/callgrind.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// ---- operator new, counted while asked to ----

namespace {
bool g_countNew = false;
unsigned long g_newCalls = 0;

void* Allocate(std::size_t size) {
    if (g_countNew) ++g_newCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_countNew) ++g_newCalls;
    std::size_t a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// ---- the measured call ----

// Callgrind collects inside this function only (--toggle-collect), so every
// kind of tick is measured through the same call: TTimer::Fire.
extern "C" __attribute__((noinline)) void VelmoraBenchFire(TTimer* timer) {
    timer->Fire();
    asm volatile("" ::: "memory");
}

namespace {

enum class Mode { Clock, Countdown };

const int kStartHour = 10;
const int kRestMinutes = 9999;  // never reached in any run here

void Fail(const char* what) {
    std::fprintf(stderr, "velmora_tick_bench: %s\n", what);
    std::exit(2);
}

// Velmora started with its settings, armed by the user, and its first tick
// taken; `body` then runs inside its message loop.
void RunArmed(Mode mode, const std::function<void()>& body) {
    sim::Reset();
    std::string ini = "[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=" + std::to_string(kRestMinutes) +
                      "\r\n[Option]\r\nmode1=1\r\nmode2=" + (mode == Mode::Clock ? "1" : "0") + "\r\ntray=0\r\n";
    sim::WriteFile(harness::SettingsPath(), ini);
    sim::SetLocalTime(kStartHour, 0, 0);
    int code = harness::RunProgram("", [&] {
        sim::Click(Form1->BitBtn1);
        sim::Advance(1000);
        if (!Form1->Timer1->Enabled() || Form1->restMinutes() != kRestMinutes) Fail("not armed as expected");
        body();
        sim::Click(Form1->BitBtn3);
    });
    if (code != 0) Fail("the program ended with an error code");
}

// The baseline: the same program and loop, but the ticks go to a timer of
// its own whose OnTimer does nothing; Velmora's timer is stopped.
void RunEmptyTimer(const std::function<void(TTimer&)>& body) {
    RunArmed(Mode::Countdown, [&] {
        Form1->Timer1->SetEnabled(false);
        TTimer empty(nullptr);
        TForm1* form = Form1;
        empty.OnTimer = [form](TObject*) { asm volatile("" ::"r"(form) : "memory"); };
        body(empty);  // made enabled, it gets the sim's ticks from now on
        empty.SetEnabled(false);
        Form1->Timer1->SetEnabled(true);
    });
}

// One callgrind dump per kind of tick; the dump's description names the kind.
void Callgrind(int n) {
    auto dump = [](const char* label) { CALLGRIND_DUMP_STATS_AT(label); };
    CALLGRIND_ZERO_STATS;

    RunEmptyTimer([&](TTimer& empty) {
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < n; ++i) VelmoraBenchFire(&empty);
        dump("empty");
    });

    // The floor of a clock-mode tick: reading the clock and nothing else.
    RunEmptyTimer([&](TTimer& empty) {
        empty.OnTimer = [](TObject*) {
            TSystemTime now;
            sys::GetLocalTime(now);
            asm volatile("" ::"r"(&now) : "memory");
        };
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < n; ++i) VelmoraBenchFire(&empty);
        dump("clock_only");
    });

    RunArmed(Mode::Clock, [&] {
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < n; ++i) VelmoraBenchFire(Form1->Timer1);
        dump("clock");
        if (!Form1->Timer1->Enabled()) Fail("clock mode fired");
    });

    RunArmed(Mode::Countdown, [&] {
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < n; ++i) VelmoraBenchFire(Form1->Timer1);
        dump("countdown_same");
        if (Form1->restMinutes() != kRestMinutes) Fail("a same-minute tick counted a minute");
    });

    RunArmed(Mode::Countdown, [&] {
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < n; ++i) {
            sim::SetTickCount(sim::TickCount() + 60000);  // not collected: outside the measured call
            VelmoraBenchFire(Form1->Timer1);
        }
        dump("countdown_minute");
        if (Form1->restMinutes() != kRestMinutes - n) Fail("not every tick counted a minute");
    });
    std::printf("callgrind_ticks=%d\n", n);
}

// Ticks through the sim's own loop. Countdown: the tick counter is held
// back while the clock runs, so no minute is ever counted.
void Alloc(int n) {
    unsigned long countdown = 0, clock = 0, empty = 0;
    RunEmptyTimer([&](TTimer&) {
        g_newCalls = 0;
        g_countNew = true;
        for (int i = 0; i < n; ++i) sim::Advance(1000);
        g_countNew = false;
        empty = g_newCalls;
    });
    RunArmed(Mode::Countdown, [&] {
        g_newCalls = 0;
        g_countNew = true;
        for (int i = 0; i < n; ++i) {
            sim::SetTickCount(sim::TickCount() - 1000);
            sim::Advance(1000);
        }
        g_countNew = false;
        countdown = g_newCalls;
        if (Form1->restMinutes() != kRestMinutes) Fail("a same-minute tick counted a minute");
    });
    RunArmed(Mode::Clock, [&] {
        g_newCalls = 0;
        g_countNew = true;
        for (int i = 0; i < n; ++i) sim::Advance(1000);
        g_countNew = false;
        clock = g_newCalls;
        if (!Form1->Timer1->Enabled()) Fail("clock mode fired");
    });
    std::printf("alloc_ticks=%d\nalloc_countdown_same=%lu\nalloc_clock=%lu\nalloc_empty=%lu\n", n, countdown, clock,
                empty);
}

const std::uint32_t kDayMs = 86400u * 1000u;

void Day(int runs) {
    // First a run that counts the ticks, so the timed runs are known to deliver them all.
    unsigned long ticks = 0, dayNews = 0;
    int minutesCounted = 0;
    RunArmed(Mode::Countdown, [&] {
        auto inner = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = [&ticks, inner](TObject* s) {
            ++ticks;
            inner(s);
        };
        int before = Form1->restMinutes();
        g_newCalls = 0;
        g_countNew = true;
        sim::Advance(kDayMs);
        g_countNew = false;
        dayNews = g_newCalls;
        minutesCounted = before - Form1->restMinutes();
    });
    if (ticks != 86400) Fail("a simulated day did not deliver 86,400 ticks");

    unsigned long emptyTicks = 0;
    RunEmptyTimer([&](TTimer& empty) {
        auto inner = empty.OnTimer;
        empty.OnTimer = [&emptyTicks, inner](TObject* s) {
            ++emptyTicks;
            inner(s);
        };
        sim::Advance(kDayMs);
    });
    if (emptyTicks != 86400) Fail("a simulated day did not deliver 86,400 ticks to the empty timer");

    // Timed runs, Velmora's and the empty timer's taking turns.
    std::vector<double> ms, emptyMs;
    auto elapsed = [](auto t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int r = 0; r < runs; ++r) {
        RunArmed(Mode::Countdown, [&] {
            auto t0 = std::chrono::steady_clock::now();
            sim::Advance(kDayMs);
            ms.push_back(elapsed(t0));
            if (!Form1->Timer1->Enabled()) Fail("the day run fired");
        });
        RunEmptyTimer([&](TTimer&) {
            auto t0 = std::chrono::steady_clock::now();
            sim::Advance(kDayMs);
            emptyMs.push_back(elapsed(t0));
        });
    }
    auto print = [](const char* key, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        std::printf("%s_ms_median=%.3f\n%s_ms_all=", key, median, key);
        for (std::size_t i = 0; i < v.size(); ++i) std::printf("%s%.3f", i ? "," : "", v[i]);
        std::printf("\n");
    };
    std::printf("day_ticks=%lu\nday_empty_ticks=%lu\nday_minutes_counted=%d\nday_new_calls=%lu\nday_runs=%d\n", ticks,
                emptyTicks, minutesCounted, dayNews, runs);
    print("day", ms);
    print("day_empty", emptyMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s callgrind N | alloc N | day RUNS\n", argv[0]);
        return 2;
    }
    int n = std::atoi(argv[2]);
    if (n <= 0) Fail("count must be positive");
    if (!std::strcmp(argv[1], "callgrind"))
        Callgrind(n);
    else if (!std::strcmp(argv[1], "alloc"))
        Alloc(n);
    else if (!std::strcmp(argv[1], "day"))
        Day(n);
    else
        Fail("unknown mode");
    std::fflush(stdout);
    return 0;
}
