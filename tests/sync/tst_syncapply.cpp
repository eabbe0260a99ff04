// Applying the user's synchronization choices against the simulated pedal and a real library file.
#include "audio/pedalwav.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "sync/syncapply.h"

#include "support/pedalsim.h"
#include "support/smalldisk.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

using testfiles::contents;
using testfiles::pedalWav;
using testfiles::put;

namespace {
// Lists only the files directly in the folder, hidden ones included, sorted by name, so a test can
// compare the library's exact contents.
QStringList filesIn(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

// One database is opened for the whole case and shared by every test function. Each test gets a
// fresh library folder and an emptied loops table from init, starts its own simulated pedal, and
// has the facade, the pedal and the folder dropped again in cleanup.
class TestSyncApply : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalSim> m_pSim;
    JDatabaseManager* m_pDb = nullptr; // parented to the test
    // Recreated in init so that every test starts from an empty library folder under the private
    // HOME.
    std::unique_ptr<QTemporaryDir> m_pLibrary;
    // Filled by ConnectToPort and loadInternalLoops; pedalLoop looks slots up in it.
    stDeviceData m_listing;

    // Every call goes through CreateInstance; cleanup calls DestroyInstance after each test.
    JDeviceInterface& facade() { return *JDeviceInterface::CreateInstance(); }
    QString library() const { return m_pLibrary->path(); }
    QString pedalSlot(int iSlot) const
    {
        // The slot number is zero-padded to two digits, so slot 1 gives ".../Patch01" and slot 12
        // gives ".../Patch12".
        return m_pSim->internalFolder() + QStringLiteral("/Patch%1").arg(iSlot, 2, 10, QLatin1Char('0'));
    }

    // The pedal with three seeded loops, connected and read as the dialog reads it.
    void startPedal()
    {
        m_pSim = std::make_unique<PedalSim>();
        // Three seeded internal loops and no card; if the start fails, the simulator's errors are
        // printed.
        QVERIFY2(m_pSim->start(
                     {QStringLiteral("--seed-internal"), QStringLiteral("3"), QStringLiteral("--no-card")}),
            qPrintable(m_pSim->errors()));
        QVERIFY(facade().ConnectToPort(m_pSim->devicePath(), &m_listing) != nullptr);
        // Marks the listing as the internal memory before its loops are read into it.
        m_listing.bInternal = true;
        QString error;
        QVERIFY2(facade().loadInternalLoops(&m_listing, nullptr, &error), qPrintable(error));
        QCOMPARE(m_listing.listLoops.size(), 3);
    }

    stLoop pedalLoop(int iSlot) const
    {
        for (const stLoop& loop : m_listing.listLoops) {
            if (loop.iLoopNumber == iSlot)
                return loop;
        }
        // An unlisted slot yields a default stLoop.
        return {};
    }

    syncapply::stRequest request(const QList<syncapply::stChoice>& choices) const
    {
        syncapply::stRequest request;
        request.choices = choices;
        request.strLibraryFolder = library();
        // Resolves to a "snapshots" folder beside the library's temporary folder, not inside it.
        request.strSnapshotRoot = m_pLibrary->path() + QStringLiteral("/../snapshots");
        request.pLibrary = m_pDb;
        return request;
    }

    // Only the loop is set; each test then sets the flags for the action it wants.
    static syncapply::stChoice choice(const stLoop& loop)
    {
        syncapply::stChoice choice;
        choice.loop = loop;
        return choice;
    }

    // A library row of the loop's origin under another patch identifier, its audio in `strFile`.
    int addLibraryRow(const stLoop& pedal, const QString& strName, const QString& strFile)
    {
        QSqlQuery query(m_pDb->database());
        // The fixed values here, such as 'Fade', isReversed 'true' and bpMinute 100, are what
        // replaceOnTarvo later expects the pedal's row to take over.
        query.prepare(QStringLiteral(
            "INSERT INTO loops (isvalid, inlibrary, Name, Length, Rating, StopMode, RhythmType, bpMeasure, "
            "bpMinute, isReversed, isLoop, settingsVersion, audioVersion, guidoriginal, guidpatch, filepath) "
            "VALUES ('false', 'true', ?, '00:01.000', 4, 'Fade', 'Off', 3, 100, 'true', 'false', 2, 1, ?, ?, "
            "?)"));
        // The origin is the pedal loop's own, but the patch identifier is a fresh UUID, so the row
        // is the same loop under a different version.
        for (const QVariant& value : QVariantList {
                 strName, pedal.strOriginalGuid, QUuid::createUuid().toString(QUuid::WithoutBraces), strFile})
            query.addBindValue(value);
        // -1 on failure; callers check for an id above 0.
        if (!query.exec())
            return -1;
        return query.lastInsertId().toInt();
    }

    QSqlRecord row(const QString& strWhere, const QVariant& value)
    {
        QSqlQuery query(m_pDb->database());
        // strWhere is appended as it stands and must hold exactly one placeholder for value.
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE ") + strWhere);
        query.addBindValue(value);
        // An empty record when the query fails or nothing matches.
        if (!query.exec() || !query.next())
            return {};
        return query.record();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points strTempDirPath at the private temporary folder before the database opens or any
        // apply run starts.
        strTempDirPath = paths::privateTempFolder();
        m_pDb = new JDatabaseManager(this);
        // The database file lives under the isolated HOME.
        QVERIFY(m_pDb->openDatabase(testenv::home() + QStringLiteral("/apply.sqlite")));
    }
    void cleanupTestCase()
    {
        // Only closed and forgotten here; the object itself belongs to the test as its parent.
        m_pDb->closeDatabase();
        m_pDb = nullptr;
    }
    void init()
    {
        m_pLibrary = std::make_unique<QTemporaryDir>(testenv::home() + QStringLiteral("/library-XXXXXX"));
        // Emptied so that rows left by earlier tests cannot match row() or clash with the names
        // and identifiers used here.
        QVERIFY(m_pDb->exec(JSqlStatement(QStringLiteral("DELETE FROM loops"))));
    }
    void cleanup()
    {
        // The facade goes first, then the simulated pedal, then the library folder.
        JDeviceInterface::DestroyInstance();
        m_pSim.reset();
        m_pLibrary.reset();
    }

    void libraryFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        // Traced cases: "Loop05" taken gives "Loop06"; "7" taken gives "08" with two digits; an
        // empty name gives "01". Characters such as '|', '?', '/' and ':' are dropped while dots
        // stay.
        QTest::newRow("free") << "Loop" << none << none << "Loop";
        QTest::newRow("taken") << "Loop" << QStringList {"Loop.wav"} << none << "Loop01";
        QTest::newRow("numbered") << "Loop05" << QStringList {"Loop05.wav"} << none << "Loop06";
        QTest::newRow("two digits") << "Take10" << QStringList {"Take10.wav"} << none << "Take11";
        QTest::newRow("only digits") << "7" << QStringList {"7.wav"} << none << "08";
        QTest::newRow("empty") << "" << none << none << "01";
        QTest::newRow("next free") << "Loop" << QStringList {"Loop.wav", "Loop01.wav"} << none << "Loop02";
        QTest::newRow("cleaned") << "My|Loop?" << none << none << "MyLoop";
        QTest::newRow("no path") << "../a/b:c" << none << none << "..abc";
        // A name already handed out in this run counts as taken even though no file of it exists
        // yet.
        QTest::newRow("written this run") << "Loop" << none << QStringList {"Loop"} << "Loop01";
    }
    void libraryFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        QFETCH(QStringList, written);
        QFETCH(QString, expected);
        // Each listed file is created with a one-byte placeholder, so only its name matters.
        for (const QString& file : std::as_const(files))
            put(library() + QLatin1Char('/') + file, "x");
        QCOMPARE(syncapply::libraryFileName(name, library(), written), expected);
    }

    // A loop without identifiers gets them in the library and, through its description, on the
    // pedal; its file's name loses what a file name cannot carry, the loop keeps its name.
    void addToLibraryGivesTheSlotItsIdentifier()
    {
        startPedal();
        syncapply::stChoice add = choice(pedalLoop(1));
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The same new UUID serves as both patch and origin identifier.
        add.loop.strPatchGuid = add.loop.strOriginalGuid = guid;
        // A name with characters a file name cannot carry, to tell the file's name from the
        // loop's.
        add.loop.strName = QStringLiteral("My|Loop?");
        add.bNewGuid = true;
        add.bAddToLibrary = true;
        QList<int> percents;
        // The progress callback records every percentage; the run must end on 100.
        const syncapply::stResult result = syncapply::apply(
            facade(), request({add}), [&](int iPercent, const QString&) { percents << iPercent; }, nullptr);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        QCOMPARE(result.done.size(), 1);
        QCOMPARE(percents.last(), 100);
        QCOMPARE(filesIn(library()), QStringList {QStringLiteral("MyLoop.wav")});
        // The library file is byte for byte the slot's audio.
        QCOMPARE(contents(library() + QStringLiteral("/MyLoop.wav")),
            contents(pedalSlot(1) + QStringLiteral("/PhraseA/phrase.wav")));
        const QString patch = QString::fromUtf8(contents(pedalSlot(1) + QStringLiteral("/patch.xml")));
        QVERIFY2(patch.contains(QStringLiteral("<ID>%1</ID>").arg(guid)), qPrintable(patch));
        QVERIFY(patch.contains(QStringLiteral("<OriginID>%1</OriginID>").arg(guid)));
        // The loop keeps its name, on the pedal and in the library; only its file lost what a file
        // name cannot carry.
        QVERIFY(patch.contains(QStringLiteral("<PatchName>%1</PatchName>").arg(pedalLoop(1).strName)));
        // The result keeps the loop's full name even though its file was cleaned to "MyLoop.wav".
        QCOMPARE(result.addedInternal.first().strName, QStringLiteral("My|Loop?"));
        // The facade's listing follows the pedal; the pedal's file stays the pedal's.
        stDeviceData cached;
        QVERIFY(facade().cachedListing(true, cached));
        // After the run, the facade's cached internal listing carries the new identifier while
        // still pointing at the pedal's own file.
        QCOMPARE(cached.listLoops.first().strPatchGuid, guid);
        QVERIFY(cached.listLoops.first().strFilePath.endsWith(QStringLiteral("Patch01/PhraseA/phrase.wav")));

        QCOMPARE(result.addedInternal.size(), 1);
        QString error;
        // Storing the loops in the database is a separate call on the result of apply.
        QVERIFY2(syncapply::addLoopsToLibrary(*m_pDb, result.addedInternal, &error), qPrintable(error));
        const QSqlRecord added = row(QStringLiteral("guidpatch=?"), guid);
        QCOMPARE(added.value("Name").toString(), QStringLiteral("My|Loop?"));
        QCOMPARE(added.value("inlibrary").toString(), QStringLiteral("true"));
        QCOMPARE(added.value("guidoriginal").toString(), guid);
        QCOMPARE(added.value("filepath").toString(), library() + QStringLiteral("/MyLoop.wav"));
        // Lengths are stored as minutes:seconds.milliseconds; the seeded audio lasts half a
        // second.
        QCOMPARE(added.value("Length").toString(), QStringLiteral("00:00.500"));
    }

    // The identifiers reach the pedal only through the description read in this run: one that
    // cannot be read now, or is not accepted, is left as it is, and the loop is not added either
    // (a library loop whose identifiers the pedal lacks would come back as new).
    void descriptionNotReadNowIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("patch"); // empty: the seeded one
        QTest::addColumn<QString>("why");
        // A simulator fault aimed at the slot's patch.xml, so the description cannot be read
        // whole.
        QTest::newRow("read refused") << QStringLiteral("at Patch01/patch.xml 1 fail 10") << QByteArray()
                                      << "the pedal did not give it whole";
        // A description declaring a document type with an entity, which is to be refused rather
        // than expanded.
        QTest::newRow("entities") << QString()
                                  << QByteArray("<!DOCTYPE a [<!ENTITY x \"x\">]><TarvoPatch><PatchName>&x;"
                                                "</PatchName></TarvoPatch>")
                                  << "declares a document type";
    }
    void descriptionNotReadNowIsLeftAsItIs()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, patch);
        QFETCH(QString, why);
        startPedal();
        syncapply::stChoice add = choice(pedalLoop(1));
        add.loop.strPatchGuid = add.loop.strOriginalGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        add.bNewGuid = true;
        add.bAddToLibrary = true;
        if (!patch.isEmpty())
            put(pedalSlot(1) + QStringLiteral("/patch.xml"), patch);
        // Taken after any replacement, so the check below proves the run left the file untouched.
        const QByteArray before = contents(pedalSlot(1) + QStringLiteral("/patch.xml"));
        // Armed only after startPedal has read the listing, so only the apply run meets the fault.
        if (!fault.isEmpty())
            QCOMPARE(m_pSim->command(fault), QStringLiteral("ok"));
        // No progress callback and no cancel token.
        const syncapply::stResult result = syncapply::apply(facade(), request({add}), {}, nullptr);
        QCOMPARE(result.failures.size(), 1);
        QVERIFY2(result.failures.first().contains(
                     QStringLiteral("left as it is: its description could not be read"))
                && result.failures.first().contains(why),
            qPrintable(result.failures.first()));
        // The pedal's description is byte-identical, nothing is returned for adding, and the
        // library folder stays empty.
        QCOMPARE(contents(pedalSlot(1) + QStringLiteral("/patch.xml")), before);
        QVERIFY(result.addedInternal.isEmpty());
        QCOMPARE(filesIn(library()), QStringList());
    }

    // One loop in both memories (the same identifiers) is one library row; a slot whose audio
    // header lies about its data size is added with the length of the audio that arrived.
    void addedOnceWithTheLengthOfItsAudio()
    {
        m_pSim = std::make_unique<PedalSim>();
        // Two internal loops and one card loop, which is then overwritten with internal slot 1.
        QVERIFY2(m_pSim->start({QStringLiteral("--seed-internal"), QStringLiteral("2"),
                     QStringLiteral("--seed-card"), QStringLiteral("1")}),
            qPrintable(m_pSim->errors()));
        // The card's slot 1 holds the very loop of internal slot 1.
        for (const QString& file : {QStringLiteral("patch.xml"), QStringLiteral("PhraseA/phrase.xml"),
                 QStringLiteral("PhraseA/phrase.wav")})
            put(m_pSim->cardFolder() + QStringLiteral("/Patch01/") + file,
                contents(pedalSlot(1) + QLatin1Char('/') + file));
        // Internal slot 2's header says its data chunk is empty.
        QByteArray wav = contents(pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav"));
        // In the 44-byte header the data chunk size sits at bytes 40 to 43; zeroing them makes the
        // header announce no audio while the audio stays.
        wav.replace(40, 4, QByteArray(4, '\0'));
        put(pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav"), wav);

        QVERIFY(facade().ConnectToPort(m_pSim->devicePath(), &m_listing) != nullptr);
        m_listing.bInternal = true;
        // Copied before the internal loops are read, then marked as the card, so each memory loads
        // into its own listing.
        stDeviceData card = m_listing;
        card.bInternal = false;
        QString error;
        QVERIFY2(facade().loadInternalLoops(&m_listing, nullptr, &error), qPrintable(error));
        QVERIFY2(facade().loadExternalLoops(&card, nullptr, &error), qPrintable(error));
        QList<syncapply::stChoice> choices;
        // Internal loops are added first, then the card's, so the card's copy is the one that
        // arrives second.
        for (const stDeviceData* memory : {&m_listing, &card}) {
            for (const stLoop& loop : memory->listLoops) {
                syncapply::stChoice add = choice(loop);
                add.bInternal = memory->bInternal;
                add.bAddToLibrary = true;
                choices << add;
            }
        }
        // 2 internal plus 1 card loop.
        QCOMPARE(choices.size(), 3);
        // The first choice (internal slot 1) and the last (card slot 1) share their patch
        // identifier.
        QCOMPARE(choices.first().loop.strPatchGuid, choices.last().loop.strPatchGuid);
        const syncapply::stResult result = syncapply::apply(facade(), request(choices), {}, nullptr);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        // Three choices give only two additions; the duplicate from the card is reported in done
        // instead.
        QCOMPARE(result.addedInternal.size() + result.addedExternal.size(), 2);
        QVERIFY2(
            result.done.last().contains(QStringLiteral("already added to the library from the other memory")),
            qPrintable(result.done.join('\n')));
        QCOMPARE(filesIn(library()).size(), 2);
        // The second internal addition is slot 2, the one with the zeroed header.
        QCOMPARE(result.addedInternal.at(1).iLoopNumber, 2);
        // The length comes from the audio actually received, half a second, not from the zero in
        // the header.
        QVERIFY2(std::abs(result.addedInternal.at(1).fLength - 0.5F) < 0.001F,
            qPrintable(QString::number(result.addedInternal.at(1).fLength)));
    }

    // Loops added into a library folder on a disk that fills up: the disk is named, never the
    // pedal. Needs a small disk of its own (a tmpfs mount).
    void fullDiskIsNamed()
    {
        // A one-megabyte tmpfs; without root the test is skipped.
        LOOPDESK_SMALL_DISK(disk, "1m");
        m_pSim = std::make_unique<PedalSim>();
        // Four loops of two seconds each, so that adding them all fills the small disk.
        QVERIFY2(m_pSim->start({QStringLiteral("--seed-internal"), QStringLiteral("4"),
                     QStringLiteral("--seed-seconds"), QStringLiteral("2"), QStringLiteral("--no-card")}),
            qPrintable(m_pSim->errors()));
        QVERIFY(facade().ConnectToPort(m_pSim->devicePath(), &m_listing) != nullptr);
        m_listing.bInternal = true;
        QString error;
        QVERIFY2(facade().loadInternalLoops(&m_listing, nullptr, &error), qPrintable(error));
        QList<syncapply::stChoice> choices;
        for (const stLoop& loop : std::as_const(m_listing.listLoops)) {
            syncapply::stChoice add = choice(loop);
            add.bAddToLibrary = true;
            choices << add;
        }
        syncapply::stRequest full = request(choices);
        // The library folder is placed on the small disk; the snapshot root stays in the private
        // HOME.
        full.strLibraryFolder = disk.filePath(QStringLiteral("Library"));
        const syncapply::stResult result = syncapply::apply(facade(), full, {}, nullptr);
        QVERIFY(!result.failures.isEmpty());
        // The last failure names the full disk and does not blame reading from the pedal.
        QVERIFY2(result.failures.last().contains(QStringLiteral("is full"))
                && !result.failures.last().contains(QStringLiteral("from the pedal")),
            qPrintable(result.failures.join('\n')));
        // A full disk must not be taken for the pedal going away.
        QVERIFY(!result.bPedalGone);
    }

    void twoLoopsNamedAlikeGetTwoFiles()
    {
        startPedal();
        // A foreign file already holds the plain name.
        put(library() + QStringLiteral("/Loop.wav"), "somebody else's");
        QList<syncapply::stChoice> choices;
        for (int slot : {1, 2}) {
            syncapply::stChoice add = choice(pedalLoop(slot));
            // Both slots get the same name, so the second can only avoid a clash through the names
            // written this run.
            add.loop.strName = QStringLiteral("Loop");
            add.bAddToLibrary = true;
            choices << add;
        }
        const syncapply::stResult result = syncapply::apply(facade(), request(choices), {}, nullptr);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        // "Loop.wav" is taken, so the first goes to "Loop01.wav" and the second, though no such
        // file existed when the run began, to "Loop02.wav".
        QCOMPARE(filesIn(library()), (QStringList {"Loop.wav", "Loop01.wav", "Loop02.wav"}));
        QCOMPARE(contents(library() + QStringLiteral("/Loop.wav")), QByteArray("somebody else's"));
        QCOMPARE(contents(library() + QStringLiteral("/Loop01.wav")),
            contents(pedalSlot(1) + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(contents(library() + QStringLiteral("/Loop02.wav")),
            contents(pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav")));
        // Only the file name differs; the loop keeps the name "Loop".
        QCOMPARE(result.addedInternal.at(1).strName, QStringLiteral("Loop"));
        QCOMPARE(result.addedInternal.at(1).strFilePath, library() + QStringLiteral("/Loop02.wav"));
    }

    // The library's loop goes to the pedal through the safe slot write; the pedal's row takes the
    // library's values but keeps its own file and length. A write that cannot be verified is
    // rolled back and leaves the row as it was.
    void replaceOnTarvo_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("mono");
        QTest::newRow("written") << QString() << false;
        // The library audio is mono at 22050 Hz and has to be converted before it goes to the
        // pedal.
        QTest::newRow("converted to the pedal's format first") << QString() << true;
        // A simulator fault armed so that the slot write cannot be verified.
        QTest::newRow("rolled back") << QStringLiteral("corrupt 2") << false;
    }
    void replaceOnTarvo()
    {
        QFETCH(QString, fault);
        QFETCH(bool, mono);
        startPedal();
        const stLoop pedal = pedalLoop(2);
        const QString file = library() + QStringLiteral("/Library take.wav");
        // Both variants last half a second: 22050 frames at 44100 Hz, or 11025 frames at 22050 Hz.
        put(file, mono ? pedalWav(11025, 'L', 1, 22050) : pedalWav(22050, 'L'));
        QVERIFY(addLibraryRow(pedal, QStringLiteral("Library take"), file) > 0);
        QSqlQuery device(m_pDb->database());
        // The device's row for internal slot 2, holding the pedal's file, identifiers and a
        // half-second length.
        device.prepare(QStringLiteral("INSERT INTO loops (isvalid, inlibrary, deviceid, devicename, "
                                      "storagepath, \"Loop #\", Name, Length, "
                                      "filepath, guidpatch, guidoriginal) VALUES ('true', 'false', ?, 'Tarvo "
                                      "Kiro ZR', 'internal', 2, ?, "
                                      "'00:00.500', ?, ?, ?)"));
        for (const QVariant& value : QVariantList {m_pSim->devicePath(), pedal.strName, pedal.strFilePath,
                 pedal.strPatchGuid, pedal.strOriginalGuid})
            device.addBindValue(value);
        QVERIFY(device.exec());
        // Kept to prove the rollback restored the slot's audio.
        const QByteArray before = contents(pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav"));
        if (!fault.isEmpty())
            QCOMPARE(m_pSim->command(fault), QStringLiteral("ok"));

        syncapply::stChoice replace = choice(pedal);
        replace.bReplaceOnTarvo = true;
        const syncapply::stResult result = syncapply::apply(facade(), request({replace}), {}, nullptr);
        // The non-null deviceid tells the pedal's row apart from the library's row of the same
        // loop.
        const QSqlRecord pedalRow = row(QStringLiteral("deviceid IS NOT NULL AND \"Loop #\"=?"), 2);
        // In every case the pedal's row keeps its own file and length.
        QCOMPARE(pedalRow.value("filepath").toString(), pedal.strFilePath);
        QCOMPARE(pedalRow.value("Length").toString(), QStringLiteral("00:00.500"));
        // A successful write must record a snapshot id; a failed one may not.
        QVERIFY(!result.strSnapshotId.isEmpty() || !fault.isEmpty());
        if (fault.isEmpty()) {
            QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
            const QString sent = pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav");
            // The slot's audio must end up in the pedal's own format, even when the library file
            // was mono.
            QVERIFY(pedalwav::isCanonicalPedalWav(sent, 2));
            // Only stereo input is already in the pedal's format and can match byte for byte; mono
            // input is converted.
            if (!mono)
                QCOMPARE(contents(sent), contents(file));
            QVERIFY(contents(pedalSlot(2) + QStringLiteral("/patch.xml")).contains("Library take"));
            // The row takes over the library row's values, including its patch identifier, which
            // differs from the pedal's old one.
            QCOMPARE(pedalRow.value("Name").toString(), QStringLiteral("Library take"));
            QCOMPARE(pedalRow.value("StopMode").toString(), QStringLiteral("Fade"));
            QCOMPARE(pedalRow.value("isReversed").toString(), QStringLiteral("true"));
            QCOMPARE(pedalRow.value("bpMinute").toInt(), 100);
            QVERIFY(pedalRow.value("guidpatch").toString() != pedal.strPatchGuid);
        } else {
            QCOMPARE(result.failures.size(), 1);
            // The failure starts with the slot number and its quoted name.
            QVERIFY2(result.failures.first().startsWith(QStringLiteral("slot 2 '")),
                qPrintable(result.failures.first()));
            QCOMPARE(contents(pedalSlot(2) + QStringLiteral("/PhraseA/phrase.wav")), before);
            QCOMPARE(pedalRow.value("Name").toString(), pedal.strName);
            QCOMPARE(pedalRow.value("guidpatch").toString(), pedal.strPatchGuid);
        }
    }

    // The pedal's loop replaces the library's file and row only once it is here whole; a download
    // that fails leaves both as they were and is named.
    void replaceInLibrary_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("replaced") << QString();
        QTest::newRow("read refused") << QStringLiteral("fail 12");
        QTest::newRow("file shorter than announced") << QStringLiteral("inflate 100");
    }
    void replaceInLibrary()
    {
        QFETCH(QString, fault);
        startPedal();
        const stLoop pedal = pedalLoop(1);
        const QString file = library() + QLatin1Char('/') + pedal.strName + QStringLiteral(".wav");
        // Old library audio whose bytes differ from the pedal's, so a replacement would show.
        const QByteArray old = pedalWav(1000, 'o');
        put(file, old);
        // A library row with the pedal loop's origin and a patch identifier of its own.
        const int id = addLibraryRow(pedal, pedal.strName, file);
        QVERIFY(id > 0);
        const QSqlRecord before = row(QStringLiteral("id=?"), id);
        if (!fault.isEmpty())
            QCOMPARE(m_pSim->command(fault), QStringLiteral("ok"));

        syncapply::stChoice replace = choice(pedal);
        replace.bReplaceInLibrary = true;
        const syncapply::stResult result = syncapply::apply(facade(), request({replace}), {}, nullptr);
        const QSqlRecord after = row(QStringLiteral("id=?"), id);
        // In every case exactly one file remains: no partial or temporary file is left beside it.
        QCOMPARE(filesIn(library()), QStringList {QFileInfo(file).fileName()});
        if (fault.isEmpty()) {
            QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
            QCOMPARE(contents(file), contents(pedalSlot(1) + QStringLiteral("/PhraseA/phrase.wav")));
            // The row takes the pedal's patch identifier, length and settings, and keeps its file
            // path.
            QCOMPARE(after.value("guidpatch").toString(), pedal.strPatchGuid);
            QCOMPARE(after.value("Length").toString(), QStringLiteral("00:00.500"));
            QCOMPARE(after.value("filepath").toString(), file);
            QCOMPARE(after.value("StopMode").toString(), pedal.strStopMode);
        } else {
            QCOMPARE(result.failures.size(), 1);
            QVERIFY2(result.failures.first().startsWith(QStringLiteral("slot 1 '")),
                qPrintable(result.failures.first()));
            QCOMPARE(contents(file), old);
            // On failure the whole row is unchanged and nothing is reported as done.
            QCOMPARE(after, before);
            QVERIFY(result.done.isEmpty());
        }
    }

    // Unplugged while the second of three loops is being added, on a worker thread with its own
    // connection: the first loop is whole in the library, the run says why it stopped and ends.
    void pedalUnpluggedWhileApplying()
    {
        startPedal();
        QList<syncapply::stChoice> choices;
        for (int slot : {1, 2, 3}) {
            syncapply::stChoice add = choice(pedalLoop(slot));
            add.bAddToLibrary = true;
            choices << add;
        }
        const syncapply::stRequest req = request(choices);
        // Handshake between threads: the worker releases reached when the step for the second loop
        // is reported, then waits on proceed while the main thread unplugs the pedal.
        QSemaphore reached;
        QSemaphore proceed;
        syncapply::stResult result;
        bool bStored = false;
        JDeviceInterface& pedal = facade();
        const QString second = pedalLoop(2).strName;
        bool bStopped = false;
        // The lambda captures locals by reference; they outlive the thread because the main thread
        // waits for it before reading them.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            result = syncapply::apply(
                pedal, req,
                [&](int, const QString& strStep) {
                    // bStopped makes only the first step that names the second loop pause the run.
                    if (!bStopped && strStep.contains(second)) {
                        bStopped = true;
                        reached.release();
                        proceed.tryAcquire(1, 60000);
                    }
                },
                nullptr);
            // The database is written from the worker thread, so that thread's own connection is
            // released before it ends.
            bStored = syncapply::addLoopsToLibrary(*m_pDb, result.addedInternal, nullptr);
            m_pDb->releaseThreadConnection();
        }));
        worker->start();
        // The unplug is sent only once the worker has reached the second loop.
        QVERIFY(reached.tryAcquire(1, 60000));
        QCOMPARE(m_pSim->command(QStringLiteral("unplug")), QStringLiteral("ok"));
        proceed.release();
        QVERIFY(worker->wait(60000));

        // Read only after wait, so the worker has finished writing result.
        QVERIFY(result.bPedalGone);
        QVERIFY(!result.failures.isEmpty());
        QVERIFY2(result.failures.join('\n').contains(QStringLiteral("went away")),
            qPrintable(result.failures.join('\n')));
        // Only the first loop was added; the second left no file and no row behind.
        QCOMPARE(result.addedInternal.size(), 1);
        QVERIFY(bStored);
        const QString firstFile
            = library() + QLatin1Char('/') + pedalLoop(1).strName + QStringLiteral(".wav");
        QCOMPARE(filesIn(library()), QStringList {QFileInfo(firstFile).fileName()});
        QCOMPARE(contents(firstFile), contents(pedalSlot(1) + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(row(QStringLiteral("filepath=?"), firstFile).value("inlibrary").toString(),
            QStringLiteral("true"));
    }

    void cancelStopsBetweenRows()
    {
        startPedal();
        QList<syncapply::stChoice> choices;
        for (int slot : {1, 2}) {
            syncapply::stChoice add = choice(pedalLoop(slot));
            add.bAddToLibrary = true;
            choices << add;
        }
        // Cancelled from inside the progress callback.
        const JCancelToken cancel;
        const syncapply::stResult result = syncapply::apply(
            facade(), request(choices),
            [&](int, const QString& strStep) {
                // Cancel is requested on the first reported step with text, while the first loop
                // is being added.
                if (!strStep.isEmpty())
                    cancel.requestCancel();
            },
            &cancel);
        QVERIFY(result.bCancelled);
        // The loop in progress still completes and its file is written; the second never starts.
        QCOMPARE(result.addedInternal.size(), 1);
        QCOMPARE(filesIn(library()).size(), 1);
    }
};

// Isolates the environment, creates a QCoreApplication and runs this test object.
LOOPDESK_TEST_MAIN(TestSyncApply)
#include "tst_syncapply.moc"
