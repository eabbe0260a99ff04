// Loops written to the pedal are known again when the pedal is read back: every writer gives a
// loop its identifiers on the pedal and in the library the same way, so a synchronization calls
// them "same", and a loop changed on the pedal afterwards "changed on the pedal".
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"
#include "library/listrows.h"
#include "pedalwrite/pedalwrite.h"
#include "support/audiofixture.h"
#include "support/pluggedpedal.h"
#include "support/testenv.h"
#include "sync/syncplan.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestWrittenIdentity : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<PluggedPedal> m_pedal;
    std::unique_ptr<JDatabaseManager> m_db;

    QString wav(const QString& name, int rate)
    {
        const QString path = m_work->filePath(name);
        const auto audio = audiofixture::make(rate, 2, rate,
            [](long long frame, int) { return 0.2F * std::sin(0.01F * static_cast<float>(frame)); });
        return audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? path : QString();
    }
    // A library loop of one second, as import makes it: no identifiers yet.
    int libraryLoop(const QString& name, const QString& file)
    {
        stLoop loop;
        loop.strName = name;
        loop.fLength = 1.0F;
        loop.strFilePath = file;
        QList<int> ids;
        return libraryloops::insert(*m_db, {loop}, &ids) ? ids.first() : -1;
    }
    QSqlRecord row(int id) const
    {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE id=?"));
        query.addBindValue(id);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }
    // What a synchronization would say of each internal slot, read from the pedal now.
    QMap<int, QString> reasons()
    {
        stDeviceData listing;
        listing.bInternal = true;
        QString error;
        if (!JDeviceInterface::GetInstance()->loadInternalLoops(&listing, nullptr, &error))
            return {{0, error}};
        syncplan::LibraryIndex library;
        if (!library.read(m_db->database(), listing.listLoops, &error))
            return {{0, error}};
        QMap<int, QString> result;
        for (const syncplan::stRow& planned : syncplan::plan(listing, library))
            result.insert(planned.loop.iLoopNumber, planned.reasonText());
        return result;
    }
    static void edit(const QString& path, const QByteArray& from, const QByteArray& to)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray data = file.readAll();
        file.close();
        QVERIFY2(data.contains(from), data.constData());
        data.replace(from, to);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<JDatabaseManager>();
        QVERIFY(m_db->openDatabase(m_work->filePath(QStringLiteral("library.sqlite"))));
        m_pedal = std::make_unique<PluggedPedal>();
        QVERIFY2(m_pedal->start({QStringLiteral("--no-card")}), qPrintable(m_pedal->sim().errors()));
        QVERIFY(m_pedal->connectFacade());
    }
    void cleanup()
    {
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        m_db->closeDatabase();
        m_db.reset();
        m_work.reset();
    }

    // A library loop, a list slot standing for a library loop, a file the library holds (converted
    // on the way) and a file it does not: only the last is new to the library.
    void writtenLoopsAreTheSame()
    {
        const int library = libraryLoop(QStringLiteral("Library"), wav(QStringLiteral("library.wav"), 44100));
        const QString listed = wav(QStringLiteral("listed.wav"), 44100);
        const int listedLoop = libraryLoop(QStringLiteral("Listed"), listed);
        QVERIFY(m_db->exec(JSqlStatement(
            QStringLiteral(
                "INSERT INTO loops (tarvolistid, isvalid, inlibrary, \"Loop #\", Name, Length, filepath) "
                "VALUES (3, 'true', 'false', 2, 'Listed', '00:01.000', ?)"),
            {listed})));
        const QSqlRecord listSlot = listrows::slotRows(*m_db, 3, true).value(0);
        const QString known = wav(QStringLiteral("known.wav"), 48000);
        const int knownLoop = libraryLoop(QStringLiteral("Known"), known);
        const QString outside = wav(QStringLiteral("outside.wav"), 44100);

        pedalwrite::stSettings settings;
        settings.pLibrary = m_db.get();
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings);
        pedalwrite::stMemory memory;
        const pedalwrite::stResult result = operation.run(memory,
            {pedalwrite::stItem::loop(1, row(library)), pedalwrite::stItem::loop(2, listSlot),
                pedalwrite::stItem::file(3, known), pedalwrite::stItem::file(4, outside)},
            {}, nullptr);
        QVERIFY2(result.allDone(), qPrintable(result.problems().join('\n')));

        const QMap<int, QString> expected {{1, QStringLiteral("same")}, {2, QStringLiteral("same")},
            {3, QStringLiteral("same")}, {4, QStringLiteral("new on the pedal")}};
        QCOMPARE(reasons(), expected);
        // The list slot and the library loop it stands for share the identifiers.
        QCOMPARE(row(listedLoop).value(QStringLiteral("guidpatch")).toString(),
            result.slots.at(1).loop.strPatchGuid);
        QCOMPARE(listrows::slotRows(*m_db, 3, true).value(0).value(QStringLiteral("guidpatch")).toString(),
            result.slots.at(1).loop.strPatchGuid);
        QCOMPARE(row(knownLoop).value(QStringLiteral("guidpatch")).toString(),
            result.slots.at(2).loop.strPatchGuid);

        // Written again: the identifiers stay.
        const QString first = result.slots.first().loop.strPatchGuid;
        QVERIFY(operation.run(memory, {pedalwrite::stItem::loop(5, row(library))}, {}, nullptr).allDone());
        QCOMPARE(reasons().value(5), QStringLiteral("same"));
        QCOMPARE(row(library).value(QStringLiteral("guidpatch")).toString(), first);

        // The pedal changes a loop's options and raises its settings version.
        const QString slot = m_pedal->slotFolder(true, 1);
        edit(slot + QStringLiteral("/patch.xml"), "<SettingsVersion>0</SettingsVersion>",
            "<SettingsVersion>1</SettingsVersion>");
        edit(slot + QStringLiteral("/PhraseA/phrase.xml"), "<SettingsVersion>0</SettingsVersion>",
            "<SettingsVersion>1</SettingsVersion>");
        edit(slot + QStringLiteral("/PhraseA/phrase.xml"), "<IsReversed>0</IsReversed>",
            "<IsReversed>1</IsReversed>");
        QCOMPARE(reasons().value(1), QStringLiteral("changed on the pedal (options)"));
    }
};

LOOPDESK_TEST_MAIN(TestWrittenIdentity)
#include "tst_writtenidentity.moc"
