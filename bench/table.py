"""Prints bench/run's table from the key=value results it collected.

Each section of the run has a function here that adds its rows and notes;
a section the run did not measure is left out.
"""
import statistics
import sys

# Windows' own DLLs a desktop program may import (lower case).
WINDOWS_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "comctl32.dll",
    "comdlg32.dll", "ole32.dll", "oleaut32.dll", "uxtheme.dll", "msvcrt.dll", "shlwapi.dll",
    "version.dll", "winmm.dll", "ws2_32.dll", "ntdll.dll", "imm32.dll", "rpcrt4.dll", "psapi.dll",
    "winspool.drv", "crypt32.dll", "secur32.dll", "userenv.dll", "shcore.dll", "dwmapi.dll",
    "powrprof.dll", "wtsapi32.dll",
}

# Goals of the Win32 section: at most these multiples of the baseline.
WIN32_SIZE_GOAL_KIB = 300
WIN32_STARTUP_GOAL = 1.1
WIN32_MEMORY_GOAL = 1.2
WIN32_CPU_GOAL = 1.2
# Start-up and quit with the 10 MB settings file, both systems.
BIG_FILE_GOAL = 1.1
# Goals of the Linux section: at most these multiples of the baseline.
LINUX_STARTUP_GOAL = 1.2
LINUX_PAINTED_GOAL = 1.05
LINUX_MEMORY_GOAL = 1.2
LINUX_CPU_GOAL = 1.2
LINUX_WAKEUP_GOAL = 1.2
# The sim tick: at most this multiple of its baseline timer.
TICK_GOAL = 3.0


def load(path):
    r = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if "=" in line:
                k, v = line.split("=", 1)
                r[k] = v
    return r


def num(r, key):
    try:
        return float(r[key])
    except (KeyError, ValueError):
        return None


def ratio(v, b):
    if v is None or b is None:
        return None
    if b == 0:
        return 1.0 if v == 0 else float("inf")
    return v / b


def fr(x):
    if x is None:
        return "-"
    if x == float("inf"):
        return "inf"
    return f"{x:.2f}x"


def f0(x, unit=""):
    return "-" if x is None else f"{x:,.0f}{unit}"


def f1(x, unit=""):
    return "-" if x is None else f"{x:,.1f}{unit}"


def f3(x, unit=""):
    return "-" if x is None else f"{x:,.3f}{unit}"


def grown(x, base):
    """A memory figure with its change since BASE."""
    return "-" if x is None or base is None else f"{x:,.0f} ({x - base:+,.0f})"


def not_grown(x, base):
    return None if x is None or base is None else x <= base


def met(ok):
    if ok is None:
        return "n/a"
    return "met" if ok else "NOT MET"


def at_most(q, goal):
    """The result cell of a ratio held to `goal`."""
    return met(None if q is None else q <= goal)


def series(r, prefix, runs, field):
    """The values of `field` over runs 1..runs of `prefix`, those that came."""
    vals = []
    for i in range(1, runs + 1):
        v = num(r, f"{prefix}{i}_{field}")
        if v is not None:
            vals.append(v)
    return vals


def median(vals):
    return statistics.median(vals) if vals else None


def spread(vals):
    """(interquartile range, min-max) as text, '-' when there are too few."""
    if len(vals) < 2:
        return "-", "-"
    q1, _, q3 = statistics.quantiles(vals, n=4, method="inclusive")
    return f"{q1:,.0f}-{q3:,.0f}", f"{min(vals):,.0f}-{max(vals):,.0f}"


