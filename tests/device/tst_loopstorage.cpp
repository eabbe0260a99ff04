/*
 * Tests the loop storage of the device facade against a simulated pedal: scanning the internal and
 * card memories, saving and rewriting slots, deleting them, and copying remote files. Each test
 * starts a fresh PedalSim, creates its internal and card folders, and connects the facade to it
 * with m_data before anything else runs. Slot folders are written straight into the simulator's
 * folders with slotFolder, so what a scan reads back can be compared with what was put there.
 * Fault commands sent to the simulator cover lost answers, damaged files, hostile names and
 * unplugging.
 */
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/loopxml.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using testfiles::contents;
using testfiles::pedalWav;
using testfiles::put;

namespace {
// Written as each test loop's patch GUID; a scan is expected to return the same value as the
// phrase GUID.
const QString kGuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// Builds a loop with fixed option values so that a read-back can be compared field by field; only
// the slot number and name vary.
stLoop namedLoop(int iSlot, const QString& name)
{
    stLoop loop;
    loop.iLoopNumber = iSlot;
    loop.strName = name;
    loop.strPatchGuid = kGuid;
    loop.strOriginalGuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    loop.strRhythmType = QStringLiteral("7-Cowbell");
    loop.strStopMode = QStringLiteral("Finish");
    loop.iRating = 4;
    loop.sBeatsPerMinute = 96;
    loop.sBeatsPerMeasure = 3;
    loop.bIsLoop = true;
    return loop;
}

// A slot folder as the pedal keeps it.
void slotFolder(const QString& memory, const QString& folder, const stLoop& loop, quint32 iFrames = 44100)
{
    // Writes patch.xml, PhraseA/phrase.xml and PhraseA/phrase.wav; iFrames sets the audio length,
    // and the default of 44100 frames is what remoteFilesAndFolders expects to read back.
    const QString base = memory + QLatin1Char('/') + folder;
    put(base + QStringLiteral("/patch.xml"), loopxml::patchDocument(QStringLiteral("Tarvo Kiro ZR"), loop));
    put(base + QStringLiteral("/PhraseA/phrase.xml"), loopxml::phraseDocument(loop));
    put(base + QStringLiteral("/PhraseA/phrase.wav"), pedalWav(iFrames));
}
} // namespace

// The loop side of the facade against the simulated pedal.
class TestLoopStorage : public QObject {
    Q_OBJECT

    std::unique_ptr<PedalSim> m_sim;
    // Passed to ConnectToPort in init and reset there, so each test starts from empty device data.
    stDeviceData m_data;

    // Called for each use. The connection made in init serves later calls, so the instance must
    // live until cleanup calls DestroyInstance.
    JDeviceInterface* facade() { return JDeviceInterface::CreateInstance(); }

private Q_SLOTS:
    // Local copies made by scans and saves are expected under this folder, for example
    // Internal/Loop_07 in saveRewriteAndDelete.
    void initTestCase() { strTempDirPath = paths::privateTempFolder(); }

