// Times a launch of Loopdesk to its main window on screen: the program started as a new process
// (its libraries loaded, the translations, the library opened or made, the panes built) until the
// window is shown. The baseline is a bare Qt main window launched the same way in the same run,
// so the ratio says what Loopdesk adds to what any Qt program pays. Each child runs on the
// offscreen platform with a private home, so no pedal, preference or library of the user is read.
#include "ui/shell/japplication.h"
#include "ui/shell/jmainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kRuns = 7;

// In the child: prints "shown" once `window` is visible, then ends the program.
void reportWhenShown(QWidget& window)
{
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window]() {
        if (!window.isVisible())
            return;
        std::printf("shown\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    poll->start(1);
}

int runLoopdesk(int argc, char** argv)
{
    JApplication app(argc, argv);
    JMainWindow window;
    window.showSplash(QStringLiteral("Loading..."), true);
    window.initialize();
    reportWhenShown(window);
    return QCoreApplication::exec();
}

int runBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1024, 700);
    window.show();
    reportWhenShown(window);
    return QCoreApplication::exec();
}

// Milliseconds from starting the child until it said "shown"; negative when it failed.
double launchMs(const QString& strProgram, const QString& strMode, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(strProgram, {strMode});
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("shown")) {
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            child.waitForFinished(30000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1.0;
}

double medianLaunchMs(
    const QString& strProgram, const QString& strMode, const QProcessEnvironment& environment)
{
    QList<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const double ms = launchMs(strProgram, strMode, environment);
        if (ms < 0)
            return -1.0;
        times << ms;
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "loopdesk") == 0)
        return runLoopdesk(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "bare") == 0)
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    const QTemporaryDir root;
    if (!root.isValid())
        return 1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = root.path() + QStringLiteral("/home");
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
    // An empty device tree: no pedal is looked for on this machine.
    environment.insert(QStringLiteral("LOOPDESK_SYSFS_ROOT"), root.path() + QStringLiteral("/sys"));
    environment.insert(QStringLiteral("LOOPDESK_UPDATE_URL"), root.path() + QStringLiteral("/none.xml"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString self = QCoreApplication::applicationFilePath();
    std::printf("Launch to the main window shown (median of %d launches)\n", kRuns);
    const double bare = medianLaunchMs(self, QStringLiteral("bare"), environment);
    const double loopdesk = medianLaunchMs(self, QStringLiteral("loopdesk"), environment);
    if (bare < 0 || loopdesk < 0) {
        std::printf("  a launch did not show its window\n");
        return 1;
    }
    std::printf("  %-36s %8.1f ms\n", "bare Qt main window (baseline)", bare);
    std::printf("  %-36s %8.1f ms%s\n", "Loopdesk", loopdesk, loopdesk <= 1000.0 ? "" : "   (over 1 s)");
    std::printf("  ratio to baseline                    %8.2f\n", loopdesk / bare);
    return loopdesk <= 1000.0 ? 0 : 2;
}
