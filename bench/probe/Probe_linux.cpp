// Starts a program on the X server and measures it from outside, printing
// key=value lines:
//   probe start TIMEOUT_S COMMAND [ARGS...]
//     time from just before fork until a window of that process (its
//     _NET_WM_PID) is mapped, and until it is painted: the last paint of
//     the window (damage covering a tenth of it or more within a burst; a
//     caret's blink is less) before it stays still for half a second;
//     memory one second after the map; then SIGTERM, and the time until
//     the process has ended.
//   probe armed IDLE_S COMMAND [ARGS...]
//     for a program that arms itself and hides: memory two seconds after the
//     start, CPU time and context switches over IDLE_S, memory after it and
//     after IDLE_S more; then SIGTERM.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

pid_t Start(char** argv) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror("probe: exec");
        _exit(127);
    }
    return pid;
}

// Ends it the way a session would (SIGTERM), forcibly after 5 s.
const char* Stop(pid_t pid, double* tookMs = nullptr) {
    const double t0 = NowMs();
    kill(pid, SIGTERM);
    for (int i = 0; i < 50000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (tookMs) *tookMs = NowMs() - t0;
            return "terminated";
        }
        usleep(100);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return "killed";
}

long WindowPid(Display* d, Window w) {
    static Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return pid;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool MappedBy(Display* d, Window w, pid_t pid) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return false;
    return a.map_state == IsViewable && a.width > 1 && a.height > 1 && WindowPid(d, w) == pid;
}

// What the X server tells of the windows watched: their damage in bursts
// (events less than 5 ms apart), the paints among them.
struct Paints {
    struct Burst {
        double end = -1e9;  // its last event's time
        long area = 0;      // pixels it damaged
        bool counted = false;
    };
    int damageBase = -1;
    std::map<Window, Burst> bursts;
    std::map<Window, double> lastPaint;  // the last event of a burst large enough to be a paint
    std::map<Window, int> paints;
    std::map<Window, long> area;  // the window's own size

    void Watch(Display* d, Window w) {
        if (damageBase >= 0) XDamageCreate(d, w, XDamageReportRawRectangles);
    }
    void Damaged(Window w, const XRectangle& r, double now) {
        Burst& b = bursts[w];
        if (now - b.end > 5) b = Burst{};
        b.end = now;
        b.area += static_cast<long>(r.width) * r.height;
        const long whole = area.count(w) ? area[w] : 0;
        if (whole > 0 && b.area * 10 >= whole) {
            if (!b.counted) ++paints[w];
            b.counted = true;
            lastPaint[w] = now;
        }
    }
};

// Takes what the X server sent; returns the window of `pid` once mapped.
Window Take(Display* d, pid_t pid, std::set<Window>& watched, Paints& paints, Window found) {
    const Window root = DefaultRootWindow(d);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        const double now = NowMs();
        Window w = None;
        if (paints.damageBase >= 0 && e.type == paints.damageBase + XDamageNotify) {
            auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&e);
            paints.Damaged(damage->drawable, damage->area, now);
            continue;
        }
        if (e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
            w = e.xcreatewindow.window;
            if (watched.insert(w).second) {
                XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
                paints.area[w] = static_cast<long>(e.xcreatewindow.width) * e.xcreatewindow.height;
                paints.Watch(d, w);
            }
        } else if (e.type == MapNotify) {
            w = e.xmap.window;
        } else if (e.type == PropertyNotify) {
            w = e.xproperty.window;
        } else if (e.type == ConfigureNotify) {
            w = e.xconfigure.window;
            paints.area[w] = static_cast<long>(e.xconfigure.width) * e.xconfigure.height;
            continue;
        } else {
            continue;
        }
        if (found == None && watched.count(w) && MappedBy(d, w, pid)) found = w;
    }
    return found;
}

// Waits for a top-level window of `pid` to be mapped. Every window made on
// the root is watched from its CreateNotify on (its damage too, before it
// can be painted), and looked at once at once in case it was mapped before
// the watch took.
bool WaitForMap(Display* d, pid_t pid, double deadlineMs, Window* found, Paints& paints, std::set<Window>& watched) {
    for (;;) {
        *found = Take(d, pid, watched, paints, None);
        if (*found != None) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        double left = deadlineMs - NowMs();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left < 20 ? static_cast<int>(left) + 1 : 20);
    }
}