    // The simulator must be started and its memory folders created before connecting. A test that
    // fails here stops before any facade call.
    void init()
    {
        m_sim = std::make_unique<PedalSim>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errors()));
        QDir().mkpath(m_sim->internalFolder());
        QDir().mkpath(m_sim->cardFolder());
        m_data = stDeviceData();
        QVERIFY(facade()->ConnectToPort(m_sim->devicePath(), &m_data) != nullptr);
    }

    // The facade goes first, while the simulated pedal it is connected to still exists.
    void cleanup()
    {
        JDeviceInterface::DestroyInstance();
        m_sim.reset();
    }

    // Folder names are chosen so that sorting by name gives a different order than creation order,
    // and slot 5 tests the fallbacks for a missing name and OriginID.
    void scanOrderNumbersAndFallbacks()
    {
        const QString memory = m_sim->internalFolder();
        slotFolder(memory, QStringLiteral("Patch07"), namedLoop(7, QStringLiteral("Seven")), 88200);
        slotFolder(memory, QStringLiteral("Loop_03"), namedLoop(3, QStringLiteral("Three")));
        slotFolder(memory, QStringLiteral("Patch12"), namedLoop(12, QStringLiteral("Twelve")));
        // Slot 5: empty name and no OriginID.
        put(memory + QStringLiteral("/Patch05/patch.xml"),
            "<TarvoPatch><PatchName></PatchName><ID>abc</ID><StopMode>FadeOut</StopMode></TarvoPatch>");
        put(memory + QStringLiteral("/Patch05/PhraseA/phrase.xml"),
            loopxml::phraseDocument(namedLoop(5, QString())));
        put(memory + QStringLiteral("/Patch05/PhraseA/phrase.wav"), pedalWav(100));

        // Static so that the capture-free callback can reach it; cleared because a static list
        // outlives the test. With four slots the expected reports fit i * 100 / 4 for i = 0 to 3.
        static QList<int> percents;
        percents.clear();
        QVERIFY(
            facade()->loadInternalLoops(&m_data, [](int percent, const char*) { percents.append(percent); }));
        // One report per slot, never going back.
        QCOMPARE(percents, (QList<int> {0, 25, 50, 75}));
        QStringList names;
        QList<int> slots;
        for (const stLoop& loop : std::as_const(m_data.listLoops)) {
            names << loop.strName;
            slots << loop.iLoopNumber;
        }
        // Sorted by folder name: "Loop_03" < "Patch05" < "Patch07" < "Patch12".
        QCOMPARE(slots, (QList<int> {3, 5, 7, 12}));
        // An empty PatchName falls back to "Loop_" plus the two-digit slot number, so slot 5 is
        // listed as "Loop_05".
        QCOMPARE(names, (QStringList {"Three", "Loop_05", "Seven", "Twelve"}));
        const stLoop& five = m_data.listLoops.at(1);
        // With no OriginID, both the original GUID and the patch GUID come from the ID element,
        // here "abc".
        QCOMPARE(five.strOriginalGuid, QStringLiteral("abc"));
        QCOMPARE(five.strPatchGuid, QStringLiteral("abc"));
        const stLoop& seven = m_data.listLoops.at(2);
        // The 88200 frames written for slot 7 must come out as a length of 2.0; the other slots
        // use the 44100-frame default.
        QCOMPARE(seven.fLength, 2.0F);
        QCOMPARE(seven.strFilePath, QStringLiteral("/mnt/nandfs/usr/audio/Patch07/PhraseA/phrase.wav"));
        QCOMPARE(seven.strRhythmType, QStringLiteral("7-Cowbell"));
        // namedLoop stores "Finish", but the scan must report the stop mode as "StopAtEndOfLoop".
        QCOMPARE(seven.strStopMode, QStringLiteral("StopAtEndOfLoop"));
        QCOMPARE(seven.iRating, 4);
        QCOMPARE(seven.sBeatsPerMinute, qint16(96));
        QCOMPARE(seven.strPhraseGuid, kGuid);
        QCOMPARE(m_data.iMemoryFreeInt, 2047); // figures refreshed with the scan

        // A successful internal scan leaves a cached internal listing of all four slots, while the
        // card listing stays unset because no external scan ran.
        stDeviceData listing;
        QVERIFY(facade()->cachedListing(true, listing));
        QCOMPARE(listing.listLoops.size(), 4);
        QVERIFY(!facade()->cachedListing(false, listing));
    }

    void hostileFolderNamesAreSkipped()
    {
        const QString memory = m_sim->internalFolder();
        slotFolder(memory, QStringLiteral("Patch01"), namedLoop(1, QStringLiteral("Good one")));
        // The name carries control characters; the expected listing keeps only "Ctl".
        put(memory + QStringLiteral("/Patch08/patch.xml"),
            "<TarvoPatch><PatchName>Ctl\x01\x1b</PatchName></TarvoPatch>");
        put(memory + QStringLiteral("/Patch08/PhraseA/phrase.xml"), "<TarvoPhrase/>");
        put(memory + QStringLiteral("/Patch08/PhraseA/phrase.wav"), pedalWav(10));
        // "Settings" is no slot folder and "patch10" differs only in case, so neither may appear
        // in the listing.
        slotFolder(memory, QStringLiteral("Settings"), namedLoop(9, QStringLiteral("Not a slot")));
        slotFolder(memory, QStringLiteral("patch10"), namedLoop(10, QStringLiteral("Wrong case")));
        slotFolder(memory, QStringLiteral("Loop_01"), namedLoop(1, QStringLiteral("Second slot 1")));
        // From here the simulator answers with made-up names; the scan must still succeed without
        // writing outside its own download folder.
        QCOMPARE(m_sim->command(QStringLiteral("hostile on")), QStringLiteral("ok"));

        // Snapshot of the temp folder, so the test can prove that the scan left nothing behind in
        // it.
        const QStringList before = QDir(strTempDirPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(facade()->loadInternalLoops(&m_data, nullptr));
        QStringList names;
        for (const stLoop& loop : std::as_const(m_data.listLoops))
            names << loop.strName;
        // "Loop_01" sorts before "Patch01" and takes slot 1; the second folder for it is skipped.
        QCOMPARE(names, (QStringList {"Second slot 1", "Ctl"}));
        // The scan's downloads went to a folder of its own, gone when it ended.
        QCOMPARE(QDir(strTempDirPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // Made-up names must not place a file in the system temp folder either.
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/escaped.txt")));
    }

    // Slot 3 of five filled slots is damaged in one way: it is still listed, with what could be
    // read, and marked, so that it never looks empty.
    void unreadableContentIsListedAndMarked_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // null: the file is removed
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mark");
        const QString desc = QStringLiteral("description unreadable");
        const QString audio = QStringLiteral("audio unreadable");
        // In a canonical 44-byte WAV header, bytes 40 to 43 hold the data chunk size; setting all
        // four to 0xFF claims 0xFFFFFFFF bytes of audio.
        QByteArray hugeSize = pedalWav(100);
        hugeSize.replace(40, 4, QByteArray(4, '\xFF'));
        // A damaged patch.xml loses the name, so slot 3 falls back to "Loop_03"; damage to
        // phrase.xml keeps "Three" from patch.xml.
        QTest::newRow("patch.xml truncated")
            << "patch.xml" << QByteArray("<TarvoPatch><PatchName>x</Patch") << "Loop_03" << desc;
        QTest::newRow("patch.xml missing") << "patch.xml" << QByteArray() << "Loop_03" << desc;
        // Valid XML behind 2 MiB of padding, so only its size makes the file unreadable.
        QTest::newRow("patch.xml oversized")
            << "patch.xml" << QByteArray(2 * 1024 * 1024, ' ').append("<TarvoPatch/>") << "Loop_03" << desc;
        QTest::newRow("phrase.xml truncated")
            << "PhraseA/phrase.xml" << QByteArray("<TarvoPhrase><BeatsPer") << "Three" << desc;
        QTest::newRow("phrase.xml missing") << "PhraseA/phrase.xml" << QByteArray() << "Three" << desc;
        QTest::newRow("phrase.wav missing") << "PhraseA/phrase.wav" << QByteArray() << "Three" << audio;
        QTest::newRow("phrase.wav empty") << "PhraseA/phrase.wav" << QByteArray("") << "Three" << audio;
        QTest::newRow("data size 0xFFFFFFFF") << "PhraseA/phrase.wav" << hugeSize << "Three" << audio;
    }
    void unreadableContentIsListedAndMarked()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, mark);
        const QStringList names {"One", "Two", "Three", "Four", "Five"};
        for (int i = 1; i <= 5; ++i)
            slotFolder(
                m_sim->internalFolder(), QStringLiteral("Patch0%1").arg(i), namedLoop(i, names.at(i - 1)));
        // Relative names from the data rows are joined to the slot 3 folder.
        const QString damaged = m_sim->internalFolder() + QStringLiteral("/Patch03/") + file;
        // A null QByteArray means removing the file, while the empty-but-not-null QByteArray("")
        // writes a zero-length file, so "missing" and "empty" stay distinct cases.
        if (content.isNull())
            QVERIFY(QFile::remove(damaged));
        else
            put(damaged, content);

        QString error;
        QVERIFY2(facade()->loadInternalLoops(&m_data, nullptr, &error), qPrintable(error));
        QCOMPARE(m_data.listLoops.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const stLoop& loop = m_data.listLoops.at(i);
            QCOMPARE(loop.iLoopNumber, i + 1);
            QCOMPARE(loop.strName, i == 2 ? name : names.at(i));
            QCOMPARE(loop.strUnreadable, i == 2 ? mark : QString());
        }
        // Damage to a description must not cost the length, which comes from the audio; only an
        // unreadable audio file leaves the length at zero.
        QCOMPARE(m_data.listLoops.at(2).fLength > 0.0F, mark != QStringLiteral("audio unreadable"));
    }

    // Answers that make a scan meaningless fail it with a reason instead of listing fewer slots.
    void scanFailsWithAReason_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // Four exchanges before the first slot (property 15, all properties with the memory
        // figures, listing, channel count), then nine per slot: open, read, close of the WAV
        // header and of each description.
        QTest::newRow("lost properties") << "drop 2"
                                         << "did not answer";
        QTest::newRow("lost listing") << "drop 3"
                                      << "did not list";
        QTest::newRow("lost audio header") << "drop 6"
                                           << "did not answer while reading";
        // Four exchanges come first and nine per slot follow, so slots 1 and 2 use exchanges 5 to
        // 22. Slot 3 opens, reads and closes the WAV header in 23 to 25 and opens its first
        // description at 26, so 27 is that description's read.
        QTest::newRow("lost description of slot 3") << "drop 27"
                                                    << "did not answer while reading";
        // A channel count of zero or less must fail the scan, and the reason must carry the
        // reported number.
        QTest::newRow("no channels") << "channels 0"
                                     << "reports 0 channels";
        QTest::newRow("negative channels") << "channels -2"
                                           << "reports -2 channels";
    }
    void scanFailsWithAReason()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        for (int i = 1; i <= 5; ++i)
            slotFolder(m_sim->internalFolder(), QStringLiteral("Patch0%1").arg(i),
                namedLoop(i, QStringLiteral("L")));
        QCOMPARE(m_sim->command(fault), QStringLiteral("ok"));
        QString error;
        QVERIFY(!facade()->loadInternalLoops(&m_data, nullptr, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        stDeviceData listing;
        // A failed scan must leave no cached internal listing behind, so a partial result is never
        // served as complete.
        QVERIFY(!facade()->cachedListing(true, listing));
    }

    void scanStopsWhenThePedalGoesAway()
    {
        // Twenty slots make each progress step 5 (100 / 20), so the scan is still running when the
        // unplug comes.
        for (int i = 1; i <= 20; ++i)
            slotFolder(m_sim->internalFolder(), QStringLiteral("Patch%1").arg(i, 2, 10, QLatin1Char('0')),
                namedLoop(i, QStringLiteral("L%1").arg(i)));
        // Slows the simulator's answers so that the scan cannot finish before the unplug is sent.
        QCOMPARE(m_sim->command(QStringLiteral("delay 15")), QStringLiteral("ok"));
        bool result = true;
        // The unplug comes once two slots are read, whatever the machine's load.
        static std::atomic<int> lastPercent;
        // Static and atomic because the capture-free callback writes it on the scan thread while
        // the test thread polls it.
        lastPercent = -1;
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QThread> scan(QThread::create([this, &result] {
            result = facade()->loadInternalLoops(
                &m_data, [](int iPercent, const char*) { lastPercent = iPercent; });
        }));
        scan->start();
        // Waits for progress of at least 5 before unplugging, with up to 8 seconds allowed for a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(lastPercent.load() >= 5, 8000);
        QCOMPARE(m_sim->command(QStringLiteral("unplug")), QStringLiteral("ok"));
        QVERIFY(scan->wait(8000));
        QVERIFY(!result);
        // What was read before stays.
        QVERIFY(!m_data.listLoops.isEmpty());
        QVERIFY(m_data.listLoops.size() < 20);
        // The scan must give up soon after the unplug, well within the 8-second wait above.
        QVERIFY(timer.elapsed() < 6000);
    }

    void saveRewriteAndDelete()
    {
        QTemporaryDir source;
        const QString audio = source.path() + QStringLiteral("/take.wav");
        put(audio, pedalWav(4410));
        stLoop loop = namedLoop(7, QStringLiteral("Café Žluť 東京"));
        loop.strFilePath = audio;
        m_data.strDeviceName = QStringLiteral("Tarvo Kiro ZR");
        m_data.bInternal = true;
        m_data.listLoops = {loop};
        QVERIFY(facade()->loadInternalLoops(&m_data, nullptr)); // empty memory, but a cached listing
        // The scan replaced the list with the empty memory's contents, so the loop to save is put
        // back.
        m_data.listLoops = {loop};

        QString localAudio;
        QString remote;
        // The save fills in the remote audio path in the pedal's Patch folder and the local copy
        // under Internal/Loop_07, then writes audio, patch.xml and phrase.xml to the slot.
        QVERIFY(facade()->SaveLoopToDevice(&m_data, localAudio, remote, nullptr));
        QCOMPARE(remote, QStringLiteral("/mnt/nandfs/usr/audio/Patch07/PhraseA/phrase.wav"));
        QCOMPARE(localAudio, strTempDirPath + QStringLiteral("/Internal/Loop_07/PhraseA/phrase.wav"));
        const QString slot = m_sim->internalFolder() + QStringLiteral("/Patch07");
        QCOMPARE(contents(slot + QStringLiteral("/PhraseA/phrase.wav")), contents(audio));
        QCOMPARE(contents(slot + QStringLiteral("/patch.xml")),
            loopxml::patchDocument(QStringLiteral("Tarvo Kiro ZR"), loop));
        QCOMPARE(contents(slot + QStringLiteral("/PhraseA/phrase.xml")), loopxml::phraseDocument(loop));
        // Takes the fourth space-separated field of the simulator's status answer, which must read
        // "loop-update=0" once the save has finished.
        QCOMPARE(m_sim->command(QStringLiteral("status")).section(QLatin1Char(' '), 3, 3),
            QStringLiteral("loop-update=0"));

        // Read back: the non-ASCII name survives the pedal.
        QVERIFY(facade()->loadInternalLoops(&m_data, nullptr));
        QCOMPARE(m_data.listLoops.size(), 1);
        QCOMPARE(m_data.listLoops.at(0).strName, loop.strName);

        // Option change: only patch.xml is rewritten, the listing follows in place.
        stLoop changed = m_data.listLoops.at(0);
        changed.strStopMode = QStringLiteral("Fade");
        changed.strPatchGuid = QStringLiteral("11111111-2222-3333-4444-555555555555");
        // Only the options and GUID change, so patch.xml must match the new document while the
        // audio stays in place.
        QVERIFY(facade()->CreatePatchXmlAndWriteToDevice(&m_data, changed, QString(), nullptr));
        QCOMPARE(contents(slot + QStringLiteral("/patch.xml")),
            loopxml::patchDocument(QStringLiteral("Tarvo Kiro ZR"), changed));
        changed.bIsReversed = true;
        QVERIFY(facade()->CreatePhraseXmlAndWriteToDevice(&m_data, changed, QString(), nullptr));
        QCOMPARE(contents(slot + QStringLiteral("/PhraseA/phrase.xml")), loopxml::phraseDocument(changed));
        stDeviceData listing;
        // Both rewrites update the cached listing in place, without a new scan; the reversed flag
        // set just before shows up there.
        QVERIFY(facade()->cachedListing(true, listing));
        QCOMPARE(listing.listLoops.size(), 1);
        QVERIFY(listing.listLoops.at(0).bIsReversed);

        // Slot 0 is prepared locally but never uploaded.
        stLoop zero = loop;
        // Slot 0 gets a local copy and the memory base as its remote path, but no Patch00 folder
        // on the pedal.
        zero.iLoopNumber = 0;
        m_data.listLoops = {zero};
        QVERIFY(facade()->SaveLoopToDevice(&m_data, localAudio, remote, nullptr));
        QCOMPARE(remote, QStringLiteral("/mnt/nandfs/usr/audio/"));
        QVERIFY(QFile::exists(strTempDirPath + QStringLiteral("/Internal/Loop_00/patch.xml")));
        QVERIFY(!QFile::exists(m_sim->internalFolder() + QStringLiteral("/Patch00")));
        // Writing the description of slot 0 is refused outright.
        QVERIFY(!facade()->CreatePatchXmlAndWriteToDevice(&m_data, zero, QString(), nullptr));

        // A loop whose audio is gone is not uploaded and not reported as written.
        stLoop missing = namedLoop(12, QStringLiteral("Missing"));
        missing.strFilePath = source.path() + QStringLiteral("/gone.wav");
        m_data.listLoops = {missing};
        // A source audio file that does not exist fails the save before any slot folder is
        // created.
        QVERIFY(!facade()->SaveLoopToDevice(&m_data, localAudio, remote, nullptr));
        QVERIFY(!QFile::exists(m_sim->internalFolder() + QStringLiteral("/Patch12")));

        // Delete: folder and listing entry go.
        QCOMPARE(
            facade()->DeleteFolderRecursively(QStringLiteral("/mnt/nandfs/usr/audio/Patch07"), 7, true), 0);
        // A return of 0 means success: the slot folder is gone and its row leaves the cached
        // listing.
        QVERIFY(!QFile::exists(slot));
        QVERIFY(facade()->cachedListing(true, listing));
        QVERIFY(listing.listLoops.isEmpty());
    }

    // Only the slot's own folder directly inside the memory's base is deleted; any other path a
    // row may carry is refused before the pedal is asked, and the slot stays.
    void deleteRefusesAnythingButTheSlotFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("internal");
        const QString base = QStringLiteral("/mnt/nandfs/usr/audio");
        QTest::newRow("the memory itself") << base << 7 << true;
        QTest::newRow("base with a slash") << base + QStringLiteral("/") << 7 << true;
        QTest::newRow("inside the slot") << base + QStringLiteral("/Patch07/PhraseA") << 7 << true;
        QTest::newRow("another slot's number") << base + QStringLiteral("/Patch08") << 7 << true;
        QTest::newRow("climbing out") << base + QStringLiteral("/../audio/Patch07") << 7 << true;
        QTest::newRow("above the memory") << QStringLiteral("/mnt/nandfs/usr/Patch07") << 7 << true;
        QTest::newRow("relative") << QStringLiteral("Patch07") << 7 << true;
        QTest::newRow("other memory") << base + QStringLiteral("/Patch07") << 7 << false;
        QTest::newRow("empty") << QString() << 7 << true;
    }
    void deleteRefusesAnythingButTheSlotFolder()
    {
        QFETCH(QString, path);
        QFETCH(int, slot);
        QFETCH(bool, internal);
        slotFolder(m_sim->internalFolder(), QStringLiteral("Patch07"), namedLoop(7, QStringLiteral("Kept")));
        slotFolder(m_sim->internalFolder(), QStringLiteral("Patch08"), namedLoop(8, QStringLiteral("Kept")));
        // -1 marks a refusal made before the pedal is asked; the checks below confirm that slots 7
        // and 8 and the memory itself survive.
        QCOMPARE(facade()->DeleteFolderRecursively(path, static_cast<unsigned>(slot), internal), -1);
        QVERIFY(QFile::exists(m_sim->internalFolder() + QStringLiteral("/Patch07/PhraseA/phrase.wav")));
        QVERIFY(QFile::exists(m_sim->internalFolder() + QStringLiteral("/Patch08/PhraseA/phrase.wav")));
        QVERIFY(QDir(m_sim->internalFolder()).exists());
    }

    // A refused begin-update command stops the write: nothing reaches the slot.
    void writesStopWhenTheUpdateCannotBegin()
    {
        QTemporaryDir source;
        stLoop loop = namedLoop(4, QStringLiteral("Refused"));
        loop.strFilePath = source.path() + QStringLiteral("/take.wav");
        put(loop.strFilePath, pedalWav(441));
        m_data.bInternal = true;
        m_data.listLoops = {loop};
        // With every command failing, neither the full save nor a patch.xml rewrite may leave a
        // Patch04 folder.
        QCOMPARE(m_sim->command(QStringLiteral("fail 22")), QStringLiteral("ok")); // every command
        QString localAudio;
        QString remote;
        QVERIFY(!facade()->SaveLoopToDevice(&m_data, localAudio, remote, nullptr));
        QVERIFY(!facade()->CreatePatchXmlAndWriteToDevice(&m_data, loop, QString(), nullptr));
        QVERIFY(!QFile::exists(m_sim->internalFolder() + QStringLiteral("/Patch04")));
    }

    // Two scans at once (two workers) each read their own downloads.
    void concurrentScansKeepTheirOwnFiles()
    {
        for (int i = 1; i <= 6; ++i) {
            slotFolder(m_sim->internalFolder(), QStringLiteral("Patch0%1").arg(i),
                namedLoop(i, QStringLiteral("In%1").arg(i)));
            slotFolder(m_sim->cardFolder(), QStringLiteral("Patch0%1").arg(i),
                namedLoop(i, QStringLiteral("Card%1").arg(i)));
        }
        for (int round = 0; round < 3; ++round) {
            // Each thread fills its own copy of the connected device data, so any mix-up of
            // downloads would show as a wrong name. The In and Card prefixes tell the two memories
            // apart, and three rounds repeat the race.
            stDeviceData internal = m_data;
            stDeviceData external = m_data;
            bool okInternal = false;
            bool okExternal = false;
            std::unique_ptr<QThread> a(
                QThread::create([&] { okInternal = facade()->loadInternalLoops(&internal, nullptr); }));
            std::unique_ptr<QThread> b(
                QThread::create([&] { okExternal = facade()->loadExternalLoops(&external, nullptr); }));
            a->start();
            b->start();
            QVERIFY(a->wait(20000) && b->wait(20000));
            QVERIFY(okInternal && okExternal);
            QCOMPARE(internal.listLoops.size(), 6);
            QCOMPARE(external.listLoops.size(), 6);
            for (int i = 0; i < 6; ++i) {
                QCOMPARE(internal.listLoops.at(i).strName, QStringLiteral("In%1").arg(i + 1));
                QCOMPARE(external.listLoops.at(i).strName, QStringLiteral("Card%1").arg(i + 1));
            }
        }
    }

    void synchListings()
    {
        QVERIFY(facade()->loadExternalLoops(&m_data, nullptr));
        // A row for a slot already listed replaces that row in place, and a new slot is appended,
        // so after slot 4 is given twice the listing reads C, B.
        facade()->updateLoopInfoForSynch(namedLoop(4, QStringLiteral("A")), false);
        facade()->updateLoopInfoForSynch(namedLoop(2, QStringLiteral("B")), false);
        facade()->updateLoopInfoForSynch(namedLoop(4, QStringLiteral("C")), false);
        // With no internal scan there is no internal listing to update, so this call must change
        // nothing.
        facade()->updateLoopInfoForSynch(
            namedLoop(4, QStringLiteral("ignored")), true); // no internal listing
        stDeviceData listing;
        QVERIFY(facade()->cachedListing(false, listing));
        QCOMPARE(listing.listLoops.size(), 2);
        QCOMPARE(listing.listLoops.at(0).strName, QStringLiteral("C")); // replaced in place
        QCOMPARE(listing.listLoops.at(1).strName, QStringLiteral("B"));
        // Removes the row for slot 4, leaving only B.
        facade()->deleteLoopInfoForSynch(4, false);
        QVERIFY(facade()->cachedListing(false, listing));
        QCOMPARE(listing.listLoops.size(), 1);

        int calls = 0;
        // The handler receives null for a memory that has no listing; only the card was scanned
        // here.
        facade()->setSynchHandler([&calls](const stDeviceData* internal, const stDeviceData* external) {
            ++calls;
            QVERIFY(internal == nullptr);
            QVERIFY(external != nullptr && external->listLoops.size() == 1);
        });
        // The handler has run once by the time the call returns.
        facade()->showSynchDialog();
        QCOMPARE(calls, 1);
    }

    void remoteFilesAndFolders()
    {
        slotFolder(m_sim->internalFolder(), QStringLiteral("Patch03"), namedLoop(3, QStringLiteral("x")));
        QTemporaryDir local;
        const QString target = local.path() + QStringLiteral("/copy.wav");
        // The target already holds other, longer content; after the copy it must equal the remote
        // audio exactly, so leftover bytes would fail the comparison.
        put(target, "stale content that is longer than nothing");
        QCOMPARE(facade()->ReadRemoteFile(
                     QStringLiteral("/mnt/nandfs/usr/audio/Patch03/PhraseA/phrase.wav"), target, nullptr),
            0);
        QCOMPARE(contents(target), pedalWav(44100));
        QByteArray data;
        // Reads the remote file into memory, with loopxml::kMaxFileSize as the upper limit, and
        // returns 0 on success.
        QCOMPARE(facade()->ReadFileData(
                     QStringLiteral("/mnt/nandfs/usr/audio/Patch03/patch.xml"), data, loopxml::kMaxFileSize),
            0);
        QCOMPARE(data, contents(m_sim->internalFolder() + QStringLiteral("/Patch03/patch.xml")));

        // A trailing slash on the remote folder still creates a local Patch03 folder holding its
        // contents.
        QCOMPARE(
            facade()->ReadRemoteFolder(QStringLiteral("/mnt/nandfs/usr/audio/Patch03/"), local.path()), 0);
        QCOMPARE(contents(local.path() + QStringLiteral("/Patch03/PhraseA/phrase.xml")),
            contents(m_sim->internalFolder() + QStringLiteral("/Patch03/PhraseA/phrase.xml")));
        // Names the pedal makes up never become local paths.
        QCOMPARE(m_sim->command(QStringLiteral("hostile on")), QStringLiteral("ok"));
        // With made-up names the copy must fail, and nothing may land in the target or in its
        // parent.
        QVERIFY(
            facade()->ReadRemoteFolder(QStringLiteral("/mnt/nandfs/usr/audio/Patch03"), local.path()) != 0);
        QVERIFY(!QFile::exists(local.path() + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFile::exists(QFileInfo(local.path()).path() + QStringLiteral("/escaped.txt")));
        // A remote path climbing out of the memory must be refused as well.
        QVERIFY(facade()->ReadRemoteFolder(QStringLiteral("/mnt/nandfs/usr/audio/.."), local.path()) != 0);
    }
};

LOOPDESK_TEST_MAIN(TestLoopStorage)
#include "tst_loopstorage.moc"
