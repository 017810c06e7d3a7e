// The Startup entry: where it goes, how its Exec line is quoted, that the
// written file, read by a Desktop Entry parser of this test's own and
// launched by GLib's, starts the right program with exactly "s", and that an
// entry that cannot be written whole (a full disk, a program path an entry
// cannot hold) is not written at all.
#include "AutostartEntry_qt.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// --- A reader of our own, written from the file format's rules ----------

// The file format's unescaping of a string value.
QString UnescapeValue(const QString& raw) {
    // Works left to right and takes both characters of an escape at once, so four backslashes in a
    // row give two and are not read as overlapping pairs.
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        // A backslash that ends the value has nothing to pair with and is copied as it stands.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        QChar next = raw[++i];
        if (next == 's') out += ' ';
        else if (next == 'n') out += '\n';
        else if (next == 't') out += '\t';
        else if (next == 'r') out += '\r';
        else if (next == '\\') out += '\\';
        else out += QString("\\") + next;  // not an escape of the format; kept for the Exec rules
    }
    return out;
}

// The Exec rules: words split on spaces, a quoted word taken whole with
// its backslash escapes resolved; %% is a literal %, any other field code
// (there must be none) fails the parse.
bool SplitExec(const QString& value, QStringList& words) {
    // On a false return the list may still hold the words read before the bad one, so callers
    // check the result first.
    words.clear();
    int i = 0;
    while (i < value.size()) {
        if (value[i] == ' ') {
            ++i;
            continue;
        }
        QString word;
        if (value[i] == '"') {
            // The loop has no end condition because running out of text inside quotes is a
            // failure. On a good word it stops with i on the closing quote, which the step after
            // it skips.
            for (++i;; ++i) {
                if (i >= value.size()) return false;  // unterminated
                if (value[i] == '"') break;
                if (value[i] == '\\') {
                    // Inside quotes a backslash may stand only before a quote, a backquote, a
                    // dollar or another backslash. Anything else, or nothing, after it fails the
                    // parse.
                    if (i + 1 >= value.size() || !QString("\"`$\\").contains(value[i + 1])) return false;
                    ++i;
                }
                word += value[i];
            }
            ++i;
            // A closing quote has to end the word: "a"b is refused, not joined into ab.
            if (i < value.size() && value[i] != ' ') return false;
        } else {
            for (; i < value.size() && value[i] != ' '; ++i) {
                // The percent sign is missing from this list on purpose: it may stand unquoted and
                // is dealt with below.
                if (QString("\t\n\"'\\><~|&;$*?#()`").contains(value[i])) return false;  // must have been quoted
                word += value[i];
            }
        }
        // Percent signs are resolved after the quotes, alike for quoted and bare words: 100%%
        // gives 100%, while %f or a single % at the end fails.
        QString literal;
        for (int k = 0; k < word.size(); ++k) {
            if (word[k] != '%') {
                literal += word[k];
                continue;
            }
            if (k + 1 < word.size() && word[k + 1] == '%') {
                literal += '%';
                ++k;
            } else {
                return false;  // a field code we never write
            }
        }
        words << literal;
    }
    return true;
}

// The file's non-empty lines in their order. Value takes the first line that begins with the key
// and "=", whatever group it stands in, and gives a null string if there is none.
struct Entry {
    QStringList lines;
    QString Value(const QString& key) const {
        for (const QString& line : lines)
            if (line.startsWith(key + "=")) return UnescapeValue(line.mid(key.size() + 1));
        return QString();
    }
};

// A file that cannot be opened is noted as a failure and yields an entry without lines, since a
// function that returns a value cannot use ASSERT.
Entry ReadEntry(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return Entry{QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)};
}

// --- Cases ---------------------------------------------------------------

struct QuotingCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    QString program;
    QString expectedInFile;  // the Exec value exactly as the file holds it
};
// GoogleTest finds this by its argument type and prints the name instead of the bytes of the
// struct.
void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }

class ExecQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(ExecQuoting, QuotesEscapesAndRoundTripsThroughTheRules) {
    const QuotingCase& c = GetParam();
    // Two layers, in writing order: quoting for Exec first, then the file format's own escapes.
    // Reading undoes them in reverse, UnescapeValue before SplitExec.
    QString inFile = qtbackend::EscapeDesktopValue(qtbackend::DesktopExecValue({c.program, "s"}));
    // The round trip below would also accept needless quotes, so the exact text is compared as
    // well.
    EXPECT_EQ(inFile, c.expectedInFile);

