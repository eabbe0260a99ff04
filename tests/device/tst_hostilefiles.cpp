// Files read from folders someone else may have filled: a backup handed over, the snapshot sets,
// the record of interrupted writes. A FIFO, a link to a device, a folder or a file too large in
// place of one is refused at once and named; a record that does not read whole is set aside.
#include "core/boundedread.h"
#include "core/paths.h"
#include "device/backupmanifest.h"
#include "device/halfwrittenslots.h"
#include "device/jdeviceinterface.h"
#include "device/pedalhistory.h"
#include "device/pedalstore.h"
#include "device/safeslotwrite.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"
#include "support/hostilefiles.h"
#include "support/pedalsim.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using hostilefiles::E_KIND;
using hostilefiles::returnsPromptly;
using testfiles::put;

namespace {
constexpr qint64 kManifestCap = 16 * 1024 * 1024;
constexpr qint64 kRecordCap = 4 * 1024 * 1024;

// One row per kind of entry; `said` is what the refusal says about it (empty: it is read).
void addKinds(const QList<E_KIND>& lstKinds
    = {E_KIND::Fifo, E_KIND::ZeroLink, E_KIND::Folder, E_KIND::Oversize, E_KIND::Good})
{
    QTest::addColumn<E_KIND>("kind");
    QTest::addColumn<QString>("said");
    if (lstKinds.contains(E_KIND::Fifo))
        QTest::newRow("FIFO") << E_KIND::Fifo << "is not a regular file";
    if (lstKinds.contains(E_KIND::ZeroLink))
        QTest::newRow("link to /dev/zero") << E_KIND::ZeroLink << "is not a regular file";
    if (lstKinds.contains(E_KIND::Folder))
        QTest::newRow("folder") << E_KIND::Folder << "is a folder";
    if (lstKinds.contains(E_KIND::Oversize))
        QTest::newRow("too large") << E_KIND::Oversize << "is larger than";
    if (lstKinds.contains(E_KIND::Good))
        QTest::newRow("a file") << E_KIND::Good << "";
}

QByteArray emptyManifest()
{
    stBackupManifest manifest;
    manifest.bComplete = true;
    manifest.created = QDateTime::currentDateTimeUtc();
    return backupmanifest::toJson(manifest);
}
} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    QString work() const { return m_work->path(); }

