// The rest of the backend: timers, the popup menu, message boxes, the
// message loop, and the system services on Linux.
#include "BackendFixture.h"
#include "Exceptions.h"
#include "IniFiles.h"
#include "ShellApi.h"
#include "SysUtils.h"
#include "SystemPath_qt.h"
#include "Text_qt.h"
#include "services/Clock.h"
#include "services/Files.h"
#include "services/MessageBox.h"
#include "services/Places.h"
#include "services/Process.h"
#include "services/Session.h"
#include "services/Shell.h"
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace qtest_support;

namespace {

// Runs `act` once the next modal box or menu is up, from inside its loop.
void WhenModalOpens(std::function<void()> act) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start();
}

TEST(BackendTimer, TicksComeThroughThePortableTimerAndStopWhenItStops) {
    int ticks = 0;
    TTimer timer(nullptr);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(10);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    timer.SetEnabled(false);
    int stopped = ticks;
    QTest::qWait(100);
    EXPECT_EQ(ticks, stopped);
    // The auto-start's first tick: one millisecond, then back to a second.
    timer.SetInterval(1);
    timer.SetEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks > stopped, 2000);
    timer.SetInterval(1000);
    int after = ticks;
    QTest::qWait(200);
    EXPECT_EQ(ticks, after);
}

