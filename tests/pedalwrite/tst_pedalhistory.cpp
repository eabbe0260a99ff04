// What this computer keeps of a pedal's past, below the window: snapshot sets and backups listed
// with why they were made, backups made, added and refused, and kept slot folders put back through
// the one write, against the simulated pedal and a real library file.
#include "device/jdeviceinterface.h"
#include "device/loopxml.h"
#include "device/pedalhistory.h"
#include "device/pedalstore.h"
#include "device/safeslotwrite.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "pedalwrite/pedalwrite.h"
#include "support/pluggedpedal.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The model name given to the stored internal rows and to the write memory.
const QString kModel = QStringLiteral("Tarvo Kiro ZR");

using testfiles::tree;

// Creates the parent folders, then writes through QSaveFile so the file appears only if commit
// succeeds. Returns false on any failed step or a short write.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// A set or backup written by hand: one slot folder with a description naming the loop.
bool handMade(const QString& root, const QString& id, const QString& guid, const QString& model,
    const QString& reason, const QDateTime& created, bool withReasonKey = true)
{
    // bComplete set to true marks the manifest whole, so the listing can treat the set as usable.
    stBackupManifest manifest;
    manifest.bComplete = true;
    manifest.created = created;
    manifest.strDeviceName = model;
    manifest.strDeviceGuid = guid;
    // withReasonKey false leaves strReason empty; the listing then shows the reason as '-'.
    manifest.strReason = withReasonKey ? reason : QString();
    // Layout is root/id/guid, so a set's id and pedal id come from its folder names. Slot files go
    // under the slot folder that backupmanifest::slotFolder derives.
    const QString folder = root + QLatin1Char('/') + id + QLatin1Char('/') + guid;
    stBackupSlot slot;
    slot.iSlot = 4;
    slot.strFolder = QStringLiteral("Patch04");
    stLoop loop;
    // The loop is named after the id, so a test can tell which set a slot came from.
    loop.strName = QStringLiteral("Kept ") + id;
    const QByteArray patch = loopxml::patchDocument(model, loop);
    if (!writeFile(backupmanifest::slotFolder(folder, slot) + QStringLiteral("/patch.xml"), patch))
        return false;
    // The manifest records each file's name, size and hash. A later check of the folder against
    // these is what makes a changed kept copy be refused.
    slot.files << stBackupFile {QStringLiteral("patch.xml"), patch.size(), backupmanifest::hashBytes(patch)};
    manifest.slots << slot;
    return writeFile(folder + QStringLiteral("/manifest.json"), backupmanifest::toJson(manifest));
}
} // namespace