    QStringList words;
    ASSERT_TRUE(SplitExec(UnescapeValue(inFile), words)) << inFile.toStdString();
    EXPECT_EQ(words, (QStringList{c.program, "s"}));
}

// The expected texts are raw strings, so each backslash is one character of the file. The path a\b
// shows both layers: Exec quoting makes it a\\b, and the file format doubles that to a\\\\b. In
// the Tab case the program holds a real tab, while the file holds a backslash and a t.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuoting,
    ::testing::Values(
        QuotingCase{"Plain", "/usr/bin/velmora", "/usr/bin/velmora s"},
        QuotingCase{"Space", "/opt/my apps/velmora", R"("/opt/my apps/velmora" s)"},
        // Inside quotes a backslash escapes the quote; the file doubles that backslash.
        QuotingCase{"Quote", R"(/opt/a"b/velmora)", R"("/opt/a\\"b/velmora" s)"},
        QuotingCase{"Dollar", "/opt/$HOME/velmora", R"("/opt/\\$HOME/velmora" s)"},
        QuotingCase{"Backslash", R"(/opt/a\b/velmora)", R"("/opt/a\\\\b/velmora" s)"},
        QuotingCase{"Backquote", "/opt/a`b/velmora", R"("/opt/a\\`b/velmora" s)"},
        // A percent needs no quotes, only doubling.
        QuotingCase{"Percent", "/opt/100%/velmora", "/opt/100%%/velmora s"},
        QuotingCase{"SpaceAndPercent", "/opt/a b%f/velmora", R"("/opt/a b%%f/velmora" s)"},
        QuotingCase{"SingleQuote", "/opt/it's/velmora", R"("/opt/it's/velmora" s)"},
        QuotingCase{"Tab", "/opt/a\tb/velmora", R"("/opt/a\tb/velmora" s)"},
        QuotingCase{"Japanese", QString::fromUtf8(u8"/opt/ツール/velmora"), QString::fromUtf8(u8"/opt/ツール/velmora s")},
        QuotingCase{"Everything", R"(/opt/a "b" $c \d %e `f`/velmora)",
                    R"("/opt/a \\"b\\" \\$c \\\\d %%e \\`f\\`/velmora" s)"}),
    [](const ::testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

struct DirectoryCase {
    const char* name;
    // Unset and empty are separate cases here, though both are expected to lead to the default
    // folder.
    const char* xdgConfigHome;  // nullptr: unset
    QString expected;           // with HOME=/home/u
};
void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

class AutostartFolder : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(AutostartFolder, FollowsTheUsersConfigHome) {
    const DirectoryCase& c = GetParam();
    // qgetenv gives an empty array both for an unset and for an empty variable, so whether
    // XDG_CONFIG_HOME was there at all is kept separately.
    QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", "/home/u");
    if (c.xdgConfigHome) qputenv("XDG_CONFIG_HOME", c.xdgConfigHome);
    else qunsetenv("XDG_CONFIG_HOME");

    // These are EXPECT and not ASSERT: a failure must still reach the lines that put the
    // environment back, which the other tests in this process share.
    EXPECT_EQ(qtbackend::AutostartDirectory(), c.expected);
    EXPECT_EQ(qtbackend::AutostartEntryPath(), c.expected + "/Velmora.desktop");

    qputenv("HOME", savedHome);
    if (hadConfig) qputenv("XDG_CONFIG_HOME", savedConfig);
    else qunsetenv("XDG_CONFIG_HOME");
}

// A relative value such as "conf" counts as if it were not set, and a trailing slash must not lead
// to a doubled one in the result.
INSTANTIATE_TEST_SUITE_P(
    Environment, AutostartFolder,
    ::testing::Values(DirectoryCase{"Set", "/srv/conf", "/srv/conf/autostart"},
                      DirectoryCase{"TrailingSlash", "/srv/conf/", "/srv/conf/autostart"},
                      DirectoryCase{"Unset", nullptr, "/home/u/.config/autostart"},
                      DirectoryCase{"Empty", "", "/home/u/.config/autostart"},
                      DirectoryCase{"Relative", "conf", "/home/u/.config/autostart"}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST(AutostartCommand, GoesThroughEnvOnlyForAPercentInTheProgramPath) {
    // A space is left to quoting, so the program stays the first word. With a percent in the path,
    // env comes first and the path becomes an argument that env runs.
    EXPECT_EQ(qtbackend::AutostartCommandLine("/opt/a b/velmora", {"s"}), (QStringList{"/opt/a b/velmora", "s"}));
    EXPECT_EQ(qtbackend::AutostartCommandLine("/opt/100%/velmora", {"s"}),
              (QStringList{"/usr/bin/env", "/opt/100%/velmora", "s"}));
}

// A stand-in for the program that writes down how it was started.
class AutostartFile : public ::testing::Test {
protected:
    // Only names the entry's path: config/autostart is not made here, so a test that writes the
    // entry also tests the making of its folders.
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        record_ = temp_.path() + "/argv.txt";
        entry_ = temp_.path() + "/config/autostart/Velmora.desktop";
        program_ = MakeStandIn("Velmora dir");
    }

    // Makes an executable script in a folder of the given name and returns its full path. The file
    // name has a space of its own, so its Exec line needs quotes whatever the folder.
    QString MakeStandIn(const QString& folder) {
        QString dir = temp_.path() + "/" + folder;
        EXPECT_TRUE(QDir().mkpath(dir));
        QString program = dir + "/velmora stand-in";
        QFile script(program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The first line is the path it was started by, then one line for each argument in
        // brackets. Started with "s" it records the path and [s]; an empty argument would show as
        // [] and not vanish among the skipped empty lines.
        script.write("#!/bin/sh\n"
                     "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$VELMORA_ARGV_RECORD\"\n");
        // Closing writes out the buffered text, and Linux refuses to run a file that is still open
        // for writing.
        script.close();
        EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return program;
    }

    QStringList Recorded() {
        QFile file(record_);
        // No file yet means that the program has not run so far, which WaitForRecord takes as a
        // reason to go on polling.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList WaitForRecord() {
        // The launcher may return before the program has written anything, so this polls for the
        // two lines of a good start. After ten seconds it returns what there is, and the caller's
        // comparison fails.
        QDeadlineTimer deadline(10000);
        while (Recorded().size() < 2 && !deadline.hasExpired()) QThread::msleep(20);
        QStringList lines = Recorded();
        // Removed so that the next launch in the same test cannot pass on this one's record.
        QFile::remove(record_);
        return lines;
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The record's path travels in the environment because the arguments are the very thing
        // being checked.
        env.insert("VELMORA_ARGV_RECORD", record_);
        return env;
    }

    QTemporaryDir temp_;
    QString program_, record_, entry_;
};

TEST_F(AutostartFile, IsAValidEntryNamingTheProgram) {
    QString reason;
    ASSERT_TRUE(qtbackend::WriteAutostartEntry(entry_, program_, {"s"}, reason)) << reason.toStdString();
    ASSERT_TRUE(qtbackend::AutostartEntryExists(entry_));

    Entry entry = ReadEntry(entry_);
    // value(0) gives an empty string for an entry without lines, where an index would be out of
    // range.
    EXPECT_EQ(entry.lines.value(0), "[Desktop Entry]");
    EXPECT_EQ(entry.Value("Type"), "Application");
    EXPECT_EQ(entry.Value("Name"), "Velmora");
    EXPECT_EQ(entry.Value("Icon"), "velmora");
    QStringList words;
    ASSERT_TRUE(SplitExec(entry.Value("Exec"), words)) << entry.Value("Exec").toStdString();
    EXPECT_EQ(words, (QStringList{program_, "s"}));
}

// Each folder needs quotes, escapes or a doubled percent in the Exec line.
class AutostartLaunch : public AutostartFile, public ::testing::WithParamInterface<const char*> {};

// Checks the same file three ways: by the validator, by this test's own reader and by GLib. The
// path itself comes from the test's parameter, not from program_.
TEST_P(AutostartLaunch, StartsTheProgramWithExactlyS) {
    QString program = MakeStandIn(QString::fromUtf8(GetParam()));
    QString reason;
    ASSERT_TRUE(qtbackend::WriteAutostartEntry(entry_, program, {"s"}, reason)) << reason.toStdString();

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {entry_});
    // Also false if the validator could not be started, so the test fails without it.
    ASSERT_TRUE(validate.waitForFinished(30000));
    QByteArray complaints = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << complaints.toStdString();
    // The validator can print warnings and still exit with 0, so its merged output has to be empty
    // too.
    EXPECT_EQ(complaints.trimmed().toStdString(), "");

    // The Exec line as this test reads it, run as it says.
    QStringList words;
    ASSERT_TRUE(SplitExec(ReadEntry(entry_).Value("Exec"), words));
    QProcess direct;
    direct.setProcessEnvironment(Environment());
    // QProcess starts the words directly with no shell between, so no second round of unquoting
    // can hide a mistake in the entry.
    direct.start(words.first(), words.mid(1));
    ASSERT_TRUE(direct.waitForFinished(30000));
    EXPECT_EQ(WaitForRecord(), (QStringList{program, "[s]"}));

    // The same file launched by GLib's reader of desktop entries, as a session starts it.
    QProcess launch;
    launch.setProcessEnvironment(Environment());
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    // Exit code 0 says only that GLib read the entry and launched it. It does not wait for the
    // program, so what was really started is read from the record afterwards.
    launch.start("/usr/bin/python3",
                 {"-c",
                  "import sys, gi\n"
                  "gi.require_version('Gio', '2.0')\n"
                  "from gi.repository import Gio\n"
                  "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                  "sys.exit(0 if info and info.launch([], None) else 1)\n",
                  entry_});
    ASSERT_TRUE(launch.waitForFinished(30000));
    ASSERT_EQ(launch.exitCode(), 0);
    EXPECT_EQ(WaitForRecord(), (QStringList{program, "[s]"}));
}

// These folder names cannot serve as test names, so the cases go by number. "ツール %f" holds what
// looks like a field code: it has to reach the file as %%f, or a reader would replace or drop it.
INSTANTIATE_TEST_SUITE_P(Folders, AutostartLaunch,
                         ::testing::Values("Velmora dir", "it's \"$HOME\" `x` a\\b", "100% done", u8"ツール %f"));

TEST_F(AutostartFile, RewritesInPlaceAndRemoves) {
    QString reason;
    ASSERT_TRUE(qtbackend::WriteAutostartEntry(entry_, "/old/velmora", {"s"}, reason));
    // The second write goes over an entry that names another program, and only the new path may be
    // found afterwards.
    ASSERT_TRUE(qtbackend::WriteAutostartEntry(entry_, program_, {"s"}, reason));
    QStringList words;
    ASSERT_TRUE(SplitExec(ReadEntry(entry_).Value("Exec"), words));
    EXPECT_EQ(words.value(0), program_);
    // The entry has to be the folder's only visible file, so no helper file from either write
    // stays behind.
    EXPECT_EQ(QDir(QFileInfo(entry_).absolutePath()).entryList(QDir::Files), QStringList{"Velmora.desktop"});

    EXPECT_TRUE(qtbackend::RemoveAutostartEntry(entry_, reason)) << reason.toStdString();
    EXPECT_FALSE(qtbackend::AutostartEntryExists(entry_));
    // Already gone is what was asked for.
    EXPECT_TRUE(qtbackend::RemoveAutostartEntry(entry_, reason)) << reason.toStdString();
}

TEST_F(AutostartFile, FailuresCarryTheSystemsReason) {
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(temp_.path() + "/config");
    // An empty file now has the name that the entry's path needs for a folder, so nothing can be
    // made below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString reason;
    EXPECT_FALSE(qtbackend::WriteAutostartEntry(entry_, program_, {"s"}, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(qtbackend::AutostartEntryExists(entry_));

    // A folder in the entry's place: neither an entry nor removable as one.
    QString occupied = temp_.path() + "/other/Velmora.desktop";
    // The inner folder keeps the occupied one from being empty, so a plain removal of an empty
    // folder cannot succeed either.
    ASSERT_TRUE(QDir().mkpath(occupied + "/inside"));
    EXPECT_FALSE(qtbackend::AutostartEntryExists(occupied));
    // Emptied before each call, or the text of the last failure would satisfy the next check.
    reason.clear();
    EXPECT_FALSE(qtbackend::WriteAutostartEntry(occupied, program_, {"s"}, reason));
    EXPECT_FALSE(reason.isEmpty());
    reason.clear();
    EXPECT_FALSE(qtbackend::RemoveAutostartEntry(occupied, reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(AutostartProgram, APathThatIsNotUtf8IsRefusedWithItsReason) {
    const struct {
        const char* name;
        QByteArray path;
        bool taken;
    } rows[] = {
        {"plain", "/usr/bin/velmora", true},
        {"Japanese in UTF-8", "/opt/\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB/velmora", true},
        {"a byte of another code page", "/opt/\xFF/velmora", false},
        {"Shift_JIS", "/opt/\x83\x5C\x83\x74\x83\x67/velmora", false},
        {"an overlong slash", "/opt/\xC0\xAF/velmora", false},
        {"a surrogate", "/opt/\xED\xA0\x80/velmora", false},
        {"a character cut short", "/opt/\xE3\x83/velmora", false},
    };
    for (const auto& row : rows) {
        // A marker value: a refused path must leave the caller's program untouched.
        QString program = "unchanged", reason;
        EXPECT_EQ(qtbackend::ProgramForEntry(row.path, program, reason), row.taken) << row.name;
        if (row.taken) {
            EXPECT_EQ(program, QString::fromUtf8(row.path)) << row.name;
            EXPECT_TRUE(reason.isEmpty()) << row.name;
        } else {
            EXPECT_EQ(program, "unchanged") << row.name;
            EXPECT_TRUE(reason.contains("UTF-8")) << row.name << ": " << reason.toStdString();
        }
    }
}

// Keeps the permission bits with set-id and sticky, and drops the file type. If stat fails, the
// zeroed struct makes the result 0, which matches none of the expected modes.
mode_t ModeOf(const QString& path) {
    struct stat info{};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

TEST_F(AutostartFile, FoldersItMakesAreTheUsersAloneAndTheEntryIsNeverWritableByOthers) {
    // An existing folder above keeps its mode; the ones made are 0700.
    const QString existing = temp_.path() + "/shared";
    ASSERT_TRUE(QDir().mkpath(existing));
    // Set outright, because the mode mkpath gives depends on the umask the test was started with.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
    // Mask 0 takes nothing away, so the writer itself has to ask for narrow modes. Mask 077 would
    // cut 0644 to 0600, and 0277 would cut 0700 to 0500 and 0644 to 0400, so modes left to the
    // umask would come out wrong.
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277)}) {
        // The mask is written in octal, as in config-22 and config-277, so each round starts
        // without folders from the one before.
        const QString config = existing + QString("/config-%1").arg(mask, 0, 8);
        const QString entry = config + "/autostart/Velmora.desktop";
        // The umask belongs to the whole process, so it is put back right after the write and
        // before an ASSERT could leave the test.
        mode_t saved = ::umask(mask);
        QString reason;
        bool written = qtbackend::WriteAutostartEntry(entry, program_, {"s"}, reason);
        ::umask(saved);
        ASSERT_TRUE(written) << mask << ": " << reason.toStdString();
        EXPECT_EQ(ModeOf(config), 0700u) << mask;
        EXPECT_EQ(ModeOf(config + "/autostart"), 0700u) << mask;
        EXPECT_EQ(ModeOf(entry), 0644u) << mask;
        EXPECT_EQ(ModeOf(existing), 0755u) << mask;
    }
}

// In a child of its own, so its limits and mounts go with it: writes the
// entry where `prepare` left the disk, and tells what happened through its
// exit code (0 refused cleanly, 1 not, 77 the disk could not be prepared)
// and the reason it got.
int WriteInChild(const QString& entry, const QString& program, bool (*prepare)(const QString& folder),
                 QString& reason) {
    // The child has its own copy of the memory, so a string set there never reaches the parent.
    // The reason comes back through this pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Two steps up from the entry: disk1/autostart/Velmora.desktop gives disk1, the folder
        // that prepare works on.
        const QString config = QFileInfo(QFileInfo(entry).absolutePath()).absolutePath();
        // _exit ends the child on the spot: it neither runs exit handlers, nor flushes output
        // buffers copied from the parent, nor returns into the test runner.
        if (!prepare(config)) ::_exit(77);
        QString got;
        bool written = qtbackend::WriteAutostartEntry(entry, program, {"s"}, got);
        // The reason can be sent even under the file size limit or on the full disk, as neither
        // applies to a pipe.
        QByteArray text = got.toUtf8();
        (void)!::write(pipeEnds[1], text.constData(), static_cast<size_t>(text.size()));
        struct stat info{};
        // Looks for the entry and for the same name with ".new" added, so a half-written helper
        // file counts as something left behind.
        bool left = ::stat(QFile::encodeName(entry).constData(), &info) == 0 ||
                    ::stat(QFile::encodeName(entry + ".new").constData(), &info) == 0;
        ::_exit(!written && !left && !got.isEmpty() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The loop ends when no write end is open any more, which is why the parent closes its own
    // first. Reading comes before waitpid so that the child cannot get stuck on a full pipe.
    QByteArray text;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    reason = QString::fromUtf8(text);
    // A child ended by a signal gives -1, which is neither success nor the 77 that lets a row be
    // passed over.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small file system of its own over the configuration folder, filled up.
bool FullDisk(const QString& config, bool folderThere) {
    const QByteArray at = QFile::encodeName(config);
    // The order matters: the child gets its own mount namespace, then its mounts are made private,
    // and only then is the small file system mounted. Otherwise the mount could spread to the
    // system outside. It goes away with the child.
    if (::mkdir(at.constData(), 0700) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("velmora-full", at.constData(), "tmpfs", 0, "size=64k") != 0)
        return false;
    // Has to come before the filling, as there may be no room for a new folder afterwards.
    if (folderThere && ::mkdir((at + "/autostart").constData(), 0700) != 0) return false;
    int fd = ::open((at + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    // Whole blocks fill most of the 64k, and single bytes then take up what a block no longer fits
    // into, until a write fails.
    char block[4096] = {};
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    while (fd >= 0 && ::write(fd, block, 1) > 0) {
    }
    // errno is read before close can change it. Only ENOSPC counts as full; a failure of another
    // kind means the disk was not prepared.
    bool full = fd >= 0 && errno == ENOSPC;
    if (fd >= 0) ::close(fd);
    return full;
}

TEST_F(AutostartFile, AFullDiskOrAFileSizeLimitLeavesNoEntryAndSaysWhy) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and each FullDisk row
        // fixes its second argument itself.
        bool (*prepare)(const QString& folder);
        int error;
        // Only these rows may be passed over when the preparation fails. For the file size limit,
        // which needs no special rights, a 77 is a failure.
        bool needsMounts;
    } rows[] = {
        // Beyond a limit of a few bytes: the entry file can be made but not filled.
        {"file size limit",
         [](const QString&) {
             ::signal(SIGXFSZ, SIG_IGN);
             // The line "[Desktop Entry]" with its line break already takes all 16 bytes, so the
             // rest cannot fit. With SIGXFSZ ignored, the write beyond them fails with EFBIG
             // instead of killing the child.
             rlimit limit{16, 16};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         EFBIG, false},
        {"full disk, autostart folder there", [](const QString& c) { return FullDisk(c, true); }, ENOSPC, true},
        {"full disk, no autostart folder yet", [](const QString& c) { return FullDisk(c, false); }, ENOSPC, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        // Each row gets its own folder, disk1 to disk3, as FullDisk fails if the folder is already
        // there.
        const QString entry = temp_.path() + QString("/disk%1/autostart/Velmora.desktop").arg(++n);
        QString reason;
        int outcome = WriteInChild(entry, program_, row.prepare, reason);
        if (outcome == 77 && row.needsMounts) {
            // Mounting one's own small file system takes root and private mounts.
            std::printf("%s: not tried here, no small file system could be mounted\n", row.name);
            continue;
        }
        EXPECT_EQ(outcome, 0) << row.name << ": " << reason.toStdString();
        // The reason has to be exactly the system's text for this error, with nothing added.
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(row.error))) << row.name;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Lives until the last test has run. GoogleTest then takes its own flags out of the arguments.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
