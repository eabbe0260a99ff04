// The one write of loops into pedal slots, against the simulated pedal on a pseudo-terminal and a
// real library file: what each slot becomes, what is refused and why, and where a run stops.
#include "audio/pedalwav.h"
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"
#include "library/slotrows.h"
#include "pedalwrite/pedalwrite.h"
#include "support/audiofixture.h"
#include "support/pluggedpedal.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// The model name given to the stored device rows and to the write memory.
const QString kModel = QStringLiteral("Tarvo Kiro ZR");

using testfiles::contents;
using testfiles::tree;

} // namespace

class TestPedalWrite : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<PluggedPedal> m_pedal;
    std::unique_ptr<JDatabaseManager> m_db;
    QMap<QString, QString> m_files; // fixture name -> path

    // Writes a sine of seconds × rate frames, rounded, with each channel's phase shifted by one
    // radian. Returns the path, or an empty string if the write fails.
    QString sine(const QString& name, int rate, int channels, double seconds, int format)
    {
        const QString path = m_work->filePath(name);
        const auto audio = audiofixture::make(
            rate, channels, std::llround(seconds * rate), [](long long frame, int channel) {
                return 0.3F * std::sin(0.05F * static_cast<float>(frame) + channel);
            });
        return audiofixture::write(path, audio, format) ? path : QString();
    }
    // The fixture files every case picks from.
    void makeFiles()
    {
        // Already in the pedal's format: one second of 16-bit stereo 44.1 kHz WAV.
        m_files[QStringLiteral("ready")]
            = sine(QStringLiteral("ready.wav"), 44100, 2, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // 1.5 s of mono at 48 kHz is 72000 frames; converted, it must come to 1.5 × 44100 = 66150
        // frames.
        m_files[QStringLiteral("mono48")]
            = sine(QStringLiteral("mono48.wav"), 48000, 1, 1.5, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // Extensible WAV at 24 bits, which the plan words as a 24-bit → 16-bit conversion.
        m_files[QStringLiteral("wavex24")]
            = sine(QStringLiteral("wavex24.wav"), 44100, 2, 0.5, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24);
        // 15 s of 16-bit stereo: 15 × 44100 × 4 = 2,646,000 bytes, more than the 2048 KiB
        // (2,097,152 bytes) of internal memory in the no-room row.
        m_files[QStringLiteral("big")]
            = sine(QStringLiteral("big.wav"), 44100, 2, 15.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // A header announcing 5,292,000 frames over 4,989 frames of audio.
        QByteArray cut
            = contents(sine(QStringLiteral("whole.wav"), 44100, 2, 120.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        // Keeps the 44 header bytes plus 4989 frames of 4 bytes each (2 channels × 2 bytes). The
        // header still counts 120 × 44100 = 5,292,000 frames.
        cut.truncate(44 + 4989 * 4);
        const QString truncated = m_work->filePath(QStringLiteral("truncated.wav"));
        QFile file(truncated);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cut) == cut.size());
        m_files[QStringLiteral("truncated")] = truncated;
    }
    // The pedal plugged in, its internal memory's device rows stored as detection stores them.
    void plugIn(const QStringList& args)
    {
        // The row's options plus --no-card. If the simulator fails to start, its errors are
        // printed.
        QVERIFY2(m_pedal->start(args + QStringList {QStringLiteral("--no-card")}),
            qPrintable(m_pedal->sim().errors()));
        QVERIFY(m_pedal->connectFacade());
        const QString stored = m_pedal->storeInternalRows(*m_db, kModel);
        QVERIFY2(stored.isEmpty(), qPrintable(stored));
    }
    slotrows::stOwner owner() const
    {
        return slotrows::stOwner::device(m_pedal->sim().devicePath(), kModel, true);
    }
    pedalwrite::stMemory memory() const
    {
        pedalwrite::stMemory memory;
        memory.strDeviceName = kModel;
        memory.strDeviceId = m_pedal->sim().devicePath();
        return memory;
    }
    // Snapshots go into the work folder and the library is this test's database, so the write
    // updates the device rows held there.
    pedalwrite::stSettings settings() const
    {
        pedalwrite::stSettings settings;
        settings.strSnapshotRoot = m_work->filePath(QStringLiteral("snapshots"));
        settings.pLibrary = m_db.get();
        return settings;
    }
    // A library loop of a fixture file, as its row.
    QSqlRecord libraryRow(const QString& fixture)
    {
        // Inserts a new library loop named after the fixture, so each call gives a fresh row. An
        // empty record comes back if the insert fails.
        stLoop loop;
        loop.strName = fixture;
        loop.strFilePath = m_files.value(fixture);
        QList<int> ids;
        if (!libraryloops::insert(*m_db, {loop}, &ids))
            return {};
        return rowOf(QStringLiteral("id=?"), ids.first());
    }
    // Returns the first loop row matching where with its one bound value, or an empty record when
    // there is none.
    QSqlRecord rowOf(const QString& where, const QVariant& value) const
    {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE ") + where);
        query.addBindValue(value);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }
    // Returns the device row that detection stored for an internal slot of the plugged pedal.
    QSqlRecord deviceRow(int slot) const
    {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral(
            "SELECT * FROM loops WHERE deviceid=? AND storagepath='internal' AND \"Loop #\"=?"));
        query.addBindValue(m_pedal->sim().devicePath());
        query.addBindValue(slot);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }
    // "loop 5 ready" (a library loop), "file 5 ready" (a file from outside), "clear 2".
    QList<pedalwrite::stItem> items(const QStringList& lstDescribed)
    {
        // Each description is split on spaces: the first word picks the kind, the second the slot
        // and the third the fixture. Any first word other than clear or file means a library loop
        // and inserts a new library row.
        QList<pedalwrite::stItem> result;
        for (const QString& described : lstDescribed) {
            const QStringList w = described.split(QLatin1Char(' '));
            const int slot = w.at(1).toInt();
            if (w.first() == QLatin1StringView("clear"))
                result << pedalwrite::stItem::clear(slot);
            else if (w.first() == QLatin1StringView("file"))
                result << pedalwrite::stItem::file(slot, m_files.value(w.at(2)));
            else
                result << pedalwrite::stItem::loop(slot, libraryRow(w.at(2)));
        }
        return result;
    }

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<JDatabaseManager>();
        QVERIFY(m_db->openDatabase(m_work->filePath(QStringLiteral("library.sqlite"))));
        m_pedal = std::make_unique<PluggedPedal>();
        // The fixture files are rebuilt for every test in its new folder.
        makeFiles();
    }
    void cleanup()
    {
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        m_db->closeDatabase();
        m_db.reset();
        m_work.reset();
    }

    // Each case: the pedal's options, a fault set before the run, the items, what becomes of
    // each slot, and a reason that must be given.
    void slotsBecomeWhatThePlanSaid_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("why");
        const QStringList seeded {QStringLiteral("--seed-internal"), QStringLiteral("2")};
        // With a seed of 2, slot 1 is filled and slot 2 can be emptied, while slots 3 and 5 hold
        // nothing.
        QTest::newRow("empty slot") << seeded << QString() << QStringList {"loop 5 ready"}
                                    << QStringList {"written"} << QString();
        QTest::newRow("filled slot") << seeded << QString() << QStringList {"loop 1 ready"}
                                     << QStringList {"written"} << QString();
        // Clearing a filled slot empties it; clearing slot 3, which holds nothing, leaves it
        // unchanged.
        QTest::newRow("empty list slot over a filled one")
            << seeded << QString() << QStringList {"clear 2", "clear 3"}
            << QStringList {"emptied", "unchanged"} << QString();
        QTest::newRow("conversion") << seeded << QString() << QStringList {"file 6 mono48"}
                                    << QStringList {"written"} << QString();
        // The second loop's conversion runs while the first one's slot is written.
        QTest::newRow("conversion prepared ahead")
            << seeded << QString() << QStringList {"loop 5 ready", "file 6 mono48", "loop 1 mono48"}
            << QStringList {"written", "written", "written"} << QString();
        // The truncated loop is skipped with the reason read from its header, and the run goes on
        // to write slot 4.
        QTest::newRow("truncated file")
            << seeded << QString() << QStringList {"loop 1 truncated", "loop 4 ready"}
            << QStringList {"skipped", "written"}
            << QStringLiteral("truncated, its header announces 5292000 frames, the file holds 4989");
        // No seed and 2048 KiB of internal memory: big's 2,646,000 bytes do not fit, so the run
        // stops there and slot 2 is never reached.
        QTest::newRow("no room") << QStringList {QStringLiteral("--internal-kib"), QStringLiteral("2048")}
                                 << QString() << QStringList {"loop 1 big", "loop 2 ready"}
                                 << QStringList {"no room", "not reached"}
                                 << QStringLiteral("not enough room on the internal memory");
        // The fault, set before the run, is tied to slot 7's audio. Slot 5 is written, slot 7 is
        // interrupted when the pedal goes, and slot 8 is never tried.
        QTest::newRow("unplug half-way")
            << seeded << QStringLiteral("at Patch07/PhraseA/phrase.wav 2 unplug")
            << QStringList {"loop 5 ready", "loop 7 ready", "loop 8 ready"}
            << QStringList {"written", "interrupted", "not reached"} << QStringLiteral("went away");
        // The progress hook cancels while item 0 is running, so that item still finishes and every
        // later item is not reached.
        QTest::newRow("cancel") << seeded << QString()
                                << QStringList {"loop 5 ready", "clear 1", "loop 6 ready"}
                                << QStringList {"written", "not reached", "not reached"} << QString();
        // The cancel also holds for the conversion already started for the second item, which is
        // not reached.
        QTest::newRow("cancel with a conversion prepared ahead")
            << seeded << QString() << QStringList {"loop 5 ready", "file 6 mono48"}
            << QStringList {"written", "not reached"} << QString();
    }
    void slotsBecomeWhatThePlanSaid()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fault);
        QFETCH(QStringList, items);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, why);
        plugIn(args);
        if (QTest::currentTestFailed())
            return;
        // Records every slot's files before the run, slots 1 to 8 covering all the rows' slots, so
        // slots that must stay unchanged can be checked.
        QMap<int, QMap<QString, QByteArray>> before;
        for (int slot = 1; slot <= 8; ++slot)
            before.insert(slot, tree(m_pedal->slotFolder(true, slot)));
        // Library rows are inserted before the fault is set.
        const QList<pedalwrite::stItem> request = this->items(items);
        if (!fault.isEmpty())
            QCOMPARE(m_pedal->sim().command(fault), QStringLiteral("ok"));
        JCancelToken cancel;
        pedalwrite::stHooks hooks;
        // Only rows whose tag starts with cancel get the hook, which requests the cancel on a
        // progress report for item 0.
        if (QByteArray(QTest::currentDataTag()).startsWith("cancel"))
            hooks.progress = [&cancel](int iItem, int, int, const QString&, int) {
                if (iItem == 0)
                    cancel.requestCancel();
            };

        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings());
        const pedalwrite::stResult result = operation.run(memory(), request, hooks, &cancel);
        QStringList got;
        for (const pedalwrite::stSlotResult& slot : result.slots)
            got << pedalwrite::outcomeWord(slot.eOutcome);
        QCOMPARE(got, outcomes);
        if (!why.isEmpty()) {
            // The expected reason may be in the run's problems or in any slot's why, so both are
            // searched together.
            const QString told = result.problems().join(QLatin1Char('\n'))
                + QStringList([&] {
                      QStringList whys;
                      for (const pedalwrite::stSlotResult& slot : result.slots)
                          whys << slot.strWhy;
                      return whys;
                  }())
                      .join(QLatin1Char('\n'));
            QVERIFY2(told.contains(why), qPrintable(told));
        }

        for (qsizetype i = 0; i < result.slots.size(); ++i) {
            const pedalwrite::stSlotResult& slot = result.slots.at(i);
            const QString folder = m_pedal->slotFolder(true, slot.iSlot);
            if (slot.eOutcome == pedalwrite::E_OUTCOME::Written) {
                // The slot plays as the pedal wants it, carries the loop's identifiers, and its
                // row, the library's loop and the pedal say the same.
                const QString audio = folder + QStringLiteral("/PhraseA/phrase.wav");
                // The phrase must be a canonical 2-channel pedal WAV, whatever the source format
                // was.
                QVERIFY(pedalwav::isCanonicalPedalWav(audio, 2));
                // 36 characters is the length of a GUID in its hyphenated text form.
                QCOMPARE(slot.loop.strPatchGuid.size(), 36);
                QVERIFY(contents(folder + QStringLiteral("/patch.xml"))
                            .contains(slot.loop.strPatchGuid.toUtf8()));
                const QSqlRecord row = deviceRow(slot.iSlot);
                QCOMPARE(row.value(QStringLiteral("isvalid")).toString(), QStringLiteral("true"));
                QCOMPARE(row.value(QStringLiteral("guidpatch")).toString(), slot.loop.strPatchGuid);
                // The pedal-side path pads the slot number to two digits, so slot 5 gives Patch05.
                QCOMPARE(row.value(QStringLiteral("filepath")).toString(),
                    QStringLiteral("/mnt/nandfs/usr/audio/Patch%1/PhraseA/phrase.wav")
                        .arg(slot.iSlot, 2, 10, QLatin1Char('0')));
                // temppath names a local copy whose bytes equal the audio on the pedal.
                QCOMPARE(contents(row.value(QStringLiteral("temppath")).toString()), contents(audio));
                // When a library loop has a row, that row gets the same patch GUID written back.
                if (request.at(i).eKind == pedalwrite::stItem::E_KIND::Loop && !request.at(i).row.isEmpty()) {
                    const QSqlRecord library
                        = rowOf(QStringLiteral("id=?"), request.at(i).row.value(QStringLiteral("id")));
                    QCOMPARE(library.value(QStringLiteral("guidpatch")).toString(), slot.loop.strPatchGuid);
                }
                // For mono48, 1.5 s at 48 kHz becomes 66150 frames at 44.1 kHz, and the loop's
                // length stays 1.5 s.
                if (request.at(i).strFile == m_files.value(QStringLiteral("mono48"))) {
                    QCOMPARE(audiofixture::read(audio).frames(), 66150);
                    QVERIFY(std::abs(slot.loop.fLength - 1.5F) < 0.001F);
                }
                // Writing over a slot that held files must have taken a snapshot.
                if (!before.value(slot.iSlot).isEmpty())
                    QVERIFY(!result.strSnapshotId.isEmpty());
            } else if (slot.eOutcome == pedalwrite::E_OUTCOME::Emptied) {
                // An emptied slot's folder is gone, its row is marked invalid, and its loop was
                // kept in a snapshot.
                QVERIFY(!QFileInfo::exists(folder));
                QCOMPARE(deviceRow(slot.iSlot).value(QStringLiteral("isvalid")).toString(),
                    QStringLiteral("false"));
                QVERIFY(!result.strSnapshotId.isEmpty());
            } else if (slot.eOutcome != pedalwrite::E_OUTCOME::Interrupted) {
                QCOMPARE(tree(folder), before.value(slot.iSlot));
            }
        }
        // Each run flag must agree with the outcomes: pedal gone with interrupted, cancelled with
        // the cancel rows, and no room with the no-room outcome.
        QCOMPARE(result.bPedalGone, outcomes.contains(QStringLiteral("interrupted")));
        QCOMPARE(result.bCancelled, QByteArray(QTest::currentDataTag()).startsWith("cancel"));
        QCOMPARE(result.bNoRoom, outcomes.contains(QStringLiteral("no room")));
        QVERIFY2(m_pedal->bracketProblem(0, result.bPedalGone).isEmpty(),
            qPrintable(m_pedal->bracketProblem(0, result.bPedalGone)));
    }

    // The plan in the user's words, before anything is written: format names read from the file
    // itself, refusals with their reasons, what is emptied, and whether it fits.
    // A file from outside the library plays as the preference says; a library loop keeps its own
    // setting whatever the preference.
    void newLoopsPlayAsThePreferenceSays_data()
    {
        QTest::addColumn<bool>("looped");
        QTest::newRow("once (the default)") << false;
        QTest::newRow("in a loop") << true;
    }
    void newLoopsPlayAsThePreferenceSays()
    {
        QFETCH(bool, looped);
        plugIn({QStringLiteral("--seed-internal"), QStringLiteral("0")});
        pedalwrite::stSettings chosen = settings();
        chosen.bNewLoopsLoop = looped;
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), chosen);
        // Slot 1 is a file from outside, so it follows the preference; slot 2 is a library loop.
        const pedalwrite::stResult result
            = operation.run(memory(), items({"file 1 ready", "loop 2 mono48"}), {}, nullptr);
        QVERIFY2(result.allDone(), qPrintable(result.problems().join('\n')));
        // Looks for <IsLoop>1</IsLoop> in patch.xml and phrase.xml together, so it does not matter
        // which of the two files carries it.
        const auto playsLooped = [&](int slot) {
            const QString folder = m_pedal->slotFolder(true, slot);
            const QByteArray xml = contents(folder + QStringLiteral("/patch.xml"))
                + contents(folder + QStringLiteral("/PhraseA/phrase.xml"));
            return xml.contains("<IsLoop>1</IsLoop>");
        };
        QCOMPARE(playsLooped(1), looped);
        // The device row's isLoop text follows the same preference.
        QCOMPARE(deviceRow(1).value("isLoop").toString(),
            looped ? QStringLiteral("true") : QStringLiteral("false"));
        // The library loop plays once in both rows.
        QVERIFY(!playsLooped(2));
    }

    void planSaysWhatHappensToEachSlot()
    {
        plugIn({QStringLiteral("--seed-internal"), QStringLiteral("2")});
        if (QTest::currentTestFailed())
            return;
        // The internal folder as it was before planning; the plan must leave it exactly so.
        const auto before = tree(m_pedal->sim().internalFolder());
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings());
        pedalwrite::stPlan plan;
        QString error;
        // Seven items cover every plan word: as it is, two conversions, a truncated file, a slot
        // emptied, a slot already empty and a slot the pedal lacks.
        QVERIFY2(operation.plan(memory(),
                     items({"loop 1 ready", "file 3 mono48", "file 4 wavex24", "loop 5 truncated", "clear 2",
                         "clear 6", "file 250 ready"}),
                     plan, error),
            qPrintable(error));
        QStringList words;
        for (const pedalwrite::stSlotPlan& slot : plan.slots)
            words << slot.words();
        // clear 6 gives empty words because slot 6 holds nothing to empty. Slot 250 is refused
        // because this pedal's slots run from 1 to 200.
        QCOMPARE(words,
            (QStringList {QStringLiteral("as it is"),
                QStringLiteral("converted (48 kHz → 44.1 kHz, mono → stereo)"),
                QStringLiteral("converted (24-bit → 16-bit)"),
                QStringLiteral(
                    "cannot be written: truncated, its header announces 5292000 frames, the file holds "
                    "4989; the slot keeps what it holds"),
                QStringLiteral("emptied (its loop is kept in a snapshot)"), QString(),
                QStringLiteral(
                    "cannot be written: slot 250 does not exist on this pedal (slots 1 to 200); the "
                    "slot keeps what it holds")}));
        // Slot 1 was seeded, so the plan marks it filled. Clearing slot 2 frees space, and the
        // whole plan fits.
        QVERIFY(plan.slots.first().bFilled);
        QVERIFY(plan.iFreed > 0);
        QVERIFY(plan.fits());
        QCOMPARE(tree(m_pedal->sim().internalFolder()), before);
    }
};

LOOPDESK_TEST_MAIN(TestPedalWrite)
#include "tst_pedalwrite.moc"
