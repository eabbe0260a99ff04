// The library's lists on the command line: shown, planned onto a pedal memory, copied; what was
// written is known again by a synchronization.
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"
#include "library/listrows.h"
#include "support/clidriver.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QSqlRecord>

using namespace clidriver;

namespace {
QJsonObject json(const Run& run)
{
    return QJsonDocument::fromJson(run.strOut.toUtf8()).object();
}
} // namespace

class TestCliLists : public QObject {
    Q_OBJECT
    Driver m_driver {this};
    QTemporaryDir m_work;

    Run cli(const QStringList& args) { return m_driver.cli(args); }

    // The list "Gig": slot 1 a library loop ready for the pedal, slot 2 one that needs
    // converting, slot 3 empty, slot 4 a file cut short.
    void makeLibrary()
    {
        QFile::remove(paths::databaseFile());
        const QString ready = m_work.filePath(QStringLiteral("ready.wav"));
        const QString mono = m_work.filePath(QStringLiteral("mono 48k.wav"));
        const QString cut = m_work.filePath(QStringLiteral("cut.wav"));
        testfiles::put(ready, testfiles::pedalWav(22050, 0, 2, 44100));
        testfiles::put(mono, testfiles::pedalWav(24000, 0, 1, 48000));
        testfiles::put(cut, testfiles::pedalWav(4989, 0, 2, 44100, 5292000));
        JDatabaseManager database;
        QVERIFY(database.openDatabase(paths::databaseFile()));
        QList<stLoop> loops(2);
        loops[0].strName = QStringLiteral("Ready");
        loops[0].fLength = 0.5F;
        loops[0].strFilePath = ready;
        loops[1].strName = QStringLiteral("Mono");
        loops[1].fLength = 0.5F;
        loops[1].strFilePath = mono;
        QVERIFY(libraryloops::insert(database, loops));
        QList<QSqlRecord> slots;
        for (const auto& [slot, name, file] : {std::tuple {1, QStringLiteral("Ready"), ready},
                 std::tuple {2, QStringLiteral("Mono"), mono}, std::tuple {4, QStringLiteral("Cut"), cut}}) {
            QSqlRecord row = database.emptyRecord(QStringLiteral("loops"));
            row.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
            row.setValue(QStringLiteral("inlibrary"), QStringLiteral("false"));
            row.setValue(QStringLiteral("Loop #"), slot);
            row.setValue(QStringLiteral("Name"), name);
            row.setValue(QStringLiteral("Length"), QStringLiteral("00:00.500"));
            row.setValue(QStringLiteral("filepath"), file);
            slots << row;
        }
        int key = 3;
        QVERIFY(listrows::createList(database, key, 2, QStringLiteral("Gig"), slots));
        database.closeDatabase();
    }

private Q_SLOTS:
    void listsShowsTheFilledSlots()
    {
        makeLibrary();
        const Run text = cli({QStringLiteral("lists")});
        QVERIFY2(text.iExit == 0, qPrintable(text.strErr));
        QVERIFY2(
            text.strOut.startsWith(QStringLiteral("Gig (3 of 200 slots filled)")), qPrintable(text.strOut));
        QVERIFY(text.strOut.contains(QStringLiteral("Mono")));
        const Run run = cli({QStringLiteral("lists"), QStringLiteral("--json")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
        const QJsonArray lists = json(run).value("lists").toArray();
        QCOMPARE(lists.size(), 1);
        const QJsonArray slots = lists.first().toObject().value("slots").toArray();
        QCOMPARE(slots.size(), 3);
        QCOMPARE(slots.at(2).toObject().value("slot").toInt(), 4);
        QCOMPARE(slots.at(2).toObject().value("name").toString(), QStringLiteral("Cut"));
        expectFailure(cli({QStringLiteral("lists"), QStringLiteral("--bogus")}), "unknown argument");
    }

    // The dry run says what happens to each slot and changes nothing; the copy writes what can be
    // written, names what cannot and fails for it; the synchronization finds the written loops.
    void copyListAsPlanned()
    {
        makeLibrary();
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}),
            qPrintable(sim.errors()));
        const auto before = testfiles::tree(sim.internalFolder());
        expectFailure(cli({QStringLiteral("copy-list"), QStringLiteral("Nothing")}), "no list named");

        const Run dry = cli({QStringLiteral("copy-list"), QStringLiteral("Gig"), QStringLiteral("--dry-run"),
            QStringLiteral("--json")});
        QVERIFY2(dry.iExit == 0, qPrintable(dry.strErr));
        QCOMPARE(json(dry).value("format").toInt(), 1);
        QStringList actions;
        for (const QJsonValue& slot : json(dry).value("slots").toArray()) {
            if (slot.toObject().value("slot").toInt() <= 4)
                actions << slot.toObject().value("action").toString();
        }
        QCOMPARE(actions, (QStringList {"as-is", "convert", "empty", "cannot"}));
        QVERIFY(json(dry).value("fits").toBool());
        const Run text
            = cli({QStringLiteral("copy-list"), QStringLiteral("Gig"), QStringLiteral("--dry-run")});
        QVERIFY2(text.strOut.contains(QStringLiteral("converted (48 kHz → 44.1 kHz, mono → stereo)")),
            qPrintable(text.strOut));
        QVERIFY2(
            text.strOut.contains(QStringLiteral(
                "cannot be written: truncated, its header announces 5292000 frames, the file holds 4989")),
            qPrintable(text.strOut));
        QCOMPARE(testfiles::tree(sim.internalFolder()), before);