class Table:
    def __init__(self):
        self.rows = []  # (measure, velmora, baseline, ratio, goal, result) or (section title,)
        self.notes = []

    def row(self, *cells):
        self.rows.append(tuple(str(c) for c in cells))

    def section(self, title):
        self.rows.append((title,))

    def note(self, text):
        self.notes.append(text)

    def compared(self, label, v_vals, b_vals, unit_fmt, goal, v_ok=True, v_missing="-"):
        """A median row against the baseline with its spread rows beneath."""
        v, b = median(v_vals), median(b_vals)
        q = ratio(v, b)
        self.row(label, unit_fmt(v) if v_ok else v_missing, unit_fmt(b), fr(q) if v_ok else "-",
                 f"<= {goal:g}x", at_most(q, goal) if v_ok else "n/a")
        (v_iqr, v_range), (b_iqr, b_range) = spread(v_vals), spread(b_vals)
        if v_ok or b_vals:
            self.row("  interquartile range", v_iqr if v_ok else v_missing, b_iqr, "-", "(spread)", "")
            self.row("  min-max", v_range if v_ok else v_missing, b_range, "-", "(spread)", "")

    def print(self, r):
        head = ("Measure", "Velmora", "Baseline", "Ratio", "Goal", "Result")
        body = [x for x in self.rows if len(x) == 6]
        widths = [max(len(x[i]) for x in body + [head]) for i in range(6)]
        total = sum(widths) + 3 * 5 + 4

        def line(cells):
            return "| " + " | ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) if i < 4
                                     else c.ljust(widths[i]) for i, c in enumerate(cells)) + " |"

        print(line(head))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for x in self.rows:
            if len(x) == 1:
                print("| " + x[0].ljust(total - 4) + " |")
            else:
                print(line(x))
        mode = "quick" if r.get("quick") == "1" else "full"
        print(f"\n{mode} run, {r.get('wall_s', '?')} s wall time")
        for n_ in self.notes:
            print("- " + n_)


def big_file_rows(r, t, prefix, runs, shown, end, v_ok=True, v_missing="-"):
    """The 10 MB settings file runs: start-up, quit, and the two together,
    each run's own sum, against the baseline's."""
    def big(name, field):
        return series(r, f"{prefix}{name}_big", runs, field)

    def together(name):
        out = []
        for i in range(1, runs + 1):
            a, b = num(r, f"{prefix}{name}_big{i}_{shown}"), num(r, f"{prefix}{name}_big{i}_quit_ms")
            if a is not None and b is not None:
                out.append(a + b)
        return out

    t.compared(f"10 MB settings file: start-up and {end} together, median of {runs}, in turns (ms)",
               together("velmora"), together("baseline"), f1, BIG_FILE_GOAL, v_ok, v_missing)
    for field, label in ((shown, "  of which the start-up (ms)"), ("quit_ms", f"  of which the {end} (ms)")):
        v, b = median(big("velmora", field)), median(big("baseline", field))
        t.row(label, f1(v) if v_ok else v_missing, f1(b), fr(ratio(v, b)) if v_ok else "-", "(info)", "")
    written = {name: sum(1 for x in big(name, "written") if x == 1) for name in ("velmora", "baseline")}
    t.note(f"{prefix.rstrip('_')} 10 MB file: written by the {end} in {written['velmora']} of "
           f"{len(big('velmora', 'written'))} Velmora runs, {written['baseline']} of "
           f"{len(big('baseline', 'written'))} baseline runs")


# ---- native ----

