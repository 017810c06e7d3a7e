// The settings file on real Linux files, through the settings-file class and
// the Qt backend: a file the user may not write, the mode and owner of a
// file that is replaced, a symbolic link, a leftover of an earlier write,
// and a writer killed in the middle. Run as root, the cases of a normal user
// run in a child process as the user nobody (root may write any file).
#include "Exceptions.h"
#include "IniFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Read(const std::string& path) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return "<cannot open " + path + ">";
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What UpdateFile raised after the six values went in; "<none>" when it did not.
std::string SaveSix(const std::string& path, int hour) {
    TIniFile ini(path);
    ini.WriteInteger("Time", "hour", hour);
    ini.WriteInteger("Time", "minute", 1);
    ini.WriteInteger("Time", "ExitTimer", 2);
    ini.WriteBool("Option", "mode1", true);
    ini.WriteBool("Option", "mode2", false);
    ini.WriteBool("Option", "tray", true);
    try {
        ini.UpdateFile();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "<none>";
}

std::string Saved(int hour) {
    return "[Time]\r\nhour=" + std::to_string(hour) +
           "\r\nminute=1\r\nExitTimer=2\r\n[Option]\r\nmode1=1\r\nmode2=0\r\ntray=1\r\n";
}

class LinuxFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("nobody");
            ASSERT_NE(user, nullptr);
            other_ = user->pw_uid;
            otherGroup_ = user->pw_gid;
        }
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    // Runs the step as a normal user: as nobody in a child when we are root,
    // else here. The folder is that user's. The step's text comes back.
    std::string AsAUser(const std::function<std::string()>& step) {
        if (::geteuid() != 0) return step();
        if (::chown(dir_.c_str(), other_, otherGroup_) != 0) return "<chown failed>";
        int pipe[2];
        if (::pipe(pipe) != 0) return "<no pipe>";
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            int code = ::setgroups(0, nullptr) == 0 && ::setgid(otherGroup_) == 0 && ::setuid(other_) == 0 ? 0 : 2;
            std::string text = code == 0 ? step() : "<could not become nobody>";
            (void)!::write(pipe[1], text.data(), text.size());
            ::_exit(code);
        }
        ::close(pipe[1]);
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return text;
    }

    std::string dir_;
    uid_t other_ = 0;
    gid_t otherGroup_ = 0;
};

// Without write permission the file is not replaced, though the folder would
// let us: the failure names the file with the system's reason, and the file
// keeps its bytes and its mode.
TEST_F(LinuxFiles, AFileTheUserMayNotWriteIsNotReplaced) {
    const std::string path = dir_ + "/Velmora.ini";
    const std::string before = "[Time]\r\nhour=5\r\n; mine\r\n";
    Write(path, before, 0444);
    if (::geteuid() == 0) ASSERT_EQ(::chown(path.c_str(), other_, otherGroup_), 0);
    const std::string told = AsAUser([&] { return SaveSix(path, 7); });
    EXPECT_EQ(told, path + " に書き込めません。\n" + std::strerror(EACCES));
    EXPECT_EQ(Read(path), before);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Velmora.ini"});
}