// init gives each test a new temporary folder, library database and simulated pedal, and cleanup
// tears them down, so nothing carries over between tests.
class TestPedalHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<PluggedPedal> m_pedal;
    std::unique_ptr<JDatabaseManager> m_db;

    // Snapshots and backups live in separate folders of the work folder and are handed to
    // pedalhistory as one pair.
    pedalhistory::stRoots roots() const
    {
        return {m_work->filePath(QStringLiteral("snapshots")), m_work->filePath(QStringLiteral("backups"))};
    }
    // The device facade is a process-wide instance; cleanup destroys it so the next test connects
    // afresh.
    JDeviceInterface& facade() { return *JDeviceInterface::GetInstance(); }
    void plugIn()
    {
        // Four slots are seeded in internal memory and there is no card. The backup test expects
        // exactly those four slots.
        QVERIFY2(m_pedal->start(
                     {QStringLiteral("--seed-internal"), QStringLiteral("4"), QStringLiteral("--no-card")}),
            qPrintable(m_pedal->sim().errors()));
        QVERIFY(m_pedal->connectFacade());
        // storeInternalRows returns an error text, empty on success.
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
    pedalwrite::stSettings settings(const QString& reason) const
    {
        pedalwrite::stSettings settings;
        settings.strSnapshotRoot = roots().strSnapshots;
        settings.pLibrary = m_db.get();
        settings.strReason = reason;
        return settings;
    }
    // Gives the name in the library row that detection stored for one internal slot of this pedal,
    // or an empty string when there is no such row.
    QString rowName(int slot) const
    {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral(
            "SELECT Name FROM loops WHERE deviceid=? AND storagepath='internal' AND \"Loop #\"=?"));
        query.addBindValue(m_pedal->sim().devicePath());
        query.addBindValue(slot);
        return query.exec() && query.next() ? query.value(0).toString() : QString();
    }
    // The newest entry of a kind.
    pedalhistory::stEntry newest(pedalhistory::E_KIND kind) const
    {
        // list is ordered newest first, as historyOfTwoPedals checks, so the first match is the
        // newest of that kind. A default entry is returned when none matches.
        for (const pedalhistory::stEntry& entry : pedalhistory::list(roots()))
            if (entry.eKind == kind)
                return entry;
        return {};
    }

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<JDatabaseManager>();
        QVERIFY(m_db->openDatabase(m_work->filePath(QStringLiteral("library.sqlite"))));
        m_pedal = std::make_unique<PluggedPedal>();
    }
    // The facade goes first, then the pedal it talks to. The database is closed before the folder
    // holding its file is removed.
    void cleanup()
    {
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        m_db->closeDatabase();
        m_db.reset();
        m_work.reset();
    }

    // Sets and backups of two pedals, newest first, each with its reason; a manifest from before
    // reasons were kept still reads; a set that cannot be read is listed with why.
    void historyOfTwoPedals()
    {
        // t0 is two days back so every created time stays in the past; each later set is one hour
        // newer.
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-2);
        QVERIFY(handMade(roots().strSnapshots, QStringLiteral("20260101-100000-000"),
            QStringLiteral("pedal-a"), kModel, QStringLiteral("list copy 'Gig Set'"), t0));
        QVERIFY(
            handMade(roots().strSnapshots, QStringLiteral("20260101-110000-000"), QStringLiteral("pedal-b"),
                QStringLiteral("Tarvo Dabo"), QStringLiteral("erase"), t0.addSecs(3600)));
        // This pedal-a set is written with an empty reason.
        QVERIFY(handMade(roots().strSnapshots, QStringLiteral("20260101-120000-000"),
            QStringLiteral("pedal-a"), kModel, QString(), t0.addSecs(7200), false));
        QVERIFY(handMade(roots().strBackups, QStringLiteral("20260101-130000-000"), QStringLiteral("pedal-b"),
            QStringLiteral("Tarvo Dabo"), QStringLiteral("backup"), t0.addSecs(10800)));
        // A set folder with no manifest at all must still be listed, as unusable and with its
        // problem.
        QVERIFY(QDir().mkpath(roots().strSnapshots + QStringLiteral("/20260101-090000-000/pedal-a")));

        const QList<pedalhistory::stEntry> entries = pedalhistory::list(roots());
        QStringList seen;
        for (const pedalhistory::stEntry& entry : entries)
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(entry.eKind == pedalhistory::E_KIND::Backup ? "backup" : "snapshot",
                            entry.strPedalId,
                            entry.manifest.strReason.isEmpty() ? QStringLiteral("-")
                                                               : entry.manifest.strReason,
                            entry.usable() ? QStringLiteral("usable") : QStringLiteral("unusable"));
        // The expected order runs by creation time across both kinds, so the backup three hours
        // after t0 comes first. The folder without a manifest comes last.
        QCOMPARE(seen,
            QStringList(
                {"backup pedal-b backup usable", "snapshot pedal-a - usable", "snapshot pedal-b erase usable",
                    "snapshot pedal-a list copy 'Gig Set' usable", "snapshot pedal-a - unusable"}));
        // pedals groups the entries by pedal id. pedal-b leads as the pedal of the newest entry,
        // and its name comes from the manifests' device name.
        const QList<pedalhistory::stPedal> pedals = pedalhistory::pedals(entries);
        QCOMPARE(pedals.size(), 2);
        QCOMPARE(pedals.first().strPedalId, QStringLiteral("pedal-b"));
        QCOMPARE(pedals.first().strName, QStringLiteral("Tarvo Dabo"));
        // entries.first() is pedal-b's backup, and its one slot carries the loop name that
        // handMade gave it.
        const QList<pedalhistory::stSlot> slots = pedalhistory::slots(entries.first());
        QCOMPARE(slots.size(), 1);
        QCOMPARE(slots.first().strName, QStringLiteral("Kept 20260101-130000-000"));
        QVERIFY(entries.last().strProblem.contains(QStringLiteral("no readable manifest")));
    }

    // A backup of the pedal is listed as one with its slots; one cancelled leaves nothing; the
    // preferences' count limits the backups on their own; a backup made elsewhere is added only
    // when whole and unchanged.
    void backupsMadeAddedAndRefused()
    {
        plugIn();
        if (QTest::currentTestFailed())
            return;
        QString id;
        QString error;
        // Cancel is requested before the call, so the backup must fail with 'cancelled' and leave
        // no entry in either folder.
        JCancelToken cancelled;
        cancelled.requestCancel();
        QVERIFY(!pedalhistory::backup(
            facade(), roots().strBackups, {}, QStringLiteral("backup"), {}, &cancelled, id, error));
        QCOMPARE(error, QStringLiteral("cancelled"));
        QVERIFY(pedalhistory::list(roots()).isEmpty());

        // The limit is one backup. After two successful backups only the second remains, with
        // reason 'automatic backup', and id holds its id.
        const pedalhistory::stLimits one {1, SnapshotStore::kDefaultMaxBytes};
        QVERIFY2(pedalhistory::backup(
                     facade(), roots().strBackups, one, QStringLiteral("backup"), {}, nullptr, id, error),
            qPrintable(error));
        QVERIFY2(pedalhistory::backup(facade(), roots().strBackups, one, QStringLiteral("automatic backup"),
                     {}, nullptr, id, error),
            qPrintable(error));
        QList<pedalhistory::stEntry> entries = pedalhistory::list(roots());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().strId, id);
        QCOMPARE(entries.first().manifest.strReason, QStringLiteral("automatic backup"));
        // Four slots, one for each seeded slot.
        QCOMPARE(pedalhistory::slots(entries.first()).size(), 4);
        // hasBackupOn finds today's backup for this pedal id and nothing on the day before.
        QVERIFY(
            pedalhistory::hasBackupOn(roots().strBackups, entries.first().strPedalId, QDate::currentDate()));
        QVERIFY(!pedalhistory::hasBackupOn(
            roots().strBackups, entries.first().strPedalId, QDate::currentDate().addDays(-1)));

        // Made elsewhere, as loopdesk-cli backup makes it.
        const QString outside = m_work->filePath(QStringLiteral("outside"));
        QVERIFY2(pedalstore::backup(facade(), outside, {}, error), qPrintable(error));
        const QString damaged = m_work->filePath(QStringLiteral("damaged"));
        const QString incomplete = m_work->filePath(QStringLiteral("incomplete"));
        // Makes two full copies of the outside backup, file by relative path: one to be damaged
        // and one to be marked incomplete.
        for (const QString& copy : {damaged, incomplete}) {
            QDirIterator it(outside, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                QFile source(from);
                QVERIFY(source.open(QIODevice::ReadOnly));
                QVERIFY(writeFile(copy + from.mid(outside.size()), source.readAll()));
            }
        }
        // One byte of slot 2's audio is overwritten at offset 100. addBackup is then expected to
        // call the copy damaged and name Patch02.
        QFile wav(damaged + QStringLiteral("/Internal/Patch02/PhraseA/phrase.wav"));
        QVERIFY(wav.open(QIODevice::ReadWrite));
        wav.seek(100);
        wav.write("\x7f");
        wav.close();
        QFile manifest(incomplete + QStringLiteral("/manifest.json"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        // Every quoted "complete" in the manifest becomes "incomplete", so addBackup must refuse
        // the copy as incomplete.
        QByteArray json = manifest.readAll().replace("\"complete\"", "\"incomplete\"");
        manifest.close();
        QVERIFY(writeFile(incomplete + QStringLiteral("/manifest.json"), json));

        const pedalhistory::stLimits many;
        QVERIFY(!pedalhistory::addBackup(damaged, roots().strBackups, many, {}, nullptr, id, error));
        QVERIFY2(error.contains(QStringLiteral("damaged")) && error.contains(QStringLiteral("Patch02")),
            qPrintable(error));
        QVERIFY(!pedalhistory::addBackup(incomplete, roots().strBackups, many, {}, nullptr, id, error));
        QVERIFY2(error.contains(QStringLiteral("incomplete")), qPrintable(error));
        // The work folder itself has no manifest at its root, so it is refused as not a backup.
        QVERIFY(!pedalhistory::addBackup(m_work->path(), roots().strBackups, many, {}, nullptr, id, error));
        QVERIFY2(error.contains(QStringLiteral("not a backup")), qPrintable(error));
        // The three refusals add nothing; the backup made earlier is still the only entry.
        QCOMPARE(pedalhistory::list(roots()).size(), 1);

        QVERIFY2(pedalhistory::addBackup(outside, roots().strBackups, many, {}, nullptr, id, error),
            qPrintable(error));
        entries = pedalhistory::list(roots());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.first().strId, id);
        QVERIFY(entries.first().usable());
        // The added backup's Internal tree matches the source byte for byte.
        QCOMPARE(tree(entries.first().strFolder + QStringLiteral("/Internal")),
            tree(outside + QStringLiteral("/Internal")));
        // Once the add completes, no folder named .adding- plus the new id is left in the backups
        // root.
        QVERIFY(!QFileInfo::exists(roots().strBackups + QStringLiteral("/.adding-") + id));
    }

    // A slot overwritten by a paste is put back from the paste's snapshot byte for byte, the
    // restore keeping what it replaced in a set of its own; an erased slot comes back; a kept
    // folder that no longer matches its manifest is refused and the slot stays as it is.
    void keptSlotsPutBack()
    {
        plugIn();
        if (QTest::currentTestFailed())
            return;
        // Slot trees and the row name are taken before anything changes, to compare against after
        // the restore.
        const QMap<QString, QByteArray> original2 = tree(m_pedal->slotFolder(true, 2));
        const QMap<QString, QByteArray> original3 = tree(m_pedal->slotFolder(true, 3));
        const QString name2 = rowName(2);
        QVERIFY(!original2.isEmpty() && !name2.isEmpty());

        // Slot 2 overwritten with slot 1's loop, slot 3 erased, each kept in its snapshot.
        {
            // Each PedalWrite lives in its own block, so the paste's object is gone before the
            // erase starts. Each run takes a snapshot under its settings' reason.
            pedalwrite::PedalWrite paste(facade(), settings(QStringLiteral("paste")));
            QSqlQuery query(m_db->database());
            // This is slot 1's row; written into slot 2, it replaces slot 2's own loop.
            query.prepare(QStringLiteral("SELECT * FROM loops WHERE deviceid=? AND \"Loop #\"=1"));
            query.addBindValue(m_pedal->sim().devicePath());
            QVERIFY(query.exec() && query.next());
            QVERIFY(
                paste.run(memory(), {pedalwrite::stItem::loop(2, query.record())}, {}, nullptr).allDone());
        }
        {
            pedalwrite::PedalWrite erase(facade(), settings(QStringLiteral("erase")));
            QVERIFY(erase.run(memory(), {pedalwrite::stItem::clear(3)}, {}, nullptr).allDone());
        }
        QVERIFY(tree(m_pedal->slotFolder(true, 2)) != original2);
        QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 3)));
        // Two snapshots, newest first: the erase, holding slot 3, then the paste, holding slot 2.
        QList<pedalhistory::stEntry> entries = pedalhistory::list(roots());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).manifest.strReason, QStringLiteral("erase"));
        QCOMPARE(entries.at(1).manifest.strReason, QStringLiteral("paste"));

        // Every kept slot of both snapshots becomes a slot-folder item, in list order: the erase's
        // slot 3, then the paste's slot 2.
        QList<pedalwrite::stItem> items;
        for (const pedalhistory::stEntry& entry : entries)
            for (const pedalhistory::stSlot& slot : pedalhistory::slots(entry))
                items << pedalwrite::stItem::slotFolder(slot.iSlot, slot.strFolder, slot.files);
        QCOMPARE(items.size(), 2);
        // The restore is itself a write with reason 'restore', so it too keeps what it replaces.
        pedalwrite::PedalWrite restore(facade(), settings(QStringLiteral("restore")));
        const pedalwrite::stResult result = restore.run(memory(), items, {}, nullptr);
        QVERIFY2(result.allDone(), qPrintable(result.problems().join(QLatin1Char('\n'))));
        QCOMPARE(tree(m_pedal->slotFolder(true, 3)), original3);
        QCOMPARE(tree(m_pedal->slotFolder(true, 2)), original2);
        // The library row for slot 2 goes back to its original name, along with the files.
        QCOMPARE(rowName(2), name2);
        QVERIFY(QFile::exists(result.slots.first().loop.strTempPath));
        QVERIFY(m_pedal->bracketProblem().isEmpty());
        // What the restore replaced (the pasted loop in slot 2) is kept in turn.
        const pedalhistory::stEntry made = pedalhistory::list(roots()).first();
        QCOMPARE(made.manifest.strReason, QStringLiteral("restore"));
        QCOMPARE(made.manifest.slots.size(), 1);
        QCOMPARE(made.manifest.slots.first().iSlot, 2);

        // A kept copy changed on disk goes nowhere.
        const pedalhistory::stSlot kept = pedalhistory::slots(made).first();
        // Rewriting patch.xml in the kept folder makes it differ from the size and hash recorded
        // in kept.files.
        QVERIFY(writeFile(kept.strFolder + QStringLiteral("/patch.xml"), "<Patch/>"));
        const QMap<QString, QByteArray> now = tree(m_pedal->slotFolder(true, 2));
        const pedalwrite::stResult refused
            = pedalwrite::PedalWrite(facade(), settings(QStringLiteral("restore")))
                  .run(
                      memory(), {pedalwrite::stItem::slotFolder(2, kept.strFolder, kept.files)}, {}, nullptr);
        // The mismatch skips the slot with a reason, and slot 2 keeps the files it had just before
        // this run.
        QCOMPARE(refused.slots.first().eOutcome, pedalwrite::E_OUTCOME::Skipped);
        QVERIFY2(refused.slots.first().strWhy.contains(QStringLiteral("does not match")),
            qPrintable(refused.slots.first().strWhy));
        QCOMPARE(tree(m_pedal->slotFolder(true, 2)), now);
    }
};

LOOPDESK_TEST_MAIN(TestPedalHistory)
#include "tst_pedalhistory.moc"