def native_section(r, t):
    t.section("Sim tick, native (callgrind; baseline: a TTimer of its own on the same TTimer::Fire path, "
              "whose OnTimer does nothing or only reads the clock)")
    n = num(r, "callgrind_ticks")
    if r.get("native_built") != "1":
        t.row("native benchmark", "build failed", "build failed", "-", "-", "n/a")
    elif n is None:
        t.row("callgrind counts", "run failed", "run failed", "-", "-", "n/a")
    else:
        def per_tick(key):
            v = num(r, "cg_" + key)
            return v / n if v is not None else None
        empty = per_tick("empty")
        clock_only = per_tick("clock_only")
        # (key, row, its baseline, what the baseline is, goal in x or None)
        tick_rows = (("clock", "Clock-mode tick, instructions", clock_only, "reads the clock", TICK_GOAL),
                     ("countdown_same", "Countdown tick, no change, instructions", empty, "does nothing", TICK_GOAL),
                     ("countdown_minute", "Countdown tick counting a minute, instructions", empty, "does nothing",
                      None))
        for key, label, base, what, goal in tick_rows:
            v = per_tick(key)
            q = ratio(v, base)
            if goal is None:
                t.row(label, f1(v), f1(base), fr(q), "(report)", "")
            else:
                t.row(label + f" (baseline {what})", f1(v), f1(base), fr(q), f"<= {goal:g}x", at_most(q, goal))
            if key == "clock" and v is not None:
                call = num(r, "cg_clock_getlocaltime")
                if call:
                    t.row("  of which the sim's clock call (sys::GetLocalTime)", f1(call / n), "-", "-", "(info)", "")
    day = num(r, "day_ms_median")
    day_empty = num(r, "day_empty_ms_median")
    if day is not None:
        t.row(f"Simulated 24 h armed, 86,400 ticks via sim::Advance, median of {r.get('day_runs', '?')} (ms)",
              f3(day), f3(day_empty), fr(ratio(day, day_empty)), "(report)", "")
        t.note(f"24 h runs (ms): Velmora {r.get('day_ms_all', '')}; empty timer {r.get('day_empty_ms_all', '')}; "
               f"ticks delivered {r.get('day_ticks')} / {r.get('day_empty_ticks')}, "
               f"minutes counted {r.get('day_minutes_counted')}")
    elif r.get("native_built") == "1":
        t.row("Simulated 24 h armed run", "run failed", "run failed", "-", "(report)", "")
    a_ticks = r.get("alloc_ticks", "1000")
    for key, label in (("alloc_countdown_same", f"operator new calls, {a_ticks} no-change countdown ticks"),
                       ("alloc_clock", f"operator new calls, {a_ticks} clock-mode ticks")):
        v = num(r, key)
        b = num(r, "alloc_empty")
        t.row(label, f0(v), f0(b), "-", "0", met(None if v is None else v == 0))
    if "day_new_calls" in r:
        t.row("operator new calls, simulated 24 h (every minute counted)", f0(num(r, "day_new_calls")), "-", "-",
              "(info)", "")


# ---- win32 ----