private Q_SLOTS:
    void init() { m_work = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        JDeviceInterface::DestroyInstance();
        m_work.reset();
    }

    void boundedReads_data() { addKinds(); }
    void boundedReads()
    {
        QFETCH(E_KIND, kind);
        QFETCH(QString, said);
        const QString path = work() + QStringLiteral("/entry");
        hostilefiles::make(path, kind, "contents", 100);
        QByteArray whole;
        QByteArray head;
        QString whyWhole;
        QString whyHead;
        bool read = false;
        bool headRead = false;
        QVERIFY(returnsPromptly(
            [&] {
                read = boundedread::readAll(path, 100, whole, whyWhole);
                headRead = boundedread::readHead(path, 4, head, whyHead);
            },
            work()));
        QCOMPARE(read, said.isEmpty());
        if (read) {
            QCOMPARE(whole, QByteArray("contents"));
            QCOMPARE(head, QByteArray("cont"));
            return;
        }
        QVERIFY2(whyWhole.contains(path) && whyWhole.contains(said), qPrintable(whyWhole));
        // The cap is on the whole file only: a head is read from a large one.
        QCOMPARE(headRead, kind == E_KIND::Oversize);
        QCOMPARE(boundedread::readAll(path, 101, whole, whyWhole), kind == E_KIND::Oversize);
    }

    // A backup's or a snapshot set's manifest: restore, adding a backup and the history's list
    // name what they could not read and go on.
    void manifests_data() { addKinds(); }
    void manifests()
    {
        QFETCH(E_KIND, kind);
        QFETCH(QString, said);
        const QString backup = work() + QStringLiteral("/handed over");
        const QString snapshots = work() + QStringLiteral("/Snapshots");
        const QString set = snapshots + QStringLiteral("/20260101-100000-000/pedal-a");
        hostilefiles::make(backup + QStringLiteral("/manifest.json"), kind, emptyManifest(), kManifestCap);
        hostilefiles::make(set + QStringLiteral("/manifest.json"), kind, emptyManifest(), kManifestCap);
        JDeviceInterface& facade = *JDeviceInterface::CreateInstance();
        QString restoreError;
        QString addError;
        QString id;
        bool added = false;
        QList<SnapshotStore::stSet> sets;
        QVERIFY(returnsPromptly(
            [&] {
                SnapshotStore store(work() + QStringLiteral("/writer"));
                SafeSlotWriter writer(facade, store);
                pedalstore::restore(writer, backup, {}, {}, restoreError);
                added = pedalhistory::addBackup(
                    backup, work() + QStringLiteral("/Backups"), {}, {}, nullptr, id, addError);
                sets = SnapshotStore(snapshots).list();
            },
            work()));
        QCOMPARE(sets.size(), 1);
        if (said.isEmpty()) {
            QVERIFY2(added, qPrintable(addError));
            QCOMPARE(restoreError, QStringLiteral("the backup holds none of the chosen slots"));
            QVERIFY(sets.first().manifest.bComplete);
            return;
        }
        QVERIFY(!added);
        for (const QString& error : {restoreError, addError, sets.first().manifest.strError}) {
            QVERIFY2(
                error.contains(QStringLiteral("manifest.json ")) && error.contains(said), qPrintable(error));
        }
        QVERIFY(!sets.first().manifest.bComplete);
    }

    // A slot file of a backup in place of which stands a FIFO or a device: the check of the backup
    // and the slot's listing return, and a write does not take it as a file to send.
    void slotFiles_data() { addKinds({E_KIND::Fifo, E_KIND::ZeroLink, E_KIND::Good}); }
    void slotFiles()
    {
        QFETCH(E_KIND, kind);
        QFETCH(QString, said);
        const QString backup = work() + QStringLiteral("/backup");
        stBackupSlot slot {true, 2, slotfolder::remoteName(2), {}};
        const QString folder = backupmanifest::slotFolder(backup, slot);
        const QByteArray patch = "<TarvoPatch/>";
        const QByteArray audio = testfiles::pedalWav(100);
        put(folder + QStringLiteral("/patch.xml"), patch);
        hostilefiles::make(folder + QStringLiteral("/PhraseA/phrase.wav"), kind, audio);
        // The manifest of the backup as it was made, before the file was replaced.
        slot.files.append({QStringLiteral("patch.xml"), patch.size(), backupmanifest::hashBytes(patch)});
        slot.files.append(
            {QStringLiteral("PhraseA/phrase.wav"), audio.size(), backupmanifest::hashBytes(audio)});
        stBackupManifest manifest;
        manifest.slots << slot;
        pedalhistory::stEntry entry;
        entry.strFolder = backup;
        entry.manifest = manifest;
        bool verified = false;
        bool sourced = false;
        QString why;
        QString sourceError;
        QList<pedalhistory::stSlot> listed;
        QVERIFY(returnsPromptly(
            [&] {
                verified = backupmanifest::verify(backup, manifest, why);
                stSlotSource source;
                sourced = SafeSlotWriter::sourceFromFolder(folder, source, sourceError, false);
                listed = pedalhistory::slots(entry);
            },
            work()));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(verified, said.isEmpty());
        QCOMPARE(sourced, said.isEmpty());
        if (!said.isEmpty()) {
            QVERIFY2(why.contains(QStringLiteral("phrase.wav")), qPrintable(why));
            QVERIFY2(sourceError.contains(QStringLiteral("phrase.wav")), qPrintable(sourceError));
        }
    }

    // The record of interrupted writes is read at every detection: what is not a file is set
    // aside and named, once.
    void halfWrittenRecordEntries_data() { addKinds(); }
    void halfWrittenRecordEntries()
    {
        QFETCH(E_KIND, kind);
        QFETCH(QString, said);
        const QString record = work() + QStringLiteral("/.half-written/pedal-a.json");
        const QByteArray good
            = QJsonDocument(QJsonArray {QJsonObject {{QStringLiteral("memory"), QStringLiteral("internal")},
                                {QStringLiteral("slot"), 7}, {QStringLiteral("files"), QJsonArray()}}})
                  .toJson();
        hostilefiles::make(record, kind, good, kRecordCap);
        QList<halfwritten::stSlot> slots;
        QString problem;
        QVERIFY(returnsPromptly(
            [&] { slots = halfwritten::remembered(work(), QStringLiteral("pedal-a"), &problem); }, work()));
        QCOMPARE(slots.size(), said.isEmpty() ? 1 : 0);
        QCOMPARE(QFileInfo(record).isSymLink() || QFileInfo::exists(record), said.isEmpty());
        if (!said.isEmpty()) {
            QVERIFY2(problem.contains(record + QLatin1Char(' ') + said)
                    && problem.contains(QStringLiteral("set aside")),
                qPrintable(problem));
            QVERIFY(QFileInfo(record + QStringLiteral(".unreadable")).isSymLink()
                || QFileInfo::exists(record + QStringLiteral(".unreadable")));
            QVERIFY(halfwritten::remembered(work(), QStringLiteral("pedal-a"), &problem).isEmpty());
        }
    }

    // A record that does not read whole, or whose entries lack what a clean-up compares, never
    // leads to a slot being removed: it is set aside beside itself and named.
    void damagedHalfWrittenRecord_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("heads missing") << "no head";
        QTest::newRow("heads empty") << "empty head";
        QTest::newRow("heads cut short") << "short head";
        QTest::newRow("sizes missing") << "no size";
        QTest::newRow("memory missing") << "no memory";
        QTest::newRow("cut off") << "cut off";
    }
    void damagedHalfWrittenRecord()
    {
        QFETCH(QString, damage);
        PedalSim sim;
        QVERIFY2(
            sim.start({QStringLiteral("--seed-internal"), QStringLiteral("3")}), qPrintable(sim.errors()));
        stDeviceData data;
        JDeviceInterface& facade = *JDeviceInterface::CreateInstance();
        QVERIFY(facade.ConnectToPort(sim.devicePath(), &data) != nullptr);
        // A filled slot, with every one of its files named in the record.
        const QString slot = sim.internalFolder() + QStringLiteral("/Patch02");
        const QMap<QString, QByteArray> before = testfiles::tree(slot);
        QVERIFY(!before.isEmpty());
        QJsonArray files;
        const QStringList names = before.keys();
        for (const QString& relative : names) {
            const QByteArray bytes = testfiles::contents(slot + QLatin1Char('/') + relative);
            QJsonObject file {{QStringLiteral("path"), relative}, {QStringLiteral("size"), bytes.size()},
                {QStringLiteral("head"),
                    QString::fromLatin1(bytes.left(halfwritten::kHeadBytes).toBase64())}};
            if (damage == QLatin1StringView("no head"))
                file.remove(QStringLiteral("head"));
            if (damage == QLatin1StringView("empty head"))
                file.insert(QStringLiteral("head"), QString());
            if (damage == QLatin1StringView("short head"))
                file.insert(QStringLiteral("head"), QString::fromLatin1(bytes.left(4).toBase64()));
            if (damage == QLatin1StringView("no size"))
                file.remove(QStringLiteral("size"));
            files.append(file);
        }
        QJsonObject entry {{QStringLiteral("memory"), QStringLiteral("internal")},
            {QStringLiteral("slot"), 2}, {QStringLiteral("files"), files}};
        if (damage == QLatin1StringView("no memory"))
            entry.remove(QStringLiteral("memory"));
        QByteArray json = QJsonDocument(QJsonArray {entry}).toJson();
        if (damage == QLatin1StringView("cut off"))
            json.truncate(json.size() / 2);
        const QString pedal = SnapshotStore::pedalId(facade.deviceInfo());
        const QString record = work() + QStringLiteral("/.half-written/") + pedal + QStringLiteral(".json");
        put(record, json);

        const QStringList report = halfwritten::clean(*facade.client(), work(), facade.deviceInfo());
        QCOMPARE(testfiles::tree(slot), before);
        QCOMPARE(report.size(), 1);
        QVERIFY2(report.first().contains(record) && report.first().contains(QStringLiteral("set aside")),
            qPrintable(report.first()));
        QVERIFY(!QFileInfo::exists(record));
        QCOMPARE(testfiles::contents(record + QStringLiteral(".unreadable")), json);
        // Named once: the next clean-up finds nothing to do.
        QVERIFY(halfwritten::clean(*facade.client(), work(), facade.deviceInfo()).isEmpty());
    }
};

LOOPDESK_TEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
