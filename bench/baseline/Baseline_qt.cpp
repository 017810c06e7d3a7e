// The Linux baseline: a bare Qt 6 Widgets program of our own, no class
// library, showing Velmora's first view (the lower row of three buttons with
// their glyphs, the tab widget with three tabs, the first page's groups,
// edits, labels and radios, all in IPAPGothic at 12 pixels). Like Velmora it
// reads its settings from a folder under XDG_CONFIG_HOME and arms by its
// first button or `s` on the command line: the window hides, a 1 s timer
// counts minutes (or compares the clock) and an icon appears; where no
// notification area exists, a small window in the screen's corner shows it.
// When it ends (its button, or SIGTERM as at the end of the session) it
// reads the settings file once more and, when its values are not all there,
// writes it once: a new file beside it, moved over it (PlainSettings.h).
#include "Embedded_qt.h"
#include "PlainSettings.h"
#include <QApplication>
#include <QBitmap>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Settings = plain::Values;

QString SettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    QString home = config && config[0] == '/' ? QString::fromLocal8Bit(config) : QDir::homePath() + "/.config";
    return home + "/velmora-baseline/Baseline.ini";
}

// Only the lines it needs (PlainSettings.h).
Settings ReadSettings() {
    QFile file(SettingsFile());
    if (!file.open(QIODevice::ReadOnly)) return Settings{};
    const QByteArray bytes = file.readAll();
    return plain::Read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void SaveSettings(const Settings& s) {
    const QString path = SettingsFile();
    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    const std::string_view was(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string wanted = plain::WithValues(was, s);
    if (wanted == was) return;
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray temporary = QFile::encodeName(path + ".tmp");
    int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool ok = ::write(fd, wanted.data(), wanted.size()) == static_cast<ssize_t>(wanted.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ::rename(temporary.constData(), QFile::encodeName(path).constData());
}

// SIGTERM ends the loop, so the settings are saved on the way out.
int g_signalPipe[2] = {-1, -1};
void OnSignal(int) {
    char byte = 1;
    ssize_t ignored = ::write(g_signalPipe[0], &byte, 1);
    (void)ignored;
}

QByteArray Embedded(const char* name) {
    for (std::size_t i = 0; i < qtbackend::kEmbeddedCount; ++i)
        if (std::strcmp(qtbackend::kEmbedded[i].name, name) == 0)
            return QByteArray(reinterpret_cast<const char*>(qtbackend::kEmbedded[i].bytes),
                              static_cast<int>(qtbackend::kEmbedded[i].size));
    return QByteArray();
}

// A glyph strip holds the normal image and the greyed one side by side; the
// bottom-left pixel's colour is the background.
QIcon Glyph(const char* name, QSize* size) {
    QImage strip = QImage::fromData(Embedded(name), "BMP");
    if (strip.isNull() || strip.width() < 2) return QIcon();
    const int half = strip.width() / 2;
    *size = QSize(half, strip.height());
    QIcon icon;
    for (int i = 0; i < 2; ++i) {
        QPixmap part = QPixmap::fromImage(strip.copy(i * half, 0, half, strip.height()));
        part.setMask(part.createMaskFromColor(QColor(strip.pixel(0, strip.height() - 1))));
        icon.addPixmap(part, i == 0 ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

QIcon ProgramIcon() {
    QPixmap image;
    image.loadFromData(Embedded("app-icon"), "ICO");
    return QIcon(image);
}

QSpinBox* Number(QWidget* parent, int x, int y, int width, int min, int max, bool wrap, int value, bool enabled,
                 const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setGeometry(x, y, width, 20);
    box->setRange(min, max);
    box->setWrapping(wrap);
    box->setValue(value);
    box->setEnabled(enabled);
    box->setToolTip(tip);
    return box;
}

QLabel* Label(QWidget* parent, int x, int y, const QString& text, bool enabled, const QString& tip) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 12, 12);
    label->setEnabled(enabled);
    label->setToolTip(tip);
    return label;
}

QGroupBox* Group(QWidget* parent, int x, int y, int w, int h, const QString& title, const QString& tip) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(x, y, w, h);
    group->setToolTip(tip);
    return group;
}

void FillFirstPage(QWidget* page, const Settings& s) {
    const bool clock = s.clockMode;
    const QString tip2 = QStringLiteral("指定した時間にwindowsを終了します");
    QGroupBox* g2 = Group(page, 8, 8, 361, 65, QStringLiteral("特定の時間に終了させる（設定１）"), tip2);
    Number(g2, 16, 24, 48, 0, 23, true, s.hour, clock, tip2);
    Label(g2, 72, 28, QStringLiteral("時"), clock, tip2);
    Number(g2, 96, 24, 48, 0, 59, true, s.minute, clock, tip2);
    Label(g2, 152, 28, QStringLiteral("分"), clock, tip2);

    const QString tip3 = QStringLiteral("指定した時間が経過すれば、windowsを終了します");
    QGroupBox* g3 = Group(page, 8, 80, 209, 57, QStringLiteral("設定後に終了させる残り時間（設定２）"), tip3);
    Number(g3, 16, 24, 56, 1, 9999, false, s.exitMinutes, !clock, tip3);
    Label(g3, 80, 32, QStringLiteral("分"), !clock, tip3);

    const QString tip4 = QStringLiteral("ここで設定した方で動作させます");
    QGroupBox* g4 = Group(page, 224, 80, 145, 57, QStringLiteral("動作させるモードの設定"), tip4);
    auto* first = new QRadioButton(QStringLiteral("設定１"), g4);
    first->setGeometry(16, 24, 57, 17);
    first->setToolTip(tip4);
    auto* second = new QRadioButton(QStringLiteral("設定２"), g4);
    second->setGeometry(80, 24, 57, 17);
    second->setToolTip(tip4);
    (clock ? first : second)->setChecked(true);
}

// Where no notification area exists: the icon in a small window in a corner.
class CornerIcon : public QWidget {
public:
    explicit CornerIcon(const QIcon& icon)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), icon_(icon) {
        resize(24, 24);
        setToolTip(QStringLiteral("Baseline"));
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            move(area.right() - width(), area.bottom() - height());
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        icon_.paint(&painter, rect());
    }

private:
    QIcon icon_;
};

struct Armed {
    Settings settings;
    QTimer timer;
    int secondsLeft = 0;
    QSystemTrayIcon* tray = nullptr;
    CornerIcon* corner = nullptr;
};

void Arm(Armed& a, QWidget* window) {
    window->hide();
    a.secondsLeft = a.settings.exitMinutes * 60;
    a.timer.start(1000);
    QIcon icon = ProgramIcon();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        a.tray = new QSystemTrayIcon(icon);
        a.tray->setToolTip(QStringLiteral("Baseline"));
        a.tray->show();
    } else {
        a.corner = new CornerIcon(icon);
        a.corner->show();
    }
}

void Tick(Armed& a) {
    bool due;
    if (a.settings.clockMode) {
        QTime now = QTime::currentTime();
        due = now.hour() == a.settings.hour && now.minute() == a.settings.minute;
    } else {
        due = --a.secondsLeft <= 0;
    }
    // The baseline powers nothing off: it only stops.
    if (due) QApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);

    Armed armed;
    armed.settings = ReadSettings();
    QObject::connect(&armed.timer, &QTimer::timeout, [&armed] { Tick(armed); });
    armed.timer.setTimerType(Qt::PreciseTimer);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setFixedSize(399, 214);

    struct ButtonPlace {
        int x;
        const char16_t* caption;
        const char* glyph;
        const char16_t* tip;
    };
    const ButtonPlace buttons[] = {
        {112, u"設定終了", "glyph-ok", u"設定を保存し、実行します。"},
        {208, u"ソフトの終了", "glyph-close", u"このソフトを終了します。Windowsは終了されません"},
        {304, u"ﾍﾙﾌﾟ(&H)", "glyph-help", u"ヘルプを表示します"},
    };
    QPushButton* made[3];
    for (int i = 0; i < 3; ++i) {
        QSize glyphSize;
        made[i] = new QPushButton(Glyph(buttons[i].glyph, &glyphSize), QString::fromUtf16(buttons[i].caption), &window);
        made[i]->setGeometry(buttons[i].x, 184, 89, 25);
        if (glyphSize.isValid()) made[i]->setIconSize(glyphSize);
        made[i]->setToolTip(QString::fromUtf16(buttons[i].tip));
    }
    made[0]->setDefault(true);
    QObject::connect(made[0], &QPushButton::clicked, [&armed, &window] { Arm(armed, &window); });
    QObject::connect(made[1], &QPushButton::clicked, &app, &QApplication::quit);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(8, 8, 385, 169);
    auto* page = new QWidget;
    FillFirstPage(page, armed.settings);
    tabs->addTab(page, QStringLiteral("動作設定Ⅰ"));
    tabs->addTab(new QWidget, QStringLiteral("動作設定Ⅱ"));
    tabs->addTab(new QWidget, QStringLiteral("About"));

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe);
    QSocketNotifier ended(g_signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, &app, &QApplication::quit);
    std::signal(SIGTERM, OnSignal);

    const bool armAtStart = argc > 1 && std::strcmp(argv[1], "s") == 0;
    if (armAtStart) {
        Arm(armed, &window);
    } else {
        window.show();
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    }
    const int status = app.exec();
    SaveSettings(armed.settings);
    return status;
}