// A file that is replaced keeps its mode, whatever the umask, and its owner
// and group (run as root: another user's file, written by root).
TEST_F(LinuxFiles, AReplacedFileKeepsItsModeAndOwner) {
    const std::string path = dir_ + "/Velmora.ini";
    Write(path, "[Time]\r\nhour=5\r\n", 0664);
    if (::geteuid() == 0) ASSERT_EQ(::chown(path.c_str(), other_, otherGroup_), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const mode_t umask = ::umask(0077);
    EXPECT_EQ(SaveSix(path, 7), "<none>");
    ::umask(umask);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(Read(path), Saved(7));
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written over";
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Velmora.ini"});
}

// A symbolic link stays a link, relative as it was, and the file it names
// is written; nothing is left in either folder.
TEST_F(LinuxFiles, ASymbolicLinkStaysALink) {
    ASSERT_EQ(::mkdir((dir_ + "/config").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir_ + "/kept").c_str(), 0700), 0);
    Write(dir_ + "/kept/real.ini", "; mine\r\n[Time]\r\nhour=5\r\n");
    const std::string link = dir_ + "/config/Velmora.ini";
    ASSERT_EQ(::symlink("../kept/real.ini", link.c_str()), 0);
    EXPECT_EQ(SaveSix(link, 7), "<none>");
    char target[256] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << "still a link";
    EXPECT_STREQ(target, "../kept/real.ini");
    EXPECT_EQ(Read(dir_ + "/kept/real.ini"),
              "; mine\r\n[Time]\r\nhour=7\r\nminute=1\r\nExitTimer=2\r\n[Option]\r\nmode1=1\r\nmode2=0\r\ntray=1\r\n");
    EXPECT_EQ(Entries(dir_ + "/config"), std::vector<std::string>{"Velmora.ini"});
    EXPECT_EQ(Entries(dir_ + "/kept"), std::vector<std::string>{"real.ini"});
}

// A leftover under the name a write keeps for its new file, even one the
// user may not write (run as root: another user's, read-only), is taken
// over: the save goes through. Those an earlier version named after its
// process go too, even one under the save's own process id; other files stay.
TEST_F(LinuxFiles, ALeftoverOfAnEarlierWriteNeverBlocksASave) {
    const std::string path = dir_ + "/Velmora.ini";
    Write(path, "[Time]\r\nhour=5\r\n");
    Write(path + ".tmp", std::string(1 << 20, 'x'), 0444);
    if (::geteuid() == 0) ASSERT_EQ(::chown((path + ".tmp").c_str(), other_, otherGroup_), 0);
    Write(path + "." + std::to_string(::getpid()) + ".tmp", "partial", 0444);
    Write(path + ".4242.tmp", "partial");
    for (const char* other : {"/Velmora.ini.mine.tmp", "/Velmora.ini..tmp", "/Other.ini.4242.tmp"})
        Write(dir_ + other, "not ours");
    EXPECT_EQ(SaveSix(path, 7), "<none>");
    EXPECT_EQ(Read(path), Saved(7));
    EXPECT_EQ(Entries(dir_),
              (std::vector<std::string>{"Other.ini.4242.tmp", "Velmora.ini", "Velmora.ini..tmp", "Velmora.ini.mine.tmp"}));
}

// A writer killed with SIGKILL at any moment of its writes leaves the file
// whole, old or new, and at most the one leftover that the next save takes
// over.
TEST_F(LinuxFiles, AWriterKilledInTheMiddleLeavesAWholeFile) {
    const std::string path = dir_ + "/Velmora.ini";
    const std::string padding(4u << 20, ';');
    Write(path, padding + "\r\n" + Saved(0));
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t writer = ::fork();
    if (writer == 0) {
        ::close(started[0]);
        for (int round = 1;; ++round) {
            if (round == 2) (void)!::write(started[1], "w", 1);
            SaveSix(path, round % 24);
        }
    }
    ::close(started[1]);
    char mark = 0;
    ASSERT_EQ(::read(started[0], &mark, 1), 1);  // the first write is done, the next one under way
    ::close(started[0]);
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string left = Read(path);
    ASSERT_GT(left.size(), padding.size());
    EXPECT_EQ(left.compare(0, padding.size(), padding), 0);
    EXPECT_NE(left.find("[Option]\r\nmode1=1\r\nmode2=0\r\ntray=1\r\n"), std::string::npos) << "whole";
    for (const std::string& name : Entries(dir_))
        EXPECT_TRUE(name == "Velmora.ini" || name == "Velmora.ini.tmp") << name;
    EXPECT_EQ(SaveSix(path, 7), "<none>");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Velmora.ini"});
}

}  // namespace
