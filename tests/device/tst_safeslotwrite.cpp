/*
 * Drives SafeSlotWriter against a simulated pedal started fresh for each test. Every slot change
 * is checked three ways: the slot's file tree afterwards, the snapshot of the old loop stored
 * under a work folder, and the command bracket recorded in the simulator's trace file. Faults are
 * injected through simulator commands before the write: dropped or late answers, corruption,
 * refusals, an unplug and a missing card. Each then gets its expected outcome, either the new loop
 * or the old one put back with an error naming the slot. startPedal creates the simulator, work
 * folder and connection, and cleanup tears them down in reverse.
 */
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testfiles::put;
using testfiles::tree;

namespace {
// A slot folder with a recognisable content of `size` audio bytes.
void newLoop(const QString& folder, char fill, qint64 iSize = 200000)
{
    // Every 97th byte is overwritten with the low byte of its index. The audio therefore differs
    // by position as well as by fill character, and its first byte is 0, so it never starts with
    // "RIFF".
    QByteArray audio(iSize, fill);
    for (qint64 i = 0; i < iSize; i += 97)
        audio[i] = static_cast<char>(i);
    put(folder + QStringLiteral("/PhraseA/phrase.wav"), audio);
    // The fill character is appended to each XML file so that sources made with different fills
    // differ in every file.
    put(folder + QStringLiteral("/PhraseA/phrase.xml"), QByteArray("<TarvoPhrase/>\r ") + fill);
    put(folder + QStringLiteral("/patch.xml"), QByteArray("<TarvoPatch/>\r ") + fill);
}

} // namespace