// Follows the mapped window until it has not been painted for quietMs, or
// until untilMs.
void WaitForPaints(Display* d, pid_t pid, Window w, double quietMs, double untilMs, Paints& paints,
                   std::set<Window>& watched) {
    for (;;) {
        Take(d, pid, watched, paints, w);
        const double now = NowMs();
        const double last = paints.lastPaint.count(w) ? paints.lastPaint[w] : now;
        if (now >= untilMs || (paints.lastPaint.count(w) && now - last >= quietMs)) return;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
}

// Kilobytes of a field of /proc/PID/smaps_rollup, -1 when not there.
long RollupKib(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

struct Usage {
    double cpuMs = 0;
    long switches = 0;
    bool schedstat = true;
    std::map<std::string, long> switchesByThread;  // by thread name and id
};

// Over every thread: CPU from schedstat (ns), or stat's utime + stime.
Usage ReadUsage(pid_t pid) {
    Usage u;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir) return u;
    const long hz = sysconf(_SC_CLK_TCK);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = base + "/" + entry->d_name;
        std::ifstream sched(task + "/schedstat");
        double ns = 0;
        if (sched >> ns) {
            u.cpuMs += ns / 1e6;
        } else {
            u.schedstat = false;
            std::ifstream statFile(task + "/stat");
            std::string all((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
            std::size_t close = all.rfind(')');
            if (close != std::string::npos) {
                std::istringstream rest(all.substr(close + 2));
                std::string skip;
                for (int i = 0; i < 11; ++i) rest >> skip;  // state .. cmajflt
                long utime = 0, stime = 0;
                rest >> utime >> stime;
                u.cpuMs += (utime + stime) * 1000.0 / hz;
            }
        }
        std::ifstream status(task + "/status");
        std::string line, name;
        long switches = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) {
                name = line.substr(5);
                name.erase(0, name.find_first_not_of(" \t"));
                for (char& c : name)
                    if (c == ' ' || c == ',' || c == ':' || c == '=') c = '_';
            }
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                switches += std::atol(line.c_str() + line.find(':') + 1);
        }
        u.switches += switches;
        u.switchesByThread[name + "/" + entry->d_name] = switches;
    }
    closedir(dir);
    return u;
}

void PrintMemory(const char* prefix, pid_t pid) {
    std::printf("%s_rss_kib=%ld\n%s_pss_kib=%ld\n", prefix, RollupKib(pid, "Rss"), prefix, RollupKib(pid, "Pss"));
}

int StartRun(int timeoutS, char** command) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf("error=no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    Paints paints;
    int damageError = 0;
    if (!XDamageQueryExtension(d, &paints.damageBase, &damageError)) paints.damageBase = -1;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    std::set<Window> watched;
    const double t0 = NowMs();
    pid_t pid = Start(command);
    Window w = None;
    if (!WaitForMap(d, pid, t0 + timeoutS * 1000.0, &w, paints, watched)) {
        std::printf("error=no window mapped\nend=%s\n", Stop(pid));
        return 1;
    }
    const double mapped = NowMs();
    std::printf("startup_ms=%.3f\n", mapped - t0);
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    std::printf("window=%dx%d\n", a.width, a.height);
    if (paints.damageBase >= 0) {
        WaitForPaints(d, pid, w, 500, mapped + 3000, paints, watched);
        if (paints.lastPaint.count(w)) std::printf("painted_ms=%.3f\n", paints.lastPaint[w] - t0);
        std::printf("paints=%d\n", paints.paints[w]);
    }
    XCloseDisplay(d);
    const double shown = mapped + 1000 - NowMs();
    if (shown > 0) usleep(static_cast<useconds_t>(shown * 1000));
    PrintMemory("shown", pid);
    double quit = 0;
    const char* end = Stop(pid, &quit);
    std::printf("end=%s\nquit_ms=%.3f\n", end, quit);
    return 0;
}

int ArmedRun(int idleS, char** command) {
    pid_t pid = Start(command);
    usleep(2000000);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        std::printf("error=ended at once\n");
        return 1;
    }
    PrintMemory("armed", pid);
    Usage before = ReadUsage(pid);
    usleep(static_cast<useconds_t>(idleS) * 1000000);
    Usage after = ReadUsage(pid);
    PrintMemory("after1", pid);
    usleep(static_cast<useconds_t>(idleS) * 1000000);
    PrintMemory("after2", pid);
    std::printf("idle_s=%d\nidle_cpu_ms=%.3f\nidle_switches=%ld\ncpu_source=%s\n", idleS, after.cpuMs - before.cpuMs,
                after.switches - before.switches, before.schedstat ? "schedstat" : "stat");
    std::printf("idle_switches_by_thread=");
    const char* sep = "";
    for (const auto& [thread, count] : after.switchesByThread) {
        auto was = before.switchesByThread.find(thread);
        std::printf("%s%s:%ld", sep, thread.c_str(), count - (was == before.switchesByThread.end() ? 0 : was->second));
        sep = ",";
    }
    const bool running = waitpid(pid, &status, WNOHANG) == 0;
    std::printf("\nstill_running=%d\n", running ? 1 : 0);
    std::printf("end=%s\n", Stop(pid));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: probe start TIMEOUT_S COMMAND... | probe armed IDLE_S COMMAND...\n");
        return 2;
    }
    int n = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "start") == 0) return StartRun(n, argv + 3);
    if (std::strcmp(argv[1], "armed") == 0) return ArmedRun(n, argv + 3);
    std::fprintf(stderr, "probe: unknown mode %s\n", argv[1]);
    return 2;
}
