// The X session manager's side of the end of the session, against a real
// (small) session manager speaking XSMP: a saved session goes on; a
// log-out ends the program once, when the manager says Die.
#include "SessionEnd_qt.h"
#include "support/PrivateBuses.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using testbus::WaitUntil;

namespace {

// The manager process, talked to through its standard input and output.
struct Manager {
    pid_t pid = -1;
    int toManager = -1;
    int fromManager = -1;
    std::string pending;

    bool Start(const char* program) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(program, program, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toManager = in[1];
        fromManager = out[0];
        return pid > 0;
    }
    // The next line it printed, waiting up to the time given.
    bool ReadLine(std::string& line, int timeoutMs) {
        bool got = WaitUntil(
            [&] {
                char buffer[256];
                ssize_t n;
                while ((n = ::read(fromManager, buffer, sizeof buffer)) > 0) pending.append(buffer, n);
                return pending.find('\n') != std::string::npos;
            },
            timeoutMs);
        if (!got) return false;
        std::size_t end = pending.find('\n');
        line = pending.substr(0, end);
        pending.erase(0, end + 1);
        return true;
    }
    // Reads lines until the wanted one; the others seen on the way are kept.
    bool Expect(const std::string& wanted, std::vector<std::string>& seen, int timeoutMs = 10000) {
        std::string line;
        while (ReadLine(line, timeoutMs)) {
            seen.push_back(line);
            if (line == wanted) return true;
        }
        return false;
    }
    void Send(const char* command) {
        std::string text = std::string(command) + "\n";
        ssize_t written = ::write(toManager, text.data(), text.size());
        (void)written;
    }
};

Manager manager;

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(EndBySessionManager, ASavedSessionGoesOnAndALogOutEndsOnce) {
    QStringList causes;
    qtbackend::SessionEndWatcher watcher([&](const QString& cause) { causes << cause; }, QDBusConnection(QString()),
                                      qtbackend::DelayHolder{"Velmora", "Writing its settings"});
    std::vector<std::string> seen;
    ASSERT_TRUE(manager.Expect("registered", seen)) << "Qt did not register with the session manager";

    // RestartNever is 3: the Startup entry starts us, not the manager.
    seen.clear();
    manager.Send("checkpoint");
    ASSERT_TRUE(manager.Expect("done", seen));
    EXPECT_TRUE(Contains(seen, "hint 3"));
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(causes.isEmpty()) << causes.join(", ").toStdString();

    seen.clear();
    manager.Send("shutdown");
    ASSERT_TRUE(manager.Expect("done", seen));
    EXPECT_TRUE(Contains(seen, "hint 3"));
    ASSERT_TRUE(WaitUntil([&] { return !causes.isEmpty(); }));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(causes, QStringList{"the session manager"});
}

}  // namespace

int main(int argc, char** argv) {
    testbus::RequirePrivateBuses();
    QTemporaryDir auth;
    // No authority file of the user's is read or written.
    qputenv("ICEAUTHORITY", (auth.path() + "/ICEauthority").toLocal8Bit());
    if (!manager.Start(VELMORA_XSMP_MANAGER)) return 2;
    ::fcntl(manager.fromManager, F_SETFL, O_NONBLOCK);
    std::string address;
    if (!manager.ReadLine(address, 10000) || address.empty()) {
        std::fprintf(stderr, "the session manager gave no address\n");
        return 2;
    }
    qputenv("SESSION_MANAGER", address.c_str());
    int result;
    {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // Only now, after Qt has closed its connection to it: a manager gone
    // first would leave Qt writing into a closed socket.
    ::close(manager.toManager);
    return result;
}
