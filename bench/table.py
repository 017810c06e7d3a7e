"""Prints bench/run's table from the key=value results it collected."""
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

SIZE_GOAL_KIB = 350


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


def met(ok):
    if ok is None:
        return "n/a"
    return "met" if ok else "NOT MET"


def main():
    r = load(sys.argv[1])
    rows = []  # (measure, velmora, baseline, ratio, goal, met)
    notes = []

    def row(*cells):
        rows.append(tuple(str(c) for c in cells))

    def section(title):
        rows.append((title,))

    # ---- native ----
    section("Sim tick, native (callgrind; baseline: a TTimer of its own on the same TTimer::Fire path, whose OnTimer does nothing or only reads the clock)")
    n = num(r, "callgrind_ticks")
    if r.get("native_built") != "1":
        row("native benchmark", "build failed", "build failed", "-", "-", "n/a")
    elif n is None:
        row("callgrind counts", "run failed", "run failed", "-", "-", "n/a")
    else:
        def per_tick(key):
            v = num(r, "cg_" + key)
            return v / n if v is not None else None
        empty = per_tick("empty")
        clock_only = per_tick("clock_only")
        # (row, its baseline, what the baseline is, goal in x or None)
        tick_rows = (("clock", "Clock-mode tick, instructions", clock_only, "reads the clock", 3.0),
                ("countdown_same", "Countdown tick, no change, instructions", empty, "does nothing", 3.0),
                ("countdown_minute", "Countdown tick counting a minute, instructions", empty, "does nothing", None))
        for key, label, base, what, goal in tick_rows:
            v = per_tick(key)
            q = ratio(v, base)
            if goal is None:
                row(label, f1(v), f1(base), fr(q), "(report)", "")
            else:
                row(label + f" (baseline {what})", f1(v), f1(base), fr(q), f"<= {goal:g}x",
                    met(None if q is None else q <= goal))
            if key == "clock" and v is not None:
                call = num(r, "cg_clock_getlocaltime")
                if call:
                    row("  of which the sim's clock call (sys::GetLocalTime)", f1(call / n), "-", "-", "(info)", "")
    day = num(r, "day_ms_median")
    day_empty = num(r, "day_empty_ms_median")
    if day is not None:
        row(f"Simulated 24 h armed, 86,400 ticks via sim::Advance, median of {r.get('day_runs', '?')} (ms)",
            f3(day), f3(day_empty), fr(ratio(day, day_empty)), "(report)", "")
        notes.append(f"24 h runs (ms): Velmora {r.get('day_ms_all', '')}; empty timer {r.get('day_empty_ms_all', '')}; "
                     f"ticks delivered {r.get('day_ticks')} / {r.get('day_empty_ticks')}, "
                     f"minutes counted {r.get('day_minutes_counted')}")
    elif r.get("native_built") == "1":
        row("Simulated 24 h armed run", "run failed", "run failed", "-", "(report)", "")
    a_ticks = r.get("alloc_ticks", "1000")
    for key, label in (("alloc_countdown_same", f"operator new calls, {a_ticks} no-change countdown ticks"),
                       ("alloc_clock", f"operator new calls, {a_ticks} clock-mode ticks")):
        v = num(r, key)
        b = num(r, "alloc_empty")
        row(label, f0(v), f0(b), "-", "0", met(None if v is None else v == 0))
    if "day_new_calls" in r:
        row("operator new calls, simulated 24 h (every minute counted)", f0(num(r, "day_new_calls")), "-", "-",
            "(info)", "")

    # ---- win32 ----
    section("Win32 under Wine (baseline: bench/baseline/Baseline_win.cpp, same compiler and flags)")
    vb = r.get("velmora_built") == "1"
    tb = r.get("tools_built") == "1"
    wine = r.get("wine_ok") == "1"
    nb = "not built" if r.get("win32_configured") == "1" else "configure failed"

    def vcell(text):
        return text if vb else nb

    vs = num(r, "velmora_size")
    bs = num(r, "baseline_size")
    row("Size on disk (KiB)", vcell(f1(vs / 1024 if vs else None)), f1(bs / 1024 if bs else None) if tb else nb,
        fr(ratio(vs, bs)) if vb else "-", f"<= {SIZE_GOAL_KIB} KiB",
        met(vs / 1024 <= SIZE_GOAL_KIB) if vb and vs else "n/a")

    def dlls(key):
        return [d for d in r.get(key, "").split() if d]

    vi, bi = dlls("velmora_imports"), dlls("baseline_imports")
    foreign = [d for d in vi if d.lower() not in WINDOWS_DLLS]
    def short(names):
        return " ".join(sorted(d.lower().removesuffix(".dll") for d in names)) or "-"

    row("Imported DLLs", vcell(short(vi)), short(bi) if tb else nb, "-", "Windows' own only",
        met(not foreign) if vb else "n/a")
    if foreign:
        notes.append("Velmora.exe imports DLLs that are not Windows' own: " + " ".join(foreign))

    def runs_of(name, field):
        vals = []
        for i in range(1, int(r.get("startup_runs", "0")) + 1):
            v = num(r, f"{name}_start{i}_{field}")
            if v is not None:
                vals.append(v)
        return vals

    def starts(name):
        return runs_of(name, "startup_ms")

    def median_of(name, field):
        vals = runs_of(name, field)
        return statistics.median(vals) if vals else None

    if not wine:
        row("Wine runs (start-up, memory, CPU)", "Wine unavailable" if tb else "probe " + nb, "-", "-", "", "n/a")
    else:
        runs = r.get("startup_runs", "?")
        vstart, bstart = starts("velmora"), starts("baseline")
        v = statistics.median(vstart) if vstart else None
        b = statistics.median(bstart) if bstart else None
        q = ratio(v, b)
        row(f"Start-up until the main window is visible, median of {runs} (ms)", vcell(f1(v)), f1(b),
            fr(q) if vb else "-", "<= 1.2x", met(q <= 1.2) if vb and q is not None else "n/a")
        shown = [f"{p} {r[f'{p}_start1_shown_window']}" for p in ("velmora", "baseline")
                 if f"{p}_start1_shown_window" in r]
        if shown:
            notes.append("window that ended the start-up wait (class, size): " + "; ".join(shown))
        notes.append("start-up runs (ms): Velmora " + (", ".join(f"{x:.0f}" for x in vstart) if vb else nb) +
                     "; baseline " + ", ".join(f"{x:.0f}" for x in bstart))
        v = median_of("velmora", "shown_private_kib")
        b = median_of("baseline", "shown_private_kib")
        q = ratio(v, b)
        row("Private memory, window shown + 1 s (KiB)", vcell(f0(v)), f0(b), fr(q) if vb else "-", "<= 1.5x",
            met(q <= 1.5) if vb and q is not None else "n/a")
        v = median_of("velmora", "shown_ws_kib")
        b = median_of("baseline", "shown_ws_kib")
        row("Working set, window shown + 1 s (KiB)", vcell(f0(v)), f0(b), fr(ratio(v, b)) if vb else "-", "(info)", "")

        def armed(name, field):
            return num(r, f"{name}_armed_{field}")

        hours = int(float(r.get("velmora_armed_ticks_posted", r.get("baseline_armed_ticks_posted", "7200")))) // 2
        a_v, a_b = armed("velmora", "armed_private_kib"), armed("baseline", "armed_private_kib")
        h1_v, h1_b = armed("velmora", "hour1_private_kib"), armed("baseline", "hour1_private_kib")
        h2_v, h2_b = armed("velmora", "hour2_private_kib"), armed("baseline", "hour2_private_kib")

        def grown(x, base):
            return "-" if x is None or base is None else f"{x:,.0f} ({x - base:+,.0f})"

        row("Private memory, armed, first tick + 1 s (KiB)", vcell(f0(a_v)), f0(a_b), fr(ratio(a_v, a_b)) if vb else "-",
            "(info)", "")
        def not_grown(x, base):
            return None if x is None or base is None else x <= base

        row(f"Private memory after {hours} posted ticks (KiB, change)", vcell(grown(h1_v, a_v)), grown(h1_b, a_b),
            "-", "not growing", met(not_grown(h1_v, a_v)) if vb else "n/a")
        row(f"Private memory after {hours} more (KiB, change)", vcell(grown(h2_v, h1_v)), grown(h2_b, h1_b), "-",
            "not growing", met(not_grown(h2_v, h1_v)) if vb else "n/a")
        v, b = armed("velmora", "idle_cpu_ms"), armed("baseline", "idle_cpu_ms")
        secs = armed("baseline", "idle_s") or armed("velmora", "idle_s") or num(r, "idle_s_asked")
        q = ratio(v, b)
        row(f"CPU time while armed, {secs:.0f} s idle with its 1 s timer (ms)", vcell(f3(v)), f3(b),
            fr(q) if vb else "-", "<= 1.5x", met(q <= 1.5) if vb and q is not None else "n/a")
        for name in ("velmora", "baseline"):
            if f"{name}_armed_cpu_source" in r:
                notes.append(f"{name} armed: CPU from {r[f'{name}_armed_cpu_source']}, private memory from "
                             f"{r.get(f'{name}_armed_private_source')}, ticks seen during idle "
                             f"{r.get(f'{name}_armed_idle_ticks')}, posted {r.get(f'{name}_armed_ticks_posted')}, "
                             f"taken from its queue {r.get(f'{name}_armed_ticks_seen')}, "
                             f"still running {r.get(f'{name}_armed_still_running')}, "
                             f"ended {r.get(f'{name}_armed_end')}")

    # ---- print ----
    head = ("Measure", "Velmora", "Baseline", "Ratio", "Goal", "Result")
    body = [x for x in rows if len(x) == 6]
    widths = [max(len(x[i]) for x in body + [head]) for i in range(6)]
    total = sum(widths) + 3 * 5 + 4

    def line(cells):
        return "| " + " | ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) if i < 4 else c.ljust(widths[i])
                                 for i, c in enumerate(cells)) + " |"

    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for x in rows:
        if len(x) == 1:
            print("| " + x[0].ljust(total - 4) + " |")
        else:
            print(line(x))
    mode = "quick" if r.get("quick") == "1" else "full"
    print(f"\n{mode} run, {r.get('wall_s', '?')} s wall time")
    for n_ in notes:
        print("- " + n_)


if __name__ == "__main__":
    main()
