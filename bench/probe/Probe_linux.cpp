// Starts a program on the X server and measures it from outside, printing
// key=value lines:
//   probe start TIMEOUT_S COMMAND [ARGS...]
//     time from just before fork until a window of that process (its
//     _NET_WM_PID) is mapped; memory one second later; then SIGTERM.
//   probe armed IDLE_S COMMAND [ARGS...]
//     for a program that arms itself and hides: memory two seconds after the
//     start, CPU time and context switches over IDLE_S, memory after it and
//     after IDLE_S more; then SIGTERM.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
const char* Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return "terminated";
        usleep(10000);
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

// Waits for a top-level window of `pid` to be mapped. Every window made on
// the root is watched from its CreateNotify on, and looked at once at once
// in case it was mapped before the watch took.
bool WaitForMap(Display* d, pid_t pid, double deadlineMs, Window* found) {
    const Window root = DefaultRootWindow(d);
    std::set<Window> watched;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            Window w = None;
            if (e.type == CreateNotify && e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
                w = e.xcreatewindow.window;
                if (watched.insert(w).second) XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
            } else if (e.type == MapNotify) {
                w = e.xmap.window;
            } else if (e.type == PropertyNotify) {
                w = e.xproperty.window;
            } else {
                continue;
            }
            if (watched.count(w) && MappedBy(d, w, pid)) {
                *found = w;
                return true;
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        double left = deadlineMs - NowMs();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left < 20 ? static_cast<int>(left) + 1 : 20);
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
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double t0 = NowMs();
    pid_t pid = Start(command);
    Window w = None;
    if (!WaitForMap(d, pid, t0 + timeoutS * 1000.0, &w)) {
        std::printf("error=no window mapped\nend=%s\n", Stop(pid));
        return 1;
    }
    std::printf("startup_ms=%.3f\n", NowMs() - t0);
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    std::printf("window=%dx%d\n", a.width, a.height);
    XCloseDisplay(d);
    usleep(1000000);
    PrintMemory("shown", pid);
    std::printf("end=%s\n", Stop(pid));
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