        const Run copy = cli({QStringLiteral("copy-list"), QStringLiteral("Gig")});
        QCOMPARE(copy.iExit, 5); // a slot not written, the pedal answering
        QVERIFY2(copy.strOut.contains(QStringLiteral("Slot 1 (Ready): written")), qPrintable(copy.strOut));
        QVERIFY2(copy.strOut.contains(QStringLiteral("Slot 3: emptied")), qPrintable(copy.strOut));
        QVERIFY2(copy.strErr.contains(QStringLiteral("slot 4 (Cut): skipped, truncated")),
            qPrintable(copy.strErr));
        QVERIFY(QFileInfo::exists(sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.wav")));
        QVERIFY(!QFileInfo::exists(sim.internalFolder() + QStringLiteral("/Patch03")));
        QVERIFY(!QFileInfo::exists(sim.internalFolder() + QStringLiteral("/Patch04")));

        // A file of the library pushed on its own is that loop too.
        QVERIFY(
            cli({QStringLiteral("push"), m_work.filePath(QStringLiteral("ready.wav")), QStringLiteral("5")})
                .iExit
            == 0);
        const Run sync = cli({QStringLiteral("sync"), QStringLiteral("--dry-run"), QStringLiteral("--json")});
        QVERIFY2(sync.iExit == 0, qPrintable(sync.strErr));
        QMap<int, QString> reasons;
        for (const QJsonValue& loop : json(sync).value("loops").toArray())
            reasons.insert(loop.toObject().value("slot").toInt(), loop.toObject().value("reason").toString());
        const QMap<int, QString> expected {
            {1, QStringLiteral("same")}, {2, QStringLiteral("same")}, {5, QStringLiteral("same")}};
        QCOMPARE(reasons, expected);
    }

    // The plan weighs the room as every write does (the memory's free figure in whole megabytes):
    // a list it says fits is never refused at its first slot, and one it says does not fit
    // writes nothing.
    void roomIsWeighedAsTheWritesWeighIt()
    {
        makeLibrary();
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim,
                     {QStringLiteral("--internal-kib"), QStringLiteral("900"), QStringLiteral("--no-card")}),
            qPrintable(sim.errors()));
        const Run dry = cli({QStringLiteral("copy-list"), QStringLiteral("Gig"), QStringLiteral("--dry-run"),
            QStringLiteral("--json")});
        QVERIFY2(dry.iExit == 0, qPrintable(dry.strErr));
        QVERIFY(!json(dry).value("fits").toBool());
        const Run copy = cli({QStringLiteral("copy-list"), QStringLiteral("Gig")});
        QCOMPARE(copy.iExit, 1);
        QVERIFY2(copy.strErr.contains(QStringLiteral("does not fit")), qPrintable(copy.strErr));
        QVERIFY2(!copy.strOut.contains(QStringLiteral("not reached")), qPrintable(copy.strOut));
        QCOMPARE(QDir(sim.internalFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // A copy cut short by an unplugged pedal names the slots it did not reach among those it had
    // work for, not the list's empty slots.
    void unreachedSlotsAreThoseWithWork()
    {
        makeLibrary();
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim, {QStringLiteral("--no-card")}), qPrintable(sim.errors()));
        QCOMPARE(sim.command(QStringLiteral("at Patch01/PhraseA/phrase.wav 1 unplug")), QStringLiteral("ok"));
        const Run copy = cli({QStringLiteral("copy-list"), QStringLiteral("Gig"), QStringLiteral("--json")});
        QCOMPARE(copy.iExit, 4);
        QCOMPARE(json(copy).value("format").toInt(), 1);
        QList<int> reported;
        for (const QJsonValue& slot : json(copy).value("slots").toArray())
            reported << slot.toObject().value("slot").toInt();
        QVERIFY2(!reported.isEmpty() && reported.last() <= 4, qPrintable(copy.strOut));
    }

    // The card taken out during a copy onto it: said in those words, with the slots written and
    // those left unchanged, never as the pedal not answering and never with the pedal's paths.
    void cardTakenOutDuringTheCopy()
    {
        makeLibrary();
        PedalSim sim;
        QVERIFY2(m_driver.startPedal(sim), qPrintable(sim.errors()));
        QCOMPARE(
            sim.command(QStringLiteral("at Patch02/PhraseA/phrase.wav 1 card off")), QStringLiteral("ok"));
        const Run copy = cli({QStringLiteral("copy-list"), QStringLiteral("Gig"), QStringLiteral("--memory"),
            QStringLiteral("external")});
        QCOMPARE(copy.iExit, 5);
        QVERIFY2(copy.strErr.contains(QStringLiteral("The memory card was taken out during the copy. Slots "
                                                     "written: 1.")),
            qPrintable(copy.strErr));
        QVERIFY2(copy.strErr.contains(QStringLiteral("The slots from 3 on are unchanged.")),
            qPrintable(copy.strErr));
        QVERIFY2(!copy.strErr.contains(QStringLiteral("does not answer"))
                && !copy.strErr.contains(QStringLiteral("/mnt/"))
                && !copy.strOut.contains(QStringLiteral("/mnt/")),
            qPrintable(copy.strOut + copy.strErr));
    }
};

LOOPDESK_TEST_MAIN(TestCliLists)
#include "tst_cli_lists.moc"