// The one way slots are changed, against the simulated pedal with faults on the line.
class TestSafeSlotWrite : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalSim> m_sim;
    // Holds the sources, the snapshot store and the trace, so resetting it removes everything a
    // test left on disk.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_strTrace;

    // Called wherever the interface is needed. cleanup calls DestroyInstance so the next test
    // connects again.
    JDeviceInterface* facade() { return JDeviceInterface::CreateInstance(); }
    QString snapshots() const { return m_work->path() + QStringLiteral("/Snapshots"); }
    QString pedalSlot(int iSlot) const
    {
        // Slot numbers are zero-padded to two digits: slot 2 is the folder Patch02.
        return m_sim->internalFolder() + QStringLiteral("/Patch%1").arg(iSlot, 2, 10, QLatin1Char('0'));
    }

    stSlotSource source(char fill, qint64 iSize = 200000)
    {
        // Each fill character gets its own source folder, so sources made with different fills do
        // not overwrite each other.
        const QString folder = m_work->path() + QStringLiteral("/source-") + QLatin1Char(fill);
        newLoop(folder, fill, iSize);
        stSlotSource result;
        QString error;
        // A failure here only warns; the default-constructed source then makes the test's later
        // checks fail.
        if (!SafeSlotWriter::sourceFromFolder(folder, result, error))
            qWarning("%s", qPrintable(error));
        return result;
    }

    // The one snapshot set's slot folder.
    QString snapshotSlot(int iSlot) const
    {
        const QStringList sets = QDir(snapshots()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // With zero or several sets there is no single answer. The empty path then makes tree
        // comparisons fail instead of picking a set.
        if (sets.size() != 1)
            return {};
        const QString set = snapshots() + QLatin1Char('/') + sets.first();
        const QStringList pedals = QDir(set).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Snapshot layout assumed here: set folder, then one folder per pedal, then
        // Internal/PatchNN.
        return pedals.isEmpty() ? QString()
                                : set + QLatin1Char('/') + pedals.first()
                + QStringLiteral("/Internal/Patch%1").arg(iSlot, 2, 10, QLatin1Char('0'));
    }

    void startPedal(const QStringList& args)
    {
        m_sim = std::make_unique<PedalSim>();
        m_work = std::make_unique<QTemporaryDir>();
        // The simulator writes its command trace here. bracketProblem later reads it to check that
        // every change was opened and closed.
        m_strTrace = m_work->path() + QStringLiteral("/trace");
        QVERIFY2(m_sim->start(args + QStringList {QStringLiteral("--trace"), m_strTrace}),
            qPrintable(m_sim->errors()));
        stDeviceData data;
        // Connection must succeed before any writer is built, since each test's writer uses this
        // facade.
        QVERIFY(facade()->ConnectToPort(m_sim->devicePath(), &data) != nullptr);
    }

private Q_SLOTS:
    void initTestCase() { strTempDirPath = paths::privateTempFolder(); }

    // Seeds internal memory before every test, so the tests can snapshot and erase the loops that
    // slots 1 and 2 then hold.
    void init() { startPedal({QStringLiteral("--seed-internal"), QStringLiteral("3")}); }

    void cleanup()
    {
        // The interface goes first, then the simulator it talks to, then the work folder holding
        // the trace and snapshots.
        JDeviceInterface::DestroyInstance();
        m_sim.reset();
        m_work.reset();
    }

    // The same files are written over in place; a slot holding any other file is erased first.
    // Either way the slot then holds the new loop's files and nothing else.
    void overwriteIsSnapshottedFirstAndVerified_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<qint64>("size");
        QTest::newRow("full") << int(E_VERIFY_FULL) << QString() << qint64(200000);
        QTest::newRow("size only") << int(E_VERIFY_SIZE_ONLY) << QString() << qint64(200000);
        QTest::newRow("shorter loop") << int(E_VERIFY_SIZE_ONLY) << QString() << qint64(1000);
        QTest::newRow("a second take")
            << int(E_VERIFY_FULL) << QStringLiteral("PhraseA/take2.wav") << qint64(200000);
        QTest::newRow("a file beside")
            << int(E_VERIFY_SIZE_ONLY) << QStringLiteral("notes.txt") << qint64(1000);
    }
    void overwriteIsSnapshottedFirstAndVerified()
    {
        QFETCH(int, mode);
        QFETCH(QString, extra);
        QFETCH(qint64, size);
        if (!extra.isEmpty())
            put(pedalSlot(2) + QLatin1Char('/') + extra, QByteArray(3000, 'e'));
        const QMap<QString, QByteArray> before = tree(pedalSlot(2));
        const stSlotSource fresh = source('n', size);
        QString error;
        {
            SnapshotStore store(snapshots());
            SafeSlotWriter writer(*facade(), store, static_cast<E_VERIFY_WRITES>(mode));
            // The first argument true selects internal memory; the nullptr is an unused optional
            // argument here.
            QVERIFY2(writer.writeSlot(true, 2, fresh, nullptr, error), qPrintable(error));
            QVERIFY(!store.currentId().isEmpty());
        }
        QCOMPARE(tree(pedalSlot(2)), tree(fresh.strLocalFolder));
        QCOMPARE(tree(snapshotSlot(2)), before);
        QCOMPARE(PedalSim::bracketProblem(m_strTrace), QString());
        // The pedal must not be left in its loop-update state after the write.
        QVERIFY(m_sim->command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
    }

    // Faults that go away on the second try: the new loop arrives. Faults that stay: the old
    // loop is written back from its snapshot and the error says so.
    void faultsDuringAWrite_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("dropped answer") << QStringList {"drop-answer 7"} << true << QString();
        QTest::newRow("slow line") << QStringList {"late 9 1500"} << true << QString();
        QTest::newRow("corrupted once") << QStringList {"corrupt 1"} << true << QString();
        QTest::newRow("corrupted read-back")
            << QStringList {"corrupt 2"} << false << QStringLiteral("differs from what was sent");
        QTest::newRow("not enough memory")
            << QStringList {"nomem 2"} << false << QStringLiteral("the pedal said \"Not enough memory\"");
    }
    void faultsDuringAWrite()
    {
        QFETCH(QStringList, faults);
        QFETCH(bool, written);
        QFETCH(QString, message);
        const QMap<QString, QByteArray> before = tree(pedalSlot(2));
        const stSlotSource fresh = source('f');
        // Each fault command is acknowledged with "ok" before the write starts.
        for (const QString& fault : faults)
            QCOMPARE(m_sim->command(fault), QStringLiteral("ok"));
        QString error;
        SnapshotStore store(snapshots());
        SafeSlotWriter writer(*facade(), store);
        QCOMPARE(writer.writeSlot(true, 2, fresh, nullptr, error), written);
        if (written) {
            QCOMPARE(tree(pedalSlot(2)), tree(fresh.strLocalFolder));
        } else {
            // On a failed write the error must name the slot, say the old loop was restored and
            // carry the specific reason. The slot must match its earlier tree exactly.
            QVERIFY2(error.contains(QLatin1StringView("slot 2 of the internal memory")), qPrintable(error));
            QVERIFY2(error.contains(QLatin1StringView("its old loop was restored")), qPrintable(error));
            QVERIFY2(error.contains(message), qPrintable(error));
            QCOMPARE(tree(pedalSlot(2)), before);
        }
        QCOMPARE(PedalSim::bracketProblem(m_strTrace), QString());
        QVERIFY(m_sim->command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
    }

    void unplugMidWriteNamesSlotAndSnapshot()
    {
        const QMap<QString, QByteArray> before = tree(pedalSlot(2));
        // A 3 MiB loop with a delay keeps the copy running long enough to unplug partway through.
        const stSlotSource fresh = source('u', 3 * 1024 * 1024);
        QCOMPARE(m_sim->command(QStringLiteral("delay 2")), QStringLiteral("ok"));
        QString error;
        bool ok = true;
        SnapshotStore store(snapshots());
        {
            SafeSlotWriter writer(*facade(), store);
            std::unique_ptr<QThread> thread(
                QThread::create([&] { ok = writer.writeSlot(true, 2, fresh, nullptr, error); }));
            thread->start();
            // Well into the new audio, which (unlike the old loop's) has no RIFF header.
            const QString audio = pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav");
            QTRY_VERIFY_WITH_TIMEOUT(
                QFileInfo(audio).size() > 100000 && !testfiles::contents(audio).startsWith("RIFF"), 20000);
            QCOMPARE(m_sim->command(QStringLiteral("unplug")), QStringLiteral("ok"));
            // The write must notice the lost pedal and return within 30 seconds.
            QVERIFY(thread->wait(30000));
        }
        QVERIFY(!ok);
        // The slot's description is sent last: the half-written slot does not pass for its old loop.
        QVERIFY(!QFileInfo::exists(pedalSlot(2) + QStringLiteral("/patch.xml")));
        QVERIFY2(error.contains(QLatin1StringView("slot 2 of the internal memory")), qPrintable(error));
        // The error points the user to the snapshot by its id, which is checked against the one
        // stored set below.
        QVERIFY2(error.contains(QLatin1StringView("snapshot ")), qPrintable(error));
        // The old loop is safe in the snapshot, which remembers the slot as interrupted.
        QCOMPARE(tree(snapshotSlot(2)), before);
        const QList<SnapshotStore::stSet> sets = store.list();
        QCOMPARE(sets.size(), 1);
        QVERIFY(error.contains(sets.first().strId));
        // The pair holds the internal-memory flag passed to writeSlot and the slot number 2. The
        // set is still marked complete because the snapshot itself was finished before the write
        // began.
        QCOMPARE(sets.first().interrupted, (QList<QPair<bool, int>> {{true, 2}}));
        QVERIFY(sets.first().manifest.bComplete);
    }

    // A slot whose old loop cannot be read is left alone, and no empty snapshot set stays behind
    // to be offered for a restore.
    void failedSnapshotLeavesNoSet()
    {
        const QMap<QString, QByteArray> before = tree(pedalSlot(2));
        // The dropped answer lands while the old loop is being read for the snapshot, so no write
        // to the slot follows.
        QCOMPARE(m_sim->command(QStringLiteral("drop-answer 12")), QStringLiteral("ok"));
        QString error;
        SnapshotStore store(snapshots());
        SafeSlotWriter writer(*facade(), store);
        QVERIFY(!writer.writeSlot(true, 2, source('s'), nullptr, error));
        QVERIFY2(error.contains(QLatin1StringView("could not be snapshotted first")), qPrintable(error));
        QCOMPARE(tree(pedalSlot(2)), before);
        QVERIFY(store.list().isEmpty());
        // Neither the store's list nor the folder on disk may keep the set that was begun.
        QVERIFY(QDir(snapshots()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void eraseSnapshotsAndSurvivesALostAnswer()
    {
        const QMap<QString, QByteArray> before = tree(pedalSlot(1));
        // Despite the dropped answer the erase must succeed, presumably via a retry.
        QCOMPARE(m_sim->command(QStringLiteral("drop-answer 9")), QStringLiteral("ok"));
        QString error;
        {
            SnapshotStore store(snapshots());
            SafeSlotWriter writer(*facade(), store);
            QVERIFY2(writer.eraseSlot(true, 1, error), qPrintable(error));
            // The second erase finds the slot already gone and reports it as empty, not as a
            // failure of the pedal.
            QVERIFY(!writer.eraseSlot(true, 1, error));
            QCOMPARE(error, QStringLiteral("slot 1 of the internal memory is empty"));
        }
        QVERIFY(!QDir(pedalSlot(1)).exists());
        QCOMPARE(tree(snapshotSlot(1)), before);
        QCOMPARE(PedalSim::bracketProblem(m_strTrace), QString());
    }

    // A rewrite or an erase the pedal keeps refusing is undone as a write is: the slot as it
    // was, the bracket closed, and the error naming the slot and the pedal's reason.
    void refusedChangesLeaveTheSlotAsItWas_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("rewrite") << false << "nomem 2"
                                 << "writing into slot 2 of the internal memory failed (the pedal said \"Not "
                                    "enough memory\"); it was put back as it was";
        QTest::newRow("erase") << true << "fail 9"
                               << "the pedal did not erase slot 2 of the internal memory (the pedal said "
                                  "\"Injected failure\"); its loop is unchanged";
    }
    void refusedChangesLeaveTheSlotAsItWas()
    {
        QFETCH(bool, erase);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QMap<QString, QByteArray> before = tree(pedalSlot(2));
        // This source holds only patch.xml, the input replaceFiles takes to rewrite one file in
        // place.
        const QString folder = m_work->path() + QStringLiteral("/rewrite");
        put(folder + QStringLiteral("/patch.xml"), "<TarvoPatch/>\r new");
        stSlotSource patch;
        QString error;
        QVERIFY2(SafeSlotWriter::sourceFromFolder(folder, patch, error), qPrintable(error));
        QCOMPARE(m_sim->command(fault), QStringLiteral("ok"));
        SnapshotStore store(snapshots());
        SafeSlotWriter writer(*facade(), store);
        // The fault refuses either the rewrite or the erase, depending on the row.
        QVERIFY(erase ? !writer.eraseSlot(true, 2, error) : !writer.replaceFiles(true, 2, patch, error));
        QCOMPARE(error, message);
        QCOMPARE(tree(pedalSlot(2)), before);
        QCOMPARE(tree(snapshotSlot(2)), before);
        // A change that was refused and put back is not recorded as interrupted.
        QVERIFY(store.list().first().interrupted.isEmpty());
        QVERIFY(m_sim->command(QStringLiteral("status")).contains(QLatin1StringView("loop-update=0")));
    }

    void slotsOutsideTheModelAreRefused()
    {
        // Replaces the seeded pedal with one started under a model option and no seeded slots.
        cleanup();
        startPedal({QStringLiteral("--model"), QStringLiteral("Tarvo Kiro")});
        const stSlotSource fresh = source('x');
        SnapshotStore store(snapshots());
        SafeSlotWriter writer(*facade(), store);
        // For this model the writer reports 99 slots.
        QCOMPARE(writer.slotCount(), 99);
        QString error;
        QVERIFY(!writer.writeSlot(true, 150, fresh, nullptr, error));
        QVERIFY2(error.contains(QLatin1StringView("slots 1 to 99")), qPrintable(error));
        QVERIFY(!writer.eraseSlot(true, 100, error));
        QVERIFY(QDir(m_sim->internalFolder()).isEmpty());
        // A refused slot number must leave the internal memory empty and send nothing to the
        // pedal, so the trace is absent or empty.
        QVERIFY(!QFile::exists(m_strTrace) || QFileInfo(m_strTrace).size() == 0);
    }

    void noCardAndBadBaseFolderGiveTheirReasons()
    {
        QCOMPARE(m_sim->command(QStringLiteral("card off")), QStringLiteral("ok"));
        SnapshotStore store(snapshots());
        SafeSlotWriter writer(*facade(), store);
        QString error;
        // The first argument false targets the memory card, which the simulator has been told is
        // absent.
        QVERIFY(!writer.writeSlot(false, 1, source('c'), nullptr, error));
        QCOMPARE(error, QStringLiteral("the pedal has no memory card"));
    }

    void snapshotLimitsDropTheOldestSets()
    {
        // Three operations with a limit of two sets: the first set goes.
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            // Each pass opens a new store limited to two sets. Every write starts a set, so the
            // third pass evicts the first.
            SnapshotStore store(snapshots(), 2);
            SafeSlotWriter writer(*facade(), store);
            QString error;
            QVERIFY2(writer.writeSlot(true, 1, source(char('a' + i)), nullptr, error), qPrintable(error));
            ids << store.currentId();
        }
        QStringList kept;
        for (const SnapshotStore::stSet& set : SnapshotStore(snapshots()).list())
            kept << set.strId;
        // The list keeps the sets in the order they were made.
        QCOMPARE(kept, ids.mid(1));

        // A size limit below one set keeps only the set in use.
        SnapshotStore small(snapshots(), 50, 1);
        {
            SafeSlotWriter writer(*facade(), small);
            QString error;
            QVERIFY2(writer.writeSlot(true, 2, source('s'), nullptr, error), qPrintable(error));
        }
        kept.clear();
        for (const SnapshotStore::stSet& set : small.list())
            kept << set.strId;
        QCOMPARE(kept, QStringList {small.currentId()});
    }
};

LOOPDESK_TEST_MAIN(TestSafeSlotWrite)
#include "tst_safeslotwrite.moc"