def win32_section(r, t):
    t.section("Win32 under Wine (baseline: bench/baseline, the same first view on bare Win32, "
              "same compiler and flags)")
    vb = r.get("win32_velmora_built") == "1"
    tb = r.get("win32_tools_built") == "1"
    wine = r.get("win32_wine_ok") == "1"
    nb = "not built" if r.get("win32_configured") == "1" else "configure failed"

    def vcell(text):
        return text if vb else nb

    vs = num(r, "win32_velmora_size")
    bs = num(r, "win32_baseline_size")
    t.row("Size on disk (KiB)", vcell(f1(vs / 1024 if vs else None)), f1(bs / 1024 if bs else None) if tb else nb,
          fr(ratio(vs, bs)) if vb else "-", f"<= {WIN32_SIZE_GOAL_KIB} KiB",
          met(vs / 1024 <= WIN32_SIZE_GOAL_KIB) if vb and vs else "n/a")

    def dlls(key):
        return [d for d in r.get(key, "").split() if d]

    vi, bi = dlls("win32_velmora_imports"), dlls("win32_baseline_imports")
    foreign = [d for d in vi if d.lower() not in WINDOWS_DLLS]

    def short(names):
        return " ".join(sorted(d.lower().removesuffix(".dll") for d in names)) or "-"

    t.row("Imported DLLs", vcell(short(vi)), short(bi) if tb else nb, "-", "Windows' own only",
          met(not foreign) if vb else "n/a")
    if foreign:
        t.note("Velmora.exe imports DLLs that are not Windows' own: " + " ".join(foreign))

    if not wine:
        t.row("Wine runs (start-up, memory, CPU)", "Wine unavailable" if tb else "probe " + nb, "-", "-", "", "n/a")
        return

    runs = int(r.get("startup_runs", "0"))

    def starts(name, field):
        return series(r, f"win32_{name}_start", runs, field)

    vstart, bstart = starts("velmora", "startup_ms"), starts("baseline", "startup_ms")
    t.compared(f"Start-up until the main window is visible, median of {runs}, in turns (ms)", vstart, bstart, f1,
               WIN32_STARTUP_GOAL, vb, nb)
    t.note("start-up runs in the order taken (ms): Velmora " +
           (", ".join(f"{x:.0f}" for x in vstart) if vb else nb) +
           "; baseline " + ", ".join(f"{x:.0f}" for x in bstart))
    views = []
    for p, label in (("velmora", "Velmora"), ("baseline", "baseline")):
        k = f"win32_{p}_start1_"
        if k + "shown_windows" in r:
            views.append(f"{label} {r.get(k + 'shown_window', '?')}: {r[k + 'shown_windows']} windows "
                         f"({r.get(k + 'shown_classes', '')}), {r.get(k + 'shown_tips', '?')} tips")
    if views:
        t.note("first view, one second after it showed (window that ended the wait, class and size): " +
               "; ".join(views))

    t.compared("Private memory, window shown + 1 s, median (KiB)", starts("velmora", "shown_private_kib"),
               starts("baseline", "shown_private_kib"), f0, WIN32_MEMORY_GOAL, vb, nb)
    v = median(starts("velmora", "shown_ws_kib"))
    b = median(starts("baseline", "shown_ws_kib"))
    t.row("Working set, window shown + 1 s, median (KiB)", vcell(f0(v)), f0(b), fr(ratio(v, b)) if vb else "-",
          "(info)", "")
    big_file_rows(r, t, "win32_", runs, "startup_ms", "close", vb, nb)

    def armed(name, field):
        return num(r, f"win32_{name}_armed_{field}")

    posted = r.get("win32_velmora_armed_ticks_posted", r.get("win32_baseline_armed_ticks_posted", "7200"))
    hours = int(float(posted)) // 2
    a_v, a_b = armed("velmora", "armed_private_kib"), armed("baseline", "armed_private_kib")
    h1_v, h1_b = armed("velmora", "hour1_private_kib"), armed("baseline", "hour1_private_kib")
    h2_v, h2_b = armed("velmora", "hour2_private_kib"), armed("baseline", "hour2_private_kib")

    t.row("Private memory, armed, first tick + 1 s (KiB)", vcell(f0(a_v)), f0(a_b),
          fr(ratio(a_v, a_b)) if vb else "-", "(info)", "")
    t.row(f"Private memory after {hours} posted ticks (KiB, change)", vcell(grown(h1_v, a_v)), grown(h1_b, a_b),
          "-", "not growing", met(not_grown(h1_v, a_v)) if vb else "n/a")
    t.row(f"Private memory after {hours} more (KiB, change)", vcell(grown(h2_v, h1_v)), grown(h2_b, h1_b), "-",
          "not growing", met(not_grown(h2_v, h1_v)) if vb else "n/a")
    v, b = armed("velmora", "idle_cpu_ms"), armed("baseline", "idle_cpu_ms")
    secs = armed("baseline", "idle_s") or armed("velmora", "idle_s") or num(r, "idle_s_asked") or 0
    q = ratio(v, b)
    t.row(f"CPU time while armed, {secs:.0f} s idle with its 1 s timer (ms)", vcell(f3(v)), f3(b),
          fr(q) if vb else "-", f"<= {WIN32_CPU_GOAL:g}x", at_most(q, WIN32_CPU_GOAL) if vb else "n/a")
    for name in ("velmora", "baseline"):
        k = f"win32_{name}_armed_"
        if k + "cpu_source" in r:
            t.note(f"{name} armed: CPU from {r[k + 'cpu_source']}, private memory from "
                   f"{r.get(k + 'private_source')}, ticks seen during idle {r.get(k + 'idle_ticks')}, "
                   f"posted {r.get(k + 'ticks_posted')}, taken from its queue {r.get(k + 'ticks_seen')}, "
                   f"still running {r.get(k + 'still_running')}, ended {r.get(k + 'end')}")

