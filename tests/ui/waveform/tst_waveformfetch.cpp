/*
 * Checks that a loop selected from the pedal is copied once from a simulated pedal into a working
 * folder under the private temp folder, and that this copy is what the player and the seek bar's
 * waveform load. It also checks that the copy's path is written to the loop's row in the loops
 * table, that no prompt is shown, and that the table keeps keyboard focus. It then takes the pedal
 * away and selects the loop again with the remembered working copy, which still plays.
 * failedFetchIsNotRemembered checks that a fetch through an unconnected device interface loads
 * nothing and reports the failure in the pane's name label. initTestCase opens the database that
 * both tests use.
 */
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/wavefixture.h"
#include "ui/shell/jmainwindow.h"
#include "ui/waveform/jwaveform.h"
#include "ui/waveform/jwaveformseekbarwidget.h"
#include "ui/waveform/jwaveformview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// A pedal loop reaches the player through the worker and the facade, once.
class TestWaveformFetch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; the database manager is parented to the application object and
    // is shared by every test here.
    void initTestCase()
    {
        // The expected working copy path in the fetch test is built from this folder.
        strTempDirPath = paths::privateTempFolder();
        dbm = new JDatabaseManager(qApp);
        QVERIFY(dbm->openDatabase());
    }

    void pedalLoopFetchedOnceThenPlayedFromItsCopy()
    {
        ScopedScriptedPrompter prompter;
        auto sim = std::make_unique<PedalSim>();
        QVERIFY2(sim->start(), qPrintable(sim->errors()));
        // This folder inside the simulator's internal memory matches Patch07/PhraseA in the device
        // path given to the loop below, so a fetch of that path reads this file.
        const QString slot = sim->internalFolder() + QStringLiteral("/Patch07/PhraseA");
        QVERIFY(QDir().mkpath(slot));
        // A stereo 330 Hz sine; the duration check above 900 ms at the end needs this file to last
        // about a second.
        QVERIFY(writeWav(slot + QStringLiteral("/phrase.wav"), 2, 44100,
            [](long long i, int) { return sine(i, 330.0, 0.4); }));
        stDeviceData device;
        // Connects the device interface to the simulator, so the fetch reads the pedal through it.
        QVERIFY(JDeviceInterface::CreateInstance()->ConnectToPort(sim->devicePath(), &device) != nullptr);

        QSqlQuery insert(dbm->database());
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO loops (isvalid, inlibrary, Name, filepath) VALUES "
                                           "('true', 'false', 'Pedal loop', 'x')")));
        // The new row's id becomes the loop's iLibraryId, which links the fetched copy to this
        // row's temppath column.
        const int id = insert.lastInsertId().toInt();

        JWaveformView view(QStringLiteral("Waveform"));
        view.initializeUIComponents();
        stLoop loop;
        loop.strName = QStringLiteral("Pedal loop");
        loop.strFilePath = QStringLiteral("/mnt/nandfs/usr/audio/Patch07/PhraseA/phrase.wav");
        loop.fLength = 1.0F;
        loop.iLoopNumber = 7;
        loop.iLibraryId = id;
        stDeviceData details;
        // Internal memory, so the copy goes under the Internal folder rather than External.
        details.bInternal = true;
        details.listLoops << loop;
        // The table the row was clicked in keeps the keyboard through the fetch's dialog (which
        // greys the rest of the window while it runs), so that Delete or Space pressed next
        // reaches it rather than the window.
        JMainWindow window;
        auto* table = new QTableView(&window);
        window.setCentralWidget(table);
        window.show();
        // Focus can only be checked once the window is really active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        // The comparisons below run right after this call with no waiting, so the copy must
        // already exist when it returns.
        view.setCurrentSource(&details, true);
        QTRY_COMPARE(window.focusWidget(), static_cast<QWidget*>(table));

        // Patch07 becomes folder 07 under Internal, and the PhraseA/phrase.wav tail is kept.
        const QString copy = strTempDirPath + QStringLiteral("/Internal/07/PhraseA/phrase.wav");
        // The copy has the source's size, so the whole file was copied.
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(slot + QStringLiteral("/phrase.wav")).size());
        QCOMPARE(view.player()->currentFile(), copy);
        QCOMPARE(view.seekBar()->waveform()->currentSource(), copy);
        QSqlQuery row(dbm->database());
        // The row inserted above now holds the copy's path.
        QVERIFY(row.exec(QStringLiteral("SELECT temppath FROM loops WHERE id=%1").arg(id)) && row.next());
        QCOMPARE(row.value(0).toString(), copy);
        // A fetch that succeeds asks nothing.
        QVERIFY(prompter->asked.isEmpty());

        // Without the pedal, the remembered working copy plays: nothing is fetched again.
        JDeviceInterface::DestroyInstance();
        // With the simulator gone, any read from the pedal would fail.
        sim.reset();
        stDeviceData other;
        other.listLoops << loop;
        other.listLoops.first().strFilePath = QStringLiteral("/elsewhere.wav");
        // Another loop is selected first, so the next selection is not taken for the loop already
        // loaded.
        view.setCurrentSource(&other, false);
        // With a working copy known, the view should play it instead of reading the pedal.
        details.listLoops.first().strTempPath = copy;
        view.setCurrentSource(&details, true);
        QCOMPARE(view.player()->currentFile(), copy);
        QVERIFY(view.isEnabled());
        // A duration above 900 ms shows that the one-second copy really decodes; 20 seconds leaves
        // room for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(view.player()->duration() > 900, 20000);
    }

    void failedFetchIsNotRemembered()
    {
        ScopedScriptedPrompter prompter;
        JDeviceInterface::CreateInstance(); // not connected: every read fails
        JWaveformView view(QStringLiteral("Waveform"));
        view.initializeUIComponents();
        stLoop loop;
        loop.strName = QStringLiteral("Lost");
        loop.strFilePath = QStringLiteral("/mnt/nandfs/usr/audio/Patch09/PhraseA/phrase.wav");
        loop.fLength = 1.0F;
        loop.iLibraryId = 12345;
        stDeviceData details;
        details.listLoops << loop;
        view.setCurrentSource(&details, true);
        // The failure is reported in the pane, not through a prompt.
        QCOMPARE(prompter->asked.size(), 0);
        QCOMPARE(view.nameLabel()->text(), QStringLiteral("Lost — Cannot play selected loop."));
        QVERIFY(view.player()->currentFile().isEmpty());
        // The singleton is destroyed so that no state carries over to later tests.
        JDeviceInterface::DestroyInstance();
    }
};

LOOPDESK_GUI_TEST_MAIN(TestWaveformFetch)
#include "tst_waveformfetch.moc"