TEST(BackendTimer, ATimerMayGoFromInsideItsOwnTick) {
    bool fired = false;
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(5);
    timer->OnTimer = [&](TObject*) {
        fired = true;
        delete timer;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
    Pump();
}

TEST_F(BackendControls, PopupMenuIsBuiltFromThePortableItemsAndGivesTheChoice) {
    form->Show();
    TPopupMenu menu(nullptr);
    const struct {
        const char* caption;
        bool enabled;
    } items[] = {{"残りｘ分", false}, {"-", true}, {"再設定", true}, {"終了する", true}};
    for (const auto& i : items) {
        auto* item = new TMenuItem(&menu);
        item->Caption = i.caption;
        item->Enabled = i.enabled;
        menu.Items.push_back(item);
    }
    // What the open menu shows: the grey status line, a separator, two items.
    QStringList shown;
    QPoint shownAt;
    WhenModalOpens([&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shownAt = popup->pos();
        for (QAction* a : popup->actions())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (grey)"));
        popup->close();
    });
    EXPECT_EQ(sys::TrackPopupMenu(menu, 120, 90, 0, form->Handle()), nullptr);
    EXPECT_EQ(shown, (QStringList{QString::fromUtf16(u"残りｘ分 (grey)"), "-", QString::fromUtf16(u"再設定"),
                                  QString::fromUtf16(u"終了する")}));
    EXPECT_EQ(shownAt, QPoint(120, 90));

    // Chosen by keys: the last item; the grey one cannot be chosen.
    const struct {
        std::vector<Qt::Key> keys;
        TMenuItem* chosen;
    } rows[] = {
        {{Qt::Key_Up, Qt::Key_Return}, menu.Items[3]},
        {{Qt::Key_Down, Qt::Key_Return}, menu.Items[2]},
        {{Qt::Key_Escape}, nullptr},
    };
    for (const auto& row : rows) {
        WhenModalOpens([&] {
            for (Qt::Key key : row.keys) QTest::keyClick(QApplication::activePopupWidget(), key);
        });
        EXPECT_EQ(sys::TrackPopupMenu(menu, 100, 100, 0, form->Handle()), row.chosen);
    }
    // Ticks go on while the menu is open.
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    WhenModalOpens([&] { QTimer::singleShot(200, [] { QApplication::activePopupWidget()->close(); }); });
    sys::TrackPopupMenu(menu, 100, 100, 0, form->Handle());
    EXPECT_GT(ticks, 3);
}

struct BoxSeen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

TEST(BackendMessageBox, CaptionTextIconButtonsAndTheAnswer) {
    auto click = [](int index) {
        return [index](QMessageBox* box) { box->buttons().at(index)->click(); };
    };
    const struct {
        unsigned flags;
        std::function<void(QMessageBox*)> answer;
        int result;
        QMessageBox::Icon icon;
        QStringList buttons;
    } rows[] = {
        {win::MB_YESNO, click(0), win::IDYES, QMessageBox::NoIcon, {QString::fromUtf16(u"はい(&Y)"), QString::fromUtf16(u"いいえ(&N)")}},
        {win::MB_YESNO, click(1), win::IDNO, QMessageBox::NoIcon, {QString::fromUtf16(u"はい(&Y)"), QString::fromUtf16(u"いいえ(&N)")}},
        {win::MB_OK | win::MB_ICONERROR, click(0), win::IDOK, QMessageBox::Critical, {"OK"}},
        {win::MB_OK | win::MB_ICONWARNING, click(0), win::IDOK, QMessageBox::Warning, {"OK"}},
        // Esc closes a box of OK alone, as OK.
        {win::MB_OK, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, win::IDOK, QMessageBox::NoIcon, {"OK"}},
    };
    for (const auto& row : rows) {
        BoxSeen seen;
        WhenModalOpens([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
            row.answer(box);
        });
        int result = sys::MessageBox(0, "PCを終了します\nよろしいですか？", "Velmora", row.flags);
        EXPECT_EQ(result, row.result) << row.flags;
        EXPECT_EQ(seen.caption, "Velmora");
        EXPECT_EQ(seen.text, QString::fromUtf16(u"PCを終了します\nよろしいですか？"));
        EXPECT_EQ(seen.icon, row.icon);
        EXPECT_EQ(seen.buttons, row.buttons);
    }
}

TEST(BackendMessageBox, AQuestionIsAnsweredOnlyByItsButtons) {
    bool closeBox = true;
    WhenModalOpens([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        closeBox = box->windowFlags() & Qt::WindowCloseButtonHint;
        // Neither Esc nor a close request ends it; then Yes does.
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QTimer::singleShot(100, box, [box] {
            if (box->isVisible()) box->buttons().at(0)->click();
        });
    });
    EXPECT_EQ(sys::MessageBox(0, "よろしいですか？", "Velmora", win::MB_YESNO), win::IDYES);
    EXPECT_FALSE(closeBox);
}

TEST(BackendMessageBox, TheProgramMayWithdrawABoxAndAskForOneInFront) {
    bool onTop = false;
    WhenModalOpens([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        // As a re-set or the program's end takes the question away, unanswered.
        QTimer::singleShot(50, [] { Application->WithdrawMessageBox(); });
    });
    int answer = Application->MessageBox("よろしいですか？", "Velmora", win::MB_YESNO | win::MB_TOPMOST | win::MB_SETFOREGROUND);
    EXPECT_EQ(answer, TApplication::idWithdrawn);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing open: withdrawing is nothing.
    sys::CloseMessageBox();
}

TEST(BackendMessageBox, AnExceptionIsShownWithItsFullStopUnderTheTitle) {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalOpens([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        box->buttons().at(0)->click();
    });
    SafeCall([] { StrToInt("1?"); });
    EXPECT_EQ(text, QString::fromUtf16(u"'1?' は整数ではありません."));
    EXPECT_EQ(caption, QString::fromUtf16(u"テスト"));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(BackendLoop, TheLoopRunsUntilTerminateAndProcessMessagesHandlesWhatWaits) {
    TApplication* outer = Application;
    {
        TApplication application;
        int ticks = 0;
        TTimer timer(nullptr);
        timer.SetInterval(5);
        timer.OnTimer = [&](TObject*) {
            if (++ticks == 3) application.Terminate();
        };
        sys::RunMessageLoop(application);
        EXPECT_EQ(ticks, 3);
        // A stray quit of Qt's loops does not end the program's loop.
        TApplication second;
        int seen = 0;
        TTimer again(nullptr);
        again.SetInterval(5);
        again.OnTimer = [&](TObject*) {
            if (++seen == 1) QCoreApplication::quit();
            if (seen == 3) second.Terminate();
        };
        sys::RunMessageLoop(second);
        EXPECT_EQ(seen, 3);
    }
    Application = outer;

    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    sys::ProcessMessages();
    EXPECT_TRUE(ran);
}

TEST(BackendTime, UptimeCountsFromBootIncludingSleepAndWrapsAt32Bits) {
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    std::uint64_t before = static_cast<std::uint64_t>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    std::uint32_t tick = sys::GetTickCount();
    clock_gettime(CLOCK_BOOTTIME, &boot);
    std::uint64_t after = static_cast<std::uint64_t>(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    // The low 32 bits of the milliseconds since boot.
    EXPECT_GE(tick, static_cast<std::uint32_t>(before));
    EXPECT_LE(tick, static_cast<std::uint32_t>(after));

    TSystemTime now{};
    sys::GetLocalTime(now);
    QDateTime local = QDateTime::currentDateTime();
    EXPECT_EQ(now.wYear, local.date().year());
    EXPECT_EQ(now.wMonth, local.date().month());
    EXPECT_EQ(now.wDay, local.date().day());
    EXPECT_EQ(now.wDayOfWeek, local.date().dayOfWeek() % 7);  // Sunday is 0
    // The same minute, or the next one should the clock have turned between the two readings.
    int shown = now.wHour * 60 + now.wMinute, clock = local.time().hour() * 60 + local.time().minute();
    EXPECT_LE((clock - shown + 24 * 60) % (24 * 60), 1);
}

class BackendFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
        config = home.path() + "/config";
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }
    QTemporaryDir home;
    QString config;
    QByteArray saved;
};

TEST_F(BackendFiles, SettingsLiveInTheUsersConfigurationFolderMadeOnTheFirstWrite) {
    AnsiString folder = sys::SettingsFolder("velmora");
    EXPECT_EQ(folder, (config + "/velmora/").toStdString());
    ASSERT_FALSE(QDir(config).exists());
    {
        TIniFile ini(folder + "Velmora.ini");
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 23);  // nothing there yet
        ini.WriteInteger("Time", "hour", 7);
        ini.WriteBool("Option", "mode1", true);
        EXPECT_EQ(ini.ReadInteger("Time", "hour", 23), 7);
        ini.UpdateFile();
    }
    struct stat info {};
    ASSERT_EQ(stat((config + "/velmora").toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile written(config + "/velmora/Velmora.ini");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[Time]\r\nhour=7\r\n[Option]\r\nmode1=1\r\n"));
    // Nothing left beside it from the way it was written.
    EXPECT_EQ(QDir(config + "/velmora").entryList(QDir::Files), QStringList{"Velmora.ini"});

    // A relative folder in the variable is none; the home's .config is used.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(sys::SettingsFolder("velmora"), (QDir::homePath() + "/.config/velmora/").toStdString());
    EXPECT_EQ(sys::StartupFolder(), (QDir::homePath() + "/.config/autostart").toStdString());
}

TEST_F(BackendFiles, AWriteThatFailsNamesTheRealPathAndLeavesWhatWasThere) {
    // Ways a write fails whoever runs the test: a file where the folder
    // should be, a folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(config));
    QFile blocker(config + "/velmora");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(config + "/other/Velmora.ini"));
    const QString paths[] = {config + "/velmora/Velmora.ini", config + "/other/Velmora.ini"};
    for (const QString& path : paths) {
        TIniFile ini(path.toStdString());
        try {
            ini.WriteInteger("Time", "hour", 7);
            ini.UpdateFile();
            ADD_FAILURE() << "written: " << path.toStdString();
        } catch (const Exception& e) {
            const AnsiString told = path.toStdString() + " に書き込めません。\n";
            EXPECT_EQ(e.Message().substr(0, told.size()), told);
            EXPECT_GT(e.Message().size(), told.size()) << "with the system's reason";
        }
    }
    QFile kept(config + "/velmora");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a folder"));
    EXPECT_TRUE(QDir(config + "/other/Velmora.ini").exists());
}

TEST_F(BackendFiles, FilesAndFoldersAsTheProgramProbesThem) {
    AnsiString dir = home.path().toStdString();
    EXPECT_TRUE(sys::DirectoryExists(dir));
    // A folder is no file, though here it would open for reading.
    EXPECT_EQ(sys::OpenFile(dir, "rt"), nullptr);
    // Not there, as a file or as its folder: missing, with the system's reason.
    const AnsiString notThere = qtbackend::Narrow(QString::fromLocal8Bit(std::strerror(ENOENT)));
    for (const AnsiString& gone : {dir + "/none", dir + "/no-folder/none"}) {
        sys::Result deleted = sys::DeleteFile(gone);
        EXPECT_FALSE(deleted.ok) << gone;
        EXPECT_TRUE(deleted.missing) << gone;
        EXPECT_EQ(deleted.reason, notThere) << gone;
    }
    // A folder is no file to delete, and is not missing either.
    sys::Result folder = sys::DeleteFile(dir);
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(folder.missing);
    EXPECT_FALSE(folder.reason.empty());
    std::FILE* made = sys::OpenFile(dir + "/entry", "wt");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_TRUE(sys::DeleteFile(dir + "/entry"));
    EXPECT_FALSE(QFile::exists(home.path() + "/entry"));

    // The program's own folder is the executable's, where the help page lies.
    AnsiString exe = sys::ModuleFileName();
    EXPECT_EQ(exe, QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(sys::ProgramFolder(), (QCoreApplication::applicationDirPath() + "/").toStdString());
    EXPECT_EQ(sys::StartupEntryFile("/home/u/.config/autostart", "Velmora"), "/home/u/.config/autostart/Velmora.desktop");
}

// The desktop's opener (xdg-open) replaced, for as long as this lives, by
// one that notes its argument's bytes, waits for its gate when told to and
// ends with the given code.
class FakeOpener {
public:
    explicit FakeOpener(int exitCode, bool gated = false) : oldPath_(qgetenv("PATH")) {
        QFile script(dir_.filePath("xdg-open"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        QByteArray text = "#!/bin/sh\n[ $# -eq 1 ] || exit 1\nprintf '%s' \"$1\" >\"" + Noted().toUtf8() + "\"\n";
        if (gated) text += "while [ ! -e \"" + Gate().toUtf8() + "\" ]; do sleep 0.02; done\n";
        text += "exit " + QByteArray::number(exitCode) + "\n";
        script.write(text);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toUtf8() + ":" + oldPath_);
    }
    ~FakeOpener() { qputenv("PATH", oldPath_); }
    QString Noted() const { return dir_.filePath("argument"); }
    QString Gate() const { return dir_.filePath("gate"); }
    // What it was given; empty when it did not run.
    QByteArray Argument() const {
        QFile noted(Noted());
        return noted.open(QIODevice::ReadOnly) ? noted.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

struct Opened {
    int answers = 0;
    sys::Result result;
};

// Asks the desktop to open the address and lets the loop run until it has answered.
std::shared_ptr<Opened> Open(const AnsiString& address) {
    auto opened = std::make_shared<Opened>();
    sys::ShellExecute(address, win::SW_SHOWNORMAL, [opened](const sys::Result& r) {
        ++opened->answers;
        opened->result = r;
    });
    return opened;
}
std::shared_ptr<Opened> OpenAndWait(const AnsiString& address) {
    auto opened = Open(address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened->answers > 0; }, 10000)) << "no answer";
    return opened;
}

TEST(BackendShell, TheOpenerIsGivenTheAddressAndItsFailureIsTold) {
    QTemporaryDir folder;
    const QString page = folder.path() + QString::fromUtf16(u"/ヴェルモラ 1/Velmora.html");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).path()));
    QFile made(page);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const AnsiString pagePath = qtbackend::Narrow(page);
    const QByteArray pageUrl = "file://" + page.toUtf8().toPercentEncoding("/");

    struct Row {
        AnsiString address;
        int exitCode;
        QByteArray given;  // empty: the opener is not run
        AnsiString reason;  // empty: opened
    } rows[] = {
        {"https://velmora.example.jp/", 0, "https://velmora.example.jp/", ""},
        {"mailto:support@velmora.example.jp", 0, "mailto:support@velmora.example.jp", ""},
        {pagePath, 0, pageUrl, ""},
        {"https://velmora.example.jp/", 1, "https://velmora.example.jp/",
         "開くプログラム (xdg-open) がこのアドレスを受け付けませんでした。(終了コード 1)"},
        {pagePath, 2, pageUrl, "ファイルが見つかりません。(xdg-open 終了コード 2)"},
        {"https://velmora.example.jp/", 3, "https://velmora.example.jp/",
         "これを開くプログラムが見つかりません。(xdg-open 終了コード 3)"},
        {"mailto:support@velmora.example.jp", 4, "mailto:support@velmora.example.jp",
         "開くプログラムが失敗しました。(xdg-open 終了コード 4)"},
        {"https://velmora.example.jp/", 9, "https://velmora.example.jp/",
         "開くプログラム (xdg-open) が終了コード 9 で終わりました。"},
        // A page that is not there is not handed on: the reason is the system's.
        {pagePath + ".gone", 0, "", qtbackend::Narrow(QString::fromLocal8Bit(std::strerror(ENOENT)))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address + " exit " + std::to_string(row.exitCode));
        FakeOpener opener(row.exitCode);
        auto opened = OpenAndWait(row.address);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened->answers, 1);
        EXPECT_EQ(opened->result.ok, row.reason.empty());
        EXPECT_EQ(opened->result.reason, row.reason);
        EXPECT_EQ(opener.Argument(), row.given);
    }
    // No Windows Help here: the program then opens its page.
    EXPECT_FALSE(sys::WinHelp(0, "/opt/Velmora.HLP", win::HELP_CONTENTS, 0));
}