# ---- linux ----

def linux_section(r, t):
    t.section("Linux, Qt 6 on Xvfb with Openbox and private buses (baseline: bench/baseline/Baseline_qt.cpp, "
              "the same first view in bare Qt 6 Widgets)")
    if r.get("linux_built") != "1":
        t.row("Linux build", "build failed", "build failed", "-", "-", "n/a")
        return

    def kib(key):
        v = num(r, key)
        return v / 1024 if v is not None else None

    vs, bs = kib("linux_velmora_size"), kib("linux_baseline_size")
    t.row("Size on disk, as built with symbols (KiB)", f1(vs), f1(bs), fr(ratio(vs, bs)), "(report)", "")
    vs, bs = kib("linux_velmora_stripped_size"), kib("linux_baseline_stripped_size")
    t.row("  stripped (KiB)", f1(vs), f1(bs), fr(ratio(vs, bs)), "(report)", "")

    def libs(key):
        return " ".join(sorted(x.removesuffix(".so.6").removesuffix(".so.1") for x in r.get(key, "").split())) or "-"

    outside = r.get("linux_velmora_not_packaged", "").split()
    t.row("Shared libraries named (NEEDED)", libs("linux_velmora_needed"), libs("linux_baseline_needed"), "-",
          "Qt 6 and the system's only", met(not outside))
    t.row("  loaded in all (ldd)", r.get("linux_velmora_loaded", "-"), r.get("linux_baseline_loaded", "-"), "-",
          "(info)", "")
    if outside:
        t.note("velmora needs libraries no Debian package installed: " + " ".join(outside))
    t.note("Qt 6 from: " + (r.get("linux_velmora_qt_packages", "").strip() or "-"))

    runs = int(r.get("startup_runs", "0"))

    def starts(name, field):
        return series(r, f"linux_{name}_start", runs, field)

    vstart, bstart = starts("velmora", "startup_ms"), starts("baseline", "startup_ms")
    if not vstart and not bstart:
        t.row("X runs (start-up, memory, CPU)", "did not run", "did not run", "-", "", "n/a")
        return
    t.compared(f"Start-up until the window is mapped, median of {runs}, in turns (ms)", vstart, bstart, f1,
               LINUX_STARTUP_GOAL)
    t.compared(f"Start-up until the window is painted (its last paint), median of {runs}, in turns (ms)",
               starts("velmora", "painted_ms"), starts("baseline", "painted_ms"), f1, LINUX_PAINTED_GOAL)
    t.note("linux start-up runs in the order taken (ms): velmora " + ", ".join(f"{x:.0f}" for x in vstart) +
           "; baseline " + ", ".join(f"{x:.0f}" for x in bstart))
    paints = {n: [int(x) for x in starts(n, "paints")] for n in ("velmora", "baseline")}
    t.note("linux paints of the whole window per start-up (damage bursts of a tenth of it or more): velmora " +
           (", ".join(map(str, sorted(set(paints["velmora"])))) or "-") + "; baseline " +
           (", ".join(map(str, sorted(set(paints["baseline"])))) or "-"))
    big_file_rows(r, t, "linux_", runs, "painted_ms", "quit")
    t.compared("Resident memory (RSS), window shown + 1 s, median (KiB)", starts("velmora", "shown_rss_kib"),
               starts("baseline", "shown_rss_kib"), f0, LINUX_MEMORY_GOAL)
    v, b = median(starts("velmora", "shown_pss_kib")), median(starts("baseline", "shown_pss_kib"))
    t.row("Proportional memory (PSS), window shown + 1 s, median (KiB)", f0(v), f0(b), fr(ratio(v, b)), "(info)", "")

    def armed(name, field):
        return num(r, f"linux_{name}_armed_{field}")

    secs = armed("baseline", "idle_s") or armed("velmora", "idle_s") or num(r, "idle_s_asked") or 0
    a_v, a_b = armed("velmora", "armed_rss_kib"), armed("baseline", "armed_rss_kib")
    h1_v, h1_b = armed("velmora", "after1_rss_kib"), armed("baseline", "after1_rss_kib")
    h2_v, h2_b = armed("velmora", "after2_rss_kib"), armed("baseline", "after2_rss_kib")

    t.row("Resident memory, armed, start + 2 s (KiB)", f0(a_v), f0(a_b), fr(ratio(a_v, a_b)), "(info)", "")
    t.row(f"Resident memory after {secs:.0f} real ticks (KiB, change)", grown(h1_v, a_v), grown(h1_b, a_b), "-",
          "not growing", met(not_grown(h1_v, a_v)))
    t.row(f"Resident memory after {secs:.0f} more (KiB, change)", grown(h2_v, h1_v), grown(h2_b, h1_b), "-",
          "not growing", met(not_grown(h2_v, h1_v)))

    # The same on a clock 60 times as fast: an hour of ticks a minute. The
    # first hour's context switches say whether the ticks really came.
    def hours(name, field):
        return num(r, f"linux_{name}_hours_{field}")

    ticked = hours("velmora", "idle_switches")
    if ticked is None:
        t.row("Resident memory over 2 x 3600 ticks (clock 60x)", "did not run", "did not run", "-", "not growing",
              "n/a")
    else:
        came = ticked >= 3000
        s_v, s_b = hours("velmora", "armed_rss_kib"), hours("baseline", "armed_rss_kib")
        o1_v, o1_b = hours("velmora", "after1_rss_kib"), hours("baseline", "after1_rss_kib")
        o2_v, o2_b = hours("velmora", "after2_rss_kib"), hours("baseline", "after2_rss_kib")
        t.row("Resident memory after 3600 ticks, clock 60x (KiB, change)", grown(o1_v, s_v), grown(o1_b, s_b), "-",
              "not growing", met(not_grown(o1_v, s_v)) if came else "n/a")
        t.row("Resident memory after 3600 more, clock 60x (KiB, change)", grown(o2_v, o1_v), grown(o2_b, o1_b), "-",
              "not growing", met(not_grown(o2_v, o1_v)) if came else "n/a")
        t.note(f"linux clock 60x: context switches in the first hour of ticks: velmora {ticked:.0f}, baseline "
               f"{hours('baseline', 'idle_switches') or 0:.0f}" + ("" if came else " (too few: the clock did not speed up)"))
    v, b = armed("velmora", "idle_cpu_ms"), armed("baseline", "idle_cpu_ms")
    q = ratio(v, b)
    t.row(f"CPU time while armed, {secs:.0f} s idle with its 1 s timer (ms)", f3(v), f3(b), fr(q),
          f"<= {LINUX_CPU_GOAL:g}x", at_most(q, LINUX_CPU_GOAL))
    v, b = armed("velmora", "idle_switches"), armed("baseline", "idle_switches")
    per_min = (lambda x: None if x is None or not secs else x * 60 / secs)
    q = ratio(v, b)
    t.row("Wake-ups per minute while armed (context switches, all threads)", f1(per_min(v)), f1(per_min(b)), fr(q),
          f"<= {LINUX_WAKEUP_GOAL:g}x", at_most(q, LINUX_WAKEUP_GOAL))
    for name in ("velmora", "baseline"):
        k = f"linux_{name}_armed_"
        if k + "cpu_source" in r:
            t.note(f"linux {name} armed: CPU from {r[k + 'cpu_source']}; context switches over {secs:.0f} s by "
                   f"thread: {r.get(k + 'idle_switches_by_thread', '').replace(',', ', ')}; still running "
                   f"{r.get(k + 'still_running')}, ended {r.get(k + 'end')}")


# In the order bench/run measures them.
SECTIONS = (("native", native_section), ("win32", win32_section), ("linux", linux_section))


def main():
    r = load(sys.argv[1])
    t = Table()
    for name, fill in SECTIONS:
        if r.get(f"section_{name}") == "1":
            fill(r, t)
    t.print(r)


if __name__ == "__main__":
    main()
