#include "core/jinterprocesslock.h"
#include "core/logging.h"
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/shell/japplication.h"
#include "ui/shell/jmainwindow.h"
#include "ui/shell/jsplashscreen.h"
#include "ui/shell/jtoolbar.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <sys/stat.h>

namespace {
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

int countRows(const QString& where)
{
    QSqlQuery q;
    if (!dbm->exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops WHERE ") + where), q) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void insertRow(const QVariant& deviceId)
{
    QVariantList v;
    v << QVariant() << "false" << deviceId << QVariant() << (deviceId.isNull() ? QVariant() : QVariant("internal"))
      << (deviceId.isNull() ? "true" : "false") << 1 << "n" << "00:01.000" << "0";
    while (v.size() < 29)
        v << QVariant();
    int id = 0;
    QVERIFY(dbm->insertRow(JDatabaseManager::E_TABLE_LOOPS, v, id));
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondInstanceLeavesEverythingAlone()
    {
        JInterProcessLock held(JApplication::kLockName);
        QVERIFY(held.enter(0));
        const QStringList before = filesUnder(testenv::home());

        QProcess second;
        second.start(testenv::binary(QStringLiteral("loopdesk")), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.readAllStandardError().contains("Another instance of the application is running"),
                 "warning missing on standard error");
        QCOMPARE(filesUnder(testenv::home()), before);
        QVERIFY(before.contains(paths::lockFolder() + QStringLiteral("/Velmora_Loopdesk_Application")));
    }

    void splashTiming_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("remaining");
        QTest::newRow("instant") << qint64(0) << 4000;
        QTest::newRow("1.5 s") << qint64(1500) << 2500;
        QTest::newRow("exactly 4 s") << qint64(4000) << 0;
        QTest::newRow("5 s") << qint64(5000) << 0;
    }
    void splashTiming()
    {
        QFETCH(qint64, elapsed);
        QFETCH(int, remaining);
        QCOMPARE(JMainWindow::splashRemainingMs(elapsed), remaining);
    }

    void splashClicks()
    {
        auto* startup = new JSplashScreen(QPixmap(600, 300), QStringLiteral("Loading..."), true);
        QPointer<JSplashScreen> guardStartup(startup);
        startup->show();
        QTest::mouseClick(startup, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(startup->isVisible()); // clicks never close the start-up splash
        startup->close();
        QTRY_VERIFY(guardStartup.isNull());

        auto* about = new JSplashScreen(QPixmap(600, 300), QStringLiteral("<a href='x'>About</a>"), false);
        QPointer<JSplashScreen> guardAbout(about);
        about->show();
        const QPoint insideLabel = about->label()->geometry().center();
        QTest::mouseClick(about, Qt::LeftButton, {}, insideLabel);
        QVERIFY(about->isVisible());
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(guardAbout.isNull() || !about->isVisible());
        if (guardAbout)
            delete about;
    }

    void startAndShutDownInOrder()
    {
        // A library from an earlier run that left a device row behind.
        dbm = new JDatabaseManager(qApp);
        QVERIFY(dbm->openDatabase());
        QVERIFY(dbm->createTable(JDatabaseManager::E_TABLE_LOOPS));
        insertRow(QStringLiteral("/dev/ttyACM0"));
        insertRow(QVariant());
        dbm->closeDatabase();

        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            QCOMPARE(pMainWindow, &window);
            window.showSplash(QStringLiteral("Loading..."), true);
            QVERIFY(window.splash() != nullptr);
            QVERIFY(window.splash()->windowFlags() & Qt::WindowStaysOnTopHint);
            window.initialize();
            QCOMPARE(window.windowTitle(), QStringLiteral("Loopdesk ZR"));
            QCOMPARE(window.size(), QSize(960, 640));
            QCOMPARE(window.undoStack()->undoLimit(), 10);
            QVERIFY(!window.isVisible());
            QCOMPARE(countRows(QStringLiteral("deviceid IS NOT NULL")), 0);
            QCOMPARE(countRows(QStringLiteral("inlibrary='true'")), 1);
            QVERIFY(dbm->emptyRecord(QStringLiteral("tarvolists")).count() == 3);
            QVERIFY(prompter->asked.isEmpty());

            // The private working folder: ours, mode 0700, not the shared fixed path.
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(strTempDirPath).constData(), &st) == 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
            QVERIFY(strTempDirPath.contains(QStringLiteral("/Velmora-")));

            window.finishSplashTimer();
            QVERIFY(window.isVisible());
            QVERIFY(window.splash() == nullptr);

            insertRow(QStringLiteral("/dev/ttyACM0"));
            QFile working(strTempDirPath + QStringLiteral("/w.wav"));
            QVERIFY(working.open(QIODevice::WriteOnly));
            working.close();
            window.close();
            QVERIFY(!QFile::exists(strTempDirPath));
            QVERIFY(!QSqlDatabase::contains(JDatabaseManager::kConnectionName));
        }
        jlog::uninstallMessageHandler();
        // ui.log stays empty when nothing critical happened.
        QFile log(paths::logFile());
        QVERIFY(!log.exists() || log.size() == 0);

        QVERIFY(dbm->openDatabase());
        QCOMPARE(countRows(QStringLiteral("deviceid IS NOT NULL")), 0);
        dbm->closeDatabase();
    }

    void pollingStartsOnlyOnceTheWindowIsVisible()
    {
        QTemporaryDir sysfs;
        qputenv("LOOPDESK_SYSFS_ROOT", sysfs.path().toLocal8Bit());
        PedalSim pedal; // plugged in before the program starts
        QVERIFY2(pedal.start({QStringLiteral("--sysfs"), sysfs.path()}), qPrintable(pedal.errors()));

        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            QSignalSpy detected(&window, &JMainWindow::deviceDetected);
            window.initialize();
            QVERIFY(window.deviceManagerThread() != nullptr);
            QVERIFY(!window.deviceManagerThread()->isRunning());
            QTest::qWait(300);
            QCOMPARE(detected.size(), 0);

            window.finishSplashTimer();
            QVERIFY(window.deviceManagerThread()->isRunning());
            QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 10000);
            QVERIFY(window.deviceDetectedSinceStart());
            QCOMPARE(detected.at(0).at(0).value<stDeviceData>().strDeviceId, pedal.devicePath());

            window.close();
            QVERIFY(window.deviceManagerThread() == nullptr); // stopped and deleted
            QVERIFY(JDeviceInterface::GetInstance() == nullptr); // and the facade after it
            // A detection queued before the close that arrives after it is ignored.
            window.onDeviceDetected(detected.at(0).at(0).value<stDeviceData>());
            QCOMPARE(detected.size(), 1);
        }
        jlog::uninstallMessageHandler();
        qunsetenv("LOOPDESK_SYSFS_ROOT");
    }

    // An open About splash (even one opened twice) closes with the main window, so the event
    // loop ends and the process lets go of its single-instance lock.
    void aboutSplashClosesWithTheWindow()
    {
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            QAction* about = window.toolbar()->getAction(JToolbar::E_ACTION_ABOUT);
            window.onToolBarActionTriggered(about);
            const QPointer<JSplashScreen> first = window.splash();
            QVERIFY(!first.isNull());
            QSignalSpy firstGone(first.data(), &QObject::destroyed);
            window.onToolBarActionTriggered(about);
            JSplashScreen* shown = window.splash();
            QVERIFY(shown != nullptr);
            QVERIFY(shown->isVisible());
            const QPointer<JSplashScreen> second = shown;
            // One About splash at a time.
            QTRY_COMPARE(firstGone.size(), 1);

            QTimer stuck;
            stuck.setSingleShot(true);
            connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
            stuck.start(5000);
            QTimer::singleShot(0, &window, [&window] { window.close(); });
            QCOMPARE(QCoreApplication::exec(), 0); // quit because the last window closed
            QTRY_VERIFY(first.isNull() && second.isNull());
        }
        jlog::uninstallMessageHandler();
    }

    void damagedLibraryIsReportedAndKept()
    {
        const QString path = paths::databaseFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(8192, 'z'));
        }
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            window.showSplash(QStringLiteral("Loading..."), true);
            window.initialize();
            QVERIFY(prompter->asked.isEmpty()); // not under the splash, which swallows clicks
            window.finishSplashTimer();
            QVERIFY(window.isVisible()); // the program goes on
            QCOMPARE(prompter->asked.size(), 1);
            QCOMPARE(prompter->askedParents.first(), &window);
            QCOMPARE(prompter->asked.first().eKind, JPrompter::Kind::Warning);
            QVERIFY(prompter->asked.first().strText.contains(path));
            window.close();
        }
        jlog::uninstallMessageHandler();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(8192, 'z'));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