TEST(BackendShell, APageInAFolderWhoseNameIsNotUtf8IsGivenByItsRealBytes) {
    QTemporaryDir folder;
    const QByteArray real = QFile::encodeName(folder.path()) + "/velmora-\xE9\xFF";
    ASSERT_EQ(::mkdir(real.constData(), 0700), 0);
    const QByteArray page = real + "/Velmora.html";
    FILE* made = std::fopen(page.constData(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    FakeOpener opener(0);
    auto opened = OpenAndWait(qtbackend::ProgramPath(page.toStdString()));
    EXPECT_TRUE(opened->result.ok) << opened->result.reason;
    EXPECT_EQ(opener.Argument(), "file://" + QFile::encodeName(folder.path()).toPercentEncoding("/") +
                                     "/velmora-%E9%FF/Velmora.html");
}

// The opener may take its time (or wait on the program it started): the
// call returns at once, and the answer comes when the opener has ended.
TEST(BackendShell, TheAnswerComesWhenTheOpenerEnds) {
    FakeOpener opener(3, true);
    auto opened = Open("https://velmora.example.jp/");
    EXPECT_EQ(opened->answers, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!opener.Argument().isEmpty(), 10000);
    QTest::qWait(200);
    EXPECT_EQ(opened->answers, 0) << "answered while the opener ran";
    QFile(opener.Gate()).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(opened->answers > 0, 10000);
    EXPECT_FALSE(opened->result.ok);
    EXPECT_EQ(opened->result.reason, "これを開くプログラムが見つかりません。(xdg-open 終了コード 3)");
}

TEST(BackendShell, NoOpenerAtAllIsTold) {
    QTemporaryDir empty;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", empty.path().toUtf8());
    auto opened = OpenAndWait("https://velmora.example.jp/");
    qputenv("PATH", oldPath);
    EXPECT_FALSE(opened->result.ok);
    EXPECT_EQ(opened->result.reason.rfind("デスクトップの開くプログラム (xdg-open) を起動できませんでした: ", 0), 0u)
        << opened->result.reason;
}

TEST(BackendShell, WhatIsNotHereFailsWithItsReason) {
    // No login manager on this test's private system bus: the shutdown
    // request is refused, and the reason says why.
    for (unsigned flags : {win::EWX_SHUTDOWN, win::EWX_SHUTDOWN | 4u}) {
        int answers = 0;
        sys::Result shutdown;
        sys::ExitWindowsEx(flags, 0, [&](const sys::Result& r) {
            ++answers;
            shutdown = r;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answers > 0, 30000);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(shutdown.ok);
        // Nothing but a normal shutdown is ever asked for.
        if (flags == win::EWX_SHUTDOWN)
            EXPECT_NE(shutdown.reason.find("no login manager"), AnsiString::npos) << shutdown.reason;
        else
            EXPECT_FALSE(shutdown.reason.empty());
    }
}

// Saves a shell link to `link` the way the program does; the result of the save.
sys::Result SaveShellLink(const AnsiString& target, const AnsiString& link) {
    std::unique_ptr<sys::ShellLink> shellLink;
    sys::Result r = sys::CreateShellLink(shellLink);
    if (r) r = shellLink->SetPath(target);
    if (r) r = shellLink->SetArguments("s");
    if (r) r = shellLink->Save(link);
    return r;
}

TEST_F(BackendFiles, TheShellLinkIsSavedAsAnAutostartEntry) {
    // The folder is made; the program's path, Japanese and with a space, is quoted.
    const QString program = QStringLiteral("/opt/ベルモラ 1/velmora");
    const QString entry = config + "/autostart/Velmora.desktop";
    sys::Result saved = SaveShellLink(qtbackend::Narrow(program), qtbackend::Narrow(entry));
    ASSERT_TRUE(saved.ok) << saved.reason;
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=\"" + program + "\" s\n")) << text.toStdString();

    // A folder in the entry's place: the save fails with the system's words.
    ASSERT_TRUE(QDir().mkpath(config + "/blocked/Velmora.desktop"));
    saved = SaveShellLink(qtbackend::Narrow(program), qtbackend::Narrow(config + "/blocked/Velmora.desktop"));
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
}

TEST(BackendShell, TheIconIsAddedOnceAndRemovedOnceWhereNoPanelRuns) {
    // No host and no tray here: the stand-in window takes the icon.
    TNotifyIconData icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = 0x100;
    icon.uID = 1;
    icon.uCallbackMessage = WM_TRAYICON;
    std::memcpy(icon.szTip, "Velmora", 8);
    EXPECT_TRUE(sys::Shell_NotifyIcon(win::NIM_ADD, icon));
    EXPECT_FALSE(sys::Shell_NotifyIcon(win::NIM_ADD, icon));
    EXPECT_TRUE(sys::Shell_NotifyIcon(win::NIM_DELETE, icon));
    EXPECT_FALSE(sys::Shell_NotifyIcon(win::NIM_DELETE, icon));
}

}  // namespace
