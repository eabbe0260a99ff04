#include "core/jinterprocesslock.h"
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "library/jdatabasemanager.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/timing.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jtarvolist.h"
#include "ui/shell/japplication.h"
#include "ui/shell/jinstancehandover.h"
#include "ui/shell/jmainwindow.h"
#include "ui/shell/jsplashscreen.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jstatusline.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QDirIterator>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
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
    if (!dbm->exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops WHERE ") + where), q)
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

// A short 16-bit mono WAV with a plain header.
bool writeWav(const QString& strPath, int iFrames)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = quint32(iFrames) * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(88200) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (int i = 0; i < iFrames; ++i)
        out << qint16((i % 100) * 200 - 10000);
    return file.write(bytes) == bytes.size();
}

void insertRow(const QVariant& deviceId)
{
    QVariantList v;
    v << QVariant() << "false" << deviceId << QVariant()
      << (deviceId.isNull() ? QVariant() : QVariant("internal")) << (deviceId.isNull() ? "true" : "false")
      << 1 << "n"
      << "00:01.000"
      << "0";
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
        // The lock lives in the runtime folder, the rest below HOME: neither changes.
        const auto everything = [] {
            return filesUnder(testenv::home()) + filesUnder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        };
        const QStringList before = everything();

        QProcess second;
        second.start(testenv::binary(QStringLiteral("loopdesk")), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.readAllStandardError().startsWith("Loopdesk is already running"),
            "sentence missing on standard error");
        QCOMPARE(everything(), before);
        QVERIFY(before.contains(paths::lockFolder() + QStringLiteral("/Velmora_Loopdesk_Application")));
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
            // The first size fits the screen and uses most of a large one.
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY(area.contains(QRect(area.topLeft(), window.size())));
            QVERIFY(window.width() >= std::min(960, area.width()));
            QCOMPARE(window.undoStack()->undoLimit(), 10);
            QVERIFY(!window.isVisible());
            QCOMPARE(countRows(QStringLiteral("deviceid IS NOT NULL")), 0);
            QCOMPARE(countRows(QStringLiteral("inlibrary='true'")), 1);
            QVERIFY(dbm->emptyRecord(QStringLiteral("tarvolists")).count() == 3);
            QVERIFY(prompter->asked.isEmpty());

            // The private working folder: ours, mode 0700, not the shared fixed path.
            struct stat st { };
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
            QVERIFY(!window.isVisible());
            // The window comes at the event loop's next turn, without a wait of the splash's
            // own, and the polling with it.
            QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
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

    // A pedal detected while a box is open (the result of a copy a pulled card cut short) is read
    // once the box is closed: its "Connecting to device" dialog never covers what the user reads.
    void detectionWaitsForAnOpenBox()
    {
        QTemporaryDir sysfs;
        qputenv("LOOPDESK_SYSFS_ROOT", sysfs.path().toLocal8Bit());
        PedalSim pedal;
        QVERIFY2(pedal.start({QStringLiteral("--sysfs"), sysfs.path()}), qPrintable(pedal.errors()));
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            QSignalSpy detected(&window, &JMainWindow::deviceDetected);
            window.initialize();
            QDialog box;
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            window.finishSplashTimer();
            // Two polls at least while the box is open.
            QTest::qWait(testtiming::scaled(4500));
            QCOMPARE(detected.size(), 0);
            box.close();
            QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 10000);
            window.close();
        }
        qunsetenv("LOOPDESK_SYSFS_ROOT");
    }

    // F5 reads the pedal again: a loop erased on the pedal itself leaves the table, and the
    // status bar says the pedal was read.
    void f5ReadsThePedalAgain()
    {
        QTemporaryDir sysfs;
        qputenv("LOOPDESK_SYSFS_ROOT", sysfs.path().toLocal8Bit());
        PedalSim pedal;
        QVERIFY2(pedal.start({QStringLiteral("--sysfs"), sysfs.path(), QStringLiteral("--seed-internal"),
                     QStringLiteral("2"), QStringLiteral("--no-card")}),
            qPrintable(pedal.errors()));
        ScopedScriptedPrompter prompter;
        const auto filledSlots = [] {
            QSqlQuery query(dbm->database());
            query.exec(
                QStringLiteral("SELECT COUNT(*) FROM loops WHERE deviceid IS NOT NULL AND isvalid='true'"));
            return query.next() ? query.value(0).toInt() : -1;
        };
        {
            JMainWindow window;
            QSignalSpy detected(&window, &JMainWindow::deviceDetected);
            QSignalSpy removed(&window, &JMainWindow::deviceRemoved);
            window.initialize();
            window.finishSplashTimer();
            QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(filledSlots(), 2, 10000);
            QVERIFY(QDir(pedal.internalFolder() + QStringLiteral("/Patch02")).removeRecursively());
            QAction* again = window.toolbar()->getAction(JToolbar::E_ACTION_READ_PEDAL_AGAIN);
            QCOMPARE(again->shortcut(), QKeySequence(Qt::Key_F5));
            again->trigger();
            QCOMPARE(removed.size(), 1);
            QCOMPARE(detected.size(), 2);
            QCOMPARE(filledSlots(), 1);
            QVERIFY2(statusline::last().contains(QStringLiteral("was read again")),
                qPrintable(statusline::last()));
            window.close();
        }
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

    // A second start hands its files (a relative name included) to the running window, which
    // imports them as if dropped; the second process ends at once with status 0.
    void filesHandedToTheRunningWindow()
    {
        ScopedScriptedPrompter prompter;
        QTemporaryDir folder;
        QVERIFY(writeWav(folder.filePath(QStringLiteral("Friday take.wav")), 4410));
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            JInterProcessLock held(JApplication::kLockName);
            QVERIFY(held.enter(0));
            JInstanceHandover handover;
            QVERIFY(handover.listen());
            connect(&handover, &JInstanceHandover::filesReceived, &window, &JMainWindow::openHandedFiles);
            QSignalSpy received(&handover, &JInstanceHandover::filesReceived);

            QProcess second;
            second.setWorkingDirectory(folder.path());
            second.start(testenv::binary(QStringLiteral("loopdesk")), {QStringLiteral("Friday take.wav")});
            // The running side answers from this event loop: no blocking wait here.
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(second.readAllStandardError(),
                QByteArray("Loopdesk is already running: the files were handed to its window.\n"));
            QCOMPARE(received.size(), 1);
            QCOMPARE(received.first().first().toStringList(),
                QStringList {folder.filePath(QStringLiteral("Friday take.wav"))});
            QTRY_COMPARE(countRows(QStringLiteral("inlibrary='true' AND \"Name\"='Friday take'")), 1);
            QVERIFY(prompter->asked.isEmpty());
            window.close();
        }
        jlog::uninstallMessageHandler();
    }

    // "+" makes a list whose name field has the keyboard: a name typed at once is the list's
    // name, and no keystroke reaches the button (no further lists).
    void newListTakesTheTypedName()
    {
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto* pane = qobject_cast<JResourceView*>(window.resourceDock());
            QVERIFY(pane != nullptr);
            QSignalSpy created(pane, &JResourceView::tarvoListCreated);
            QTest::mouseClick(pane->addButton(), Qt::LeftButton);
            QTRY_COMPARE(created.size(), 1);
            JTarvoList* list = pane->selectedList();
            QVERIFY(list != nullptr && list->isEditing());
            // The field the window gives the keyboard to whenever it is active (the progress
            // dialog of the creation has just closed over it).
            QTRY_COMPARE(window.focusWidget(), static_cast<QWidget*>(list->nameField()));
            QTest::keyClicks(window.focusWidget(), QStringLiteral("Friday Gig - Blue Note"));
            QTest::keyClick(window.focusWidget(), Qt::Key_Return);
            QCOMPARE(list->getTarvoListName(), QStringLiteral("Friday Gig - Blue Note"));
            QSqlQuery names;
            QVERIFY(dbm->exec(JSqlStatement(QStringLiteral("SELECT name FROM tarvolists")), names));
            QStringList stored;
            while (names.next())
                stored << names.value(0).toString();
            QVERIFY(stored.contains(QStringLiteral("Friday Gig - Blue Note")));
            QVERIFY(!stored.contains(QStringLiteral("NewTarvoList")));
            window.close();
        }
        jlog::uninstallMessageHandler();
    }

    // Size, place and panes come back at the next start; on a small screen the side panes give
    // way to the table.
    void windowLayoutRestoredAfterARestart()
    {
        ScopedScriptedPrompter prompter;
        QSize chosen;
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            // A size other than the first one, that fits the screen (a larger one is made to fit).
            const QRect area = window.screen()->availableGeometry();
            chosen = QSize(area.width() - 50, area.height() - 70);
            window.resize(chosen);
            window.toolbar()->getAction(JToolbar::E_ACTION_OPTIONS)->trigger();
            QVERIFY(window.optionDock()->isVisible());
            window.close();
        }
        jlog::uninstallMessageHandler();
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            QCOMPARE(window.size(), chosen);
            QVERIFY(window.optionDock()->isVisible());
            QVERIFY(window.toolbar()->getAction(JToolbar::E_ACTION_OPTIONS)->isChecked());
            // 1024 x 700: the table keeps nearly half of the width (it had 420 px), the stars whole.
            window.resize(1024, 700);
            const QWidget* content = window.centralMainWindow()->centralWidget();
            QTRY_VERIFY2(content->width() >= 480, qPrintable(QString::number(content->width())));
            window.close();
        }
        jlog::uninstallMessageHandler();
    }

    // The program's terminal stays quiet while it runs: no trace or log lines on standard error
    // (the second start's one warning aside).
    void terminalStaysQuiet()
    {
        QProcess first;
        first.start(testenv::binary(QStringLiteral("loopdesk")), {});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(JInstanceHandover::socketPath()), 30000);
        QProcess second;
        second.start(testenv::binary(QStringLiteral("loopdesk")), {});
        QVERIFY(second.waitForFinished(30000));
        const QByteArray secondErr = second.readAllStandardError();
        QCOMPARE(
            secondErr, QByteArray("Loopdesk is already running: its window was brought to the front.\n"));
        QVERIFY2(!secondErr.contains("Enter Time:"), secondErr.constData());
        QTest::qWait(4500); // past the splash: the window is up and the panes are working
        // A polite kill (a logout) closes the window in order: the run counts as ended well.
        QVERIFY(QFileInfo::exists(paths::logFile() + QStringLiteral(".running")));
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFileInfo::exists(paths::logFile() + QStringLiteral(".running")));
        const QByteArray err = first.readAllStandardError();
        for (const char* shape : {"Enter Time:", "Exit  Time:", "Log   Time:", "Application path"})
            QVERIFY2(!err.contains(shape), err.constData());
    }

    // The logs of the last five runs are kept; after a run that ended badly (its mark left
    // behind) the next start offers its log, once the window is up.
    void previousLogOfferedAfterABadEnd()
    {
        const QString log = paths::logFile();
        QDir().mkpath(QFileInfo(log).absolutePath());
        for (int back = 1; back <= jlog::kKeptLogs; ++back)
            QFile::remove(jlog::previousLogPath(log, back));
        const auto put = [](const QString& strPath, const QByteArray& text) {
            QFile file(strPath);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
        };
        QVERIFY(put(log, "the run that crashed\n"));
        QVERIFY(put(jlog::previousLogPath(log, 4), "oldest\n"));
        jlog::beginRun(log); // and never ended
        ScopedScriptedPrompter prompter;
        prompter->answers << QMessageBox::Yes;
        {
            JMainWindow window;
            window.showSplash(QStringLiteral("Loading..."), true);
            window.initialize();
            QVERIFY(prompter->asked.isEmpty());
            window.finishSplashTimer();
            QCOMPARE(prompter->asked.size(), 1);
            QVERIFY(prompter->asked.first().strText.contains(QStringLiteral("did not close properly")));
            QCOMPARE(prompter->openedUrls, QList<QUrl> {QUrl::fromLocalFile(jlog::previousLogPath(log))});
            window.close();
        }
        jlog::uninstallMessageHandler();
        QFile previous(jlog::previousLogPath(log));
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("the run that crashed\n"));
        // The oldest of five went; an orderly end leaves nothing to offer next time.
        QVERIFY(!QFileInfo::exists(jlog::previousLogPath(log, jlog::kKeptLogs)));
        QVERIFY(!QFileInfo::exists(log + QStringLiteral(".running")));
        QVERIFY(!jlog::beginRun(log));
        jlog::endRun(log);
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
