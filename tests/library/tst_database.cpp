/*
 * Exercises one JDatabaseManager against the library's SQLite file: creating it in a fresh home
 * with the exact schema, bringing earlier formats up to date, the row helpers and what they
 * refuse, check constraints, bound values that carry quotes and SQL text, change announcements
 * tied to commits and threads, per-thread connections, and files that are damaged or only
 * unreachable. The manager is one member shared by every test function, and init reopens it empty
 * before each, so no test sees another's rows. Several tests close it, rewrite or replace the file
 * and reopen it by path. libraryRow supplies the positional values that insertRow takes for the
 * loops table.
 */
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "library/looprows.h"
#include "library/slotrows.h"
#include "support/loopfixture.h"
#include "support/smalldisk.h"
#include "support/testenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <mutex>

using testfiles::contents;

namespace {
// The 29 columns after id for a library row, with the given name, path and patch id.
QVariantList libraryRow(const QString& name, const QString& path, const QString& guid)
{
    // Positions matter, because tests overwrite single entries: 1 is isvalid, 2 is the deviceid
    // that deviceRowsAreDeleted counts, 4 is storagepath, 5 is inlibrary, 7 the name, 22 and 23
    // the patch id, and 28, the last of the 29, the path. A library row is thus isvalid 'false'
    // and inlibrary 'true'.
    QVariantList v;
    v << QVariant() << "false" << QVariant() << QVariant() << QVariant() << "true" // tarvolistid..inlibrary
      << QVariant() << name << "00:05.000"
      << "3"
      << "desc"
      << "artist"
      << "Rock"
      << "tags"
      << "StopInstantly"
      << "3-Click" << 4 << 120 << "false"
      << "true" << 1 << 1 << guid << guid << QVariant() << QVariant() << QVariant() << QVariant() << path;
    return v;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private:
    // The single manager under test; cleanupTestCase closes it after the last test function.
    JDatabaseManager m_dbm;

private Q_SLOTS:
    // QTest calls init before every data row as well, so each row of a data-driven test also
    // starts from an empty, open database.
    void init() { LoopFixture::reopenEmpty(m_dbm); }
    void cleanupTestCase() { m_dbm.closeDatabase(); }

    void freshHomeGetsFileAndExactSchema()
    {
        // The file lands under the test home, so a run never touches a real library.
        QCOMPARE(m_dbm.databasePath(),
            testenv::home() + QStringLiteral("/.local/share/loopdesk/Loopdesk.db.sqlite"));
        QVERIFY(QFile::exists(m_dbm.databasePath()));
        QSqlQuery q;
        // Sorting by name descending puts tarvolists before loops; the stored SQL must equal the
        // constants character for character, and the third next() proves there is no other table.
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral(
                               "SELECT sql FROM sqlite_master WHERE type='table' ORDER BY name DESC")),
            q));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), JDatabaseManager::kCreateListsTable);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), JDatabaseManager::kCreateLoopsTable);
        QVERIFY(!q.next());
        // Thirty fields are id plus the 29 values libraryRow gives; field 7 is a name with a space
        // and a hash, so statements must quote it.
        QCOMPARE(m_dbm.emptyRecord(QStringLiteral("loops")).count(), 30);
        QCOMPARE(m_dbm.emptyRecord(QStringLiteral("loops")).fieldName(7), QStringLiteral("Loop #"));

        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("PRAGMA user_version")), q) && q.next());
        QCOMPARE(q.value(0).toInt(), JDatabaseManager::kSchemaVersion);
        // The journal mode is the reason damagedFilesAreLeftUntouched checkpoints and removes the
        // -wal and -shm files before rewriting the file.
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("PRAGMA journal_mode")), q) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }

    void secondStartKeepsTheSchema()
    {
        // Reopening the same file must not recreate or reject it; an insert afterwards shows the
        // lists table still takes rows.
        m_dbm.closeDatabase();
        QVERIFY(m_dbm.openDatabase());
        int id = 0;
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("after restart")}, id));
    }

    // Every earlier file is brought up to the current format on opening, whoever opens it, and
    // keeps its rows; a file that cannot be brought up is left exactly as it was.
    void earlierFormatsAreBroughtUpToDate_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("opens");
        const QString loops = JDatabaseManager::kCreateLoopsTable;
        const QString lists = JDatabaseManager::kCreateListsTable;
        // Version 0 with only loops: opening must add the lists table and all three indexes.
        QTest::newRow("unmarked, loops only") << 0 << QStringList {loops} << true;
        QTest::newRow("format 1, no indexes") << 1 << QStringList {lists, loops} << true;
        QTest::newRow("format 1, lists only") << 1 << QStringList {lists} << true;
        // A loops table whose columns differ cannot be migrated, so the open must fail.
        QTest::newRow("a loops table of another layout")
            << 1 << QStringList {lists, QStringLiteral("CREATE TABLE loops (id INTEGER PRIMARY KEY, Name)")}
            << false;
    }
    void earlierFormatsAreBroughtUpToDate()
    {
        QFETCH(int, version);
        QFETCH(QStringList, tables);
        QFETCH(bool, opens);
        m_dbm.closeDatabase();
        // Removing the whole folder also drops stale -wal and -shm files, so the old file is the
        // only state.
        QDir(paths::libraryFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(paths::libraryFolder()));
        const QString path = paths::databaseFile();
        {
            // A separate named connection writes the earlier format straight through Qt's SQLite
            // driver, bypassing the manager; the braces end it before removeDatabase, which wants
            // no handle still in use.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QSqlQuery q(old);
            for (const QString& table : tables)
                QVERIFY2(q.exec(table), qPrintable(q.lastError().text()));
            // Row 7 is written only where a loops table of the current layout exists, and is
            // looked for again after the upgrade.
            if (tables.contains(JDatabaseManager::kCreateLoopsTable))
                QVERIFY(q.exec(QStringLiteral(
                    "INSERT INTO loops (id, isvalid, inlibrary, Name) VALUES (7, 'true', 'true', 'kept')")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // Snapshot for the refused case, where the file must stay byte for byte as it was.
        const QByteArray before = contents(path);

        QCOMPARE(m_dbm.openDatabase(), opens);
        if (!opens) {
            // The message must name the file so the user can find it.
            QVERIFY2(m_dbm.openErrorText().contains(path), qPrintable(m_dbm.openErrorText()));
            QCOMPARE(contents(path), before);
            return;
        }
        QSqlQuery q;
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("PRAGMA user_version")), q) && q.next());
        QCOMPARE(q.value(0).toInt(), JDatabaseManager::kSchemaVersion);
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral(
                               "SELECT name FROM sqlite_master WHERE type IN ('table', 'index') AND name "
                               "NOT LIKE 'sqlite_%' ORDER BY name")),
            q));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        // The exact sorted list fails on a missing index as well as on an extra table or index.
        QCOMPARE(names,
            (QStringList {QStringLiteral("loops"), QStringLiteral("loops_device_slot"),
                QStringLiteral("loops_library_name"), QStringLiteral("loops_list_slot"),
                QStringLiteral("tarvolists")}));
        QCOMPARE(m_dbm.emptyRecord(QStringLiteral("loops")).count(), 30);
        if (tables.contains(JDatabaseManager::kCreateLoopsTable)) {
            QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT Name FROM loops WHERE id=7")), q)
                && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("kept"));
        }
    }

    void listRowsAndUpdate()
    {
        int id = 0;
        // The lists row takes color then name; id 0 asks for a new id, written back as 1.
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {2, QStringLiteral("first")}, id));
        QCOMPARE(id, 1);
        id = 7;
        // A non-zero id is used as given, and the same id a second time is refused.
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {3, QStringLiteral("seventh")}, id));
        QCOMPARE(id, 7);
        id = 7;
        QVERIFY(!m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {3, QStringLiteral("again")}, id));

        id = 3;
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("third")}, id));
        // updateRow takes parallel lists of column names and values for the row with id 3.
        QVERIFY(m_dbm.updateRow(JDatabaseManager::E_TABLE_LISTS, 3, {QStringLiteral("color")}, {5}));
        QSqlQuery q;
        QVERIFY(m_dbm.readAll(JDatabaseManager::E_TABLE_LISTS, q));
        QMap<int, int> colours;
        while (q.next())
            colours[q.value(0).toInt()] = q.value(1).toInt();
        QCOMPARE(colours.value(3), 5);
        // Row 1 keeps the color 2 it was inserted with, so the update touched only row 3.
        QCOMPARE(colours.value(1), 2);

        // Column names come from code and must exist; empty lists are refused.
        QVERIFY(!m_dbm.updateRow(JDatabaseManager::E_TABLE_LISTS, 3, {QStringLiteral("color=1;--")}, {1}));
        QVERIFY(!m_dbm.updateRow(JDatabaseManager::E_TABLE_LISTS, 3, {}, {}));
        QVERIFY(m_dbm.deleteRow(JDatabaseManager::E_TABLE_LISTS, 3));
        QVERIFY(m_dbm.readAll(JDatabaseManager::E_TABLE_LISTS, q));
        int rows = 0;
        while (q.next())
            ++rows;
        // Ids 1 and 7 remain after row 3 is deleted.
        QCOMPARE(rows, 2);
        // The query kind names no table, so there is nothing to read in full and the call fails.
        QVERIFY(!m_dbm.readAll(JDatabaseManager::E_TABLE_QUERY, q));
    }

    // A slot row keeps the musician's notes of its loop, in a list as on a pedal (a list made by a
    // synchronization once lost them).
    void slotRowsKeepTheLoopsNotes()
    {
        stLoop loop;
        loop.iLoopNumber = 2;
        loop.strName = QStringLiteral("Verse");
        loop.strDescription = QStringLiteral("capo 2");
        loop.strArtist = QStringLiteral("The Band");
        loop.strTags = QStringLiteral("live");
        // The same loop is written once for list 9 and once for a device owner, then both rows are
        // read back.
        QVERIFY(slotrows::writeSlots(m_dbm, slotrows::stOwner::list(9), 200, {loop}));
        QVERIFY(slotrows::writeSlots(m_dbm,
            slotrows::stOwner::device(QStringLiteral("/dev/ttyACM0"), QStringLiteral("Kiro"), true), 99,
            {loop}));
        // value(0) yields an empty record if the list has no slot, and the comparisons below then
        // fail.
        const QSqlRecord listed = listrows::slotRows(m_dbm, 9, true).value(0);
        QSqlQuery pedal;
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral(
                               "SELECT * FROM loops WHERE deviceid IS NOT NULL AND isvalid='true'")),
            pedal));
        QVERIFY(pedal.next());
        for (const QSqlRecord& row : {listed, pedal.record()}) {
            QCOMPARE(row.value("Loop #").toInt(), 2);
            QCOMPARE(row.value("Description").toString(), loop.strDescription);
            QCOMPARE(row.value("Artist").toString(), loop.strArtist);
            QCOMPARE(row.value("Tags").toString(), loop.strTags);
        }
    }

    void checkConstraints_data()
    {
        QTest::addColumn<int>("column"); // index into the 29 values
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // isvalid takes 'true' here and 'false' in libraryRow, but other text and null are
        // refused; inlibrary refuses the integer 1 although it reads as true; storagepath takes
        // 'external' (and 'internal' in deviceRowsAreDeleted) but not 'cloud'.
        QTest::newRow("isvalid true") << 1 << QVariant("true") << true;
        QTest::newRow("isvalid maybe") << 1 << QVariant("maybe") << false;
        QTest::newRow("isvalid null") << 1 << QVariant() << false;
        QTest::newRow("inlibrary 1") << 5 << QVariant(1) << false;
        QTest::newRow("storagepath external") << 4 << QVariant("external") << true;
        QTest::newRow("storagepath cloud") << 4 << QVariant("cloud") << false;
    }
    void checkConstraints()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QVariantList row = libraryRow(QStringLiteral("n"), QStringLiteral("/p.wav"), QString());
        // Exactly one value of an otherwise valid row changes, so the outcome depends on that
        // column alone.
        row[column] = value;
        int id = 0;
        QCOMPARE(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS, row, id), accepted);
        // A refused insert must leave a readable reason in lastError.
        if (!accepted)
            QVERIFY(!m_dbm.lastError().text().isEmpty());
    }

    void hostileValuesAreStoredAndMatchedExactly()
    {
        const QString name = QStringLiteral("O'Brien's \"loop\"");
        const QString path = QStringLiteral("/music/it's \"here\"/a'b.wav");
        // Quote-laden name, path and patch id must go in and come back as data, never as SQL.
        const QString guid = QStringLiteral("x' OR '1'='1");
        int id = 0;
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS, libraryRow(name, path, guid), id));
        int other = 0;
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS,
            libraryRow(QStringLiteral("innocent"), QStringLiteral("/b.wav"),
                QStringLiteral("11111111-2222-3333-4444-555555555555")),
            other));

        QSqlQuery q;
        // The patch id is bound to the placeholder, so its text compares as a plain value.
        QVERIFY(m_dbm.exec(
            JSqlStatement(QStringLiteral("SELECT id, Name, filepath FROM loops WHERE guidpatch=?"), {guid}),
            q));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), id);
        QCOMPARE(q.value(1).toString(), name);
        QCOMPARE(q.value(2).toString(), path);
        QVERIFY(!q.next()); // the injection text matched only itself

        // A targeted update through the driver's statement and a hand-written, bound WHERE clause.
        QSqlRecord values = m_dbm.emptyRecord(QStringLiteral("loops"));
        // Without id in the record, the update cannot rewrite the key.
        values.remove(values.indexOf(QStringLiteral("id")));
        QStringList names, texts;
        // Every field is first left out of the statement, then Name alone put back, so only Name
        // is set.
        for (int i = 0; i < values.count(); ++i)
            values.setGenerated(i, false);
        values.setValue(QStringLiteral("Name"), QStringLiteral("D'Arcy"));
        values.setGenerated(QStringLiteral("Name"), true);
        // The WHERE text is given separately with its own bound value; the two reads that follow
        // show only the hostile row was renamed.
        QVERIFY(m_dbm.updateRecord(
            values, JSqlStatement(QStringLiteral("WHERE guidpatch=?"), {guid}), QStringLiteral("loops")));
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT Name FROM loops ORDER BY id")), q));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("D'Arcy"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("innocent"));

        // Columns may be given by their display names, quoted by the manager, and the SQL-like
        // text is stored verbatim.
        QVERIFY(m_dbm.updateRow(JDatabaseManager::E_TABLE_LOOPS, other,
            {QStringLiteral("Loop #"), QStringLiteral("Tags")},
            {12, QStringLiteral("a'); DROP TABLE loops; --")}));
        QVERIFY(
            m_dbm.exec(
                JSqlStatement(QStringLiteral("SELECT \"Loop #\", Tags FROM loops WHERE id=?"), {other}), q)
            && q.next());
        // That this select works at all shows the loops table survived the stored text.
        QCOMPARE(q.value(0).toInt(), 12);
        QCOMPARE(q.value(1).toString(), QStringLiteral("a'); DROP TABLE loops; --"));

        // deleteRecord matches on the selection's non-null fields.
        QSqlRecord selection = m_dbm.emptyRecord(QStringLiteral("loops"));
        // As in the update above, only filepath takes part in the match.
        for (int i = 0; i < selection.count(); ++i)
            selection.setGenerated(i, false);
        selection.setValue(QStringLiteral("filepath"), path);
        selection.setGenerated(QStringLiteral("filepath"), true);
        QVERIFY(m_dbm.deleteRecord(selection, QStringLiteral("loops")));
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops")), q) && q.next());
        // Only the innocent row is left.
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void deviceRowsAreDeleted()
    {
        QVariantList device
            = libraryRow(QStringLiteral("d"), QStringLiteral("/Patch01/PhraseA/phrase.wav"), QString());
        // Indexes 2 to 5 become deviceid, the device name, storage 'internal' and inlibrary
        // 'false'.
        device[2] = QStringLiteral("/dev/ttyACM0");
        device[3] = QStringLiteral("Tarvo Kiro ZR");
        device[4] = QStringLiteral("internal");
        device[5] = QStringLiteral("false");
        int id = 0;
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS, device, id));
        QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS,
            libraryRow(QStringLiteral("l"), QStringLiteral("/l.wav"), QString()), id));
        // The query kind with id 0 runs the statement from deleteDeviceRowsStatement instead of
        // deleting by id.
        QVERIFY(m_dbm.deleteRow(JDatabaseManager::E_TABLE_QUERY, 0, deleteDeviceRowsStatement()));
        QSqlQuery q;
        QVERIFY(m_dbm.exec(
                    JSqlStatement(QStringLiteral("SELECT COUNT(*), SUM(deviceid IS NOT NULL) FROM loops")), q)
            && q.next());
        // One row left and no deviceid among them: the library row stayed, the device row went.
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 0);
    }

    void generateRecordTypes()
    {
        QSqlRecord record = m_dbm.emptyRecord(QStringLiteral("loops"));
        // One name and no values do not pair up, so nothing is generated.
        QVERIFY(!m_dbm.generateRecord({QStringLiteral("Name")}, {}, record));
        // Seven names and seven values; the unknown column does not make the call fail.
        QVERIFY(m_dbm.generateRecord(
            {QStringLiteral("Name"), QStringLiteral("bpMinute"), QStringLiteral("Rating"),
                QStringLiteral("isLoop"), QStringLiteral("Length"), QStringLiteral("Loop #"),
                QStringLiteral("nosuch")},
            {QStringLiteral("x"), QStringLiteral("12a"), QStringLiteral("4"), QStringLiteral("true"),
                QStringLiteral("00:01.000"), QStringLiteral("17"), QStringLiteral("y")},
            record));
        QCOMPARE(record.value(QStringLiteral("Name")).toString(), QStringLiteral("x"));
        QCOMPARE(record.value(QStringLiteral("bpMinute")).toLongLong(), 0LL); // not a number gives 0
        QCOMPARE(record.value(QStringLiteral("Rating")).toString(), QStringLiteral("4"));
        QCOMPARE(record.value(QStringLiteral("isLoop")).toString(), QStringLiteral("true"));
        QCOMPARE(record.value(QStringLiteral("Length")).toString(), QStringLiteral("00:01.000"));
        // The text '17' arrives as the integer 17 for the slot number column.
        QCOMPARE(record.value(QStringLiteral("Loop #")).toLongLong(), 17LL);
    }

    void closedConnectionRefusesEverything()
    {
        // After closing, each helper reports failure instead of reopening; init reopens before the
        // next test.
        m_dbm.closeDatabase();
        int id = 0;
        QSqlQuery q;
        QVERIFY(!m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("x")}, id));
        QVERIFY(!m_dbm.readAll(JDatabaseManager::E_TABLE_LOOPS, q));
        QVERIFY(!m_dbm.deleteRow(JDatabaseManager::E_TABLE_LOOPS, 1));
    }

    // A change is announced once per owner, when its transaction commits, on the manager's own
    // thread; a rolled-back change is never announced.
    void changesAreAnnouncedOnceAtTheirCommit()
    {
        using E_SCOPE = stLibraryChange::E_SCOPE;
        // looprows works on the global dbm, so it is pointed at this manager and the scope guard
        // restores it on every exit, early failures included.
        JDatabaseManager* const previous = dbm;
        dbm = &m_dbm;
        const auto restore = qScopeGuard([&] { dbm = previous; });
        QList<stLibraryChange> heard;
        QList<QThread*> threads;
        connect(&m_dbm, &JDatabaseManager::changed, this, [&](const stLibraryChange& change) {
            heard << change;
            threads << QThread::currentThread();
        });
        // A slot row belongs to list 3 and not to the library; the own row belongs to the library.
        QSqlRecord slot = m_dbm.emptyRecord(QStringLiteral("loops"));
        slot.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
        slot.setValue(QStringLiteral("inlibrary"), QStringLiteral("false"));
        slot.setValue(QStringLiteral("tarvolistid"), 3);
        QSqlRecord own = m_dbm.emptyRecord(QStringLiteral("loops"));
        own.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
        own.setValue(QStringLiteral("inlibrary"), QStringLiteral("true"));
        QList<QSqlRecord> rows {slot, slot, own};
        {
            JTransaction transaction(&m_dbm);
            // insertAll returns how many rows it wrote and puts each new id into rows, which the
            // checks below read.
            QCOMPARE(looprows::insertAll(*dbm, rows), 3);
            // Nothing is announced while the transaction is still open.
            QVERIFY(heard.isEmpty());
            QVERIFY(transaction.commit());
        }
        // Three rows give two announcements, one per owner: list 3 with both slot ids in insert
        // order, then the library with the own row's id.
        QCOMPARE(heard.size(), 2);
        QCOMPARE(heard[0].eScope, E_SCOPE::List);
        QCOMPARE(heard[0].iListId, 3);
        QCOMPARE(heard[0].lstRowIds,
            (QList<int> {
                rows[0].value(QStringLiteral("id")).toInt(), rows[1].value(QStringLiteral("id")).toInt()}));
        QCOMPARE(heard[1].eScope, E_SCOPE::Library);
        QCOMPARE(heard[1].lstRowIds, QList<int> {rows[2].value(QStringLiteral("id")).toInt()});

        heard.clear();
        {
            JTransaction transaction(&m_dbm);
            // The guard is destroyed without commit, so the delete is rolled back, nothing is
            // heard and the row is still there.
            QVERIFY(looprows::removeById(*dbm, rows[2].value(QStringLiteral("id")).toInt()));
        }
        QVERIFY(heard.isEmpty());
        QVERIFY(!looprows::read(*dbm, rows[2].value(QStringLiteral("id")).toInt()).isEmpty());

        // Outside a transaction at once; the owner is the row's as it was before it went.
        QVERIFY(looprows::removeById(*dbm, rows[0].value(QStringLiteral("id")).toInt()));
        // rows[0] was list 3's slot, so the list scope is announced.
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].eScope, E_SCOPE::List);

        // From a worker: queued to the manager's thread.
        heard.clear();
        threads.clear();
        std::unique_ptr<QThread> worker(QThread::create(
            [&] { m_dbm.announce(stLibraryChange::memory(QStringLiteral("/dev/x"), false)); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        // The worker has finished, yet nothing arrived, because delivery waits for this thread's
        // event loop, which QTRY_COMPARE runs.
        QVERIFY(heard.isEmpty());
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(threads[0], QThread::currentThread());
        // sameOwner holds for an equal memory owner, while concerns is false once the flag
        // differs.
        QVERIFY(heard[0].sameOwner(stLibraryChange::memory(QStringLiteral("/dev/x"), false)));
        QVERIFY(!heard[0].concerns(stLibraryChange::memory(QStringLiteral("/dev/x"), true)));
        // The slot captured locals by reference, so it must be gone before they are.
        disconnect(&m_dbm, &JDatabaseManager::changed, this, nullptr);
    }

    void transactionGuardRollsBack()
    {
        {
            // The first guard ends without commit, so its row is rolled back; only 'kept' is left.
            JTransaction transaction(&m_dbm);
            QVERIFY(transaction.isActive());
            int id = 0;
            QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("gone")}, id));
        }
        {
            JTransaction transaction(&m_dbm);
            int id = 0;
            QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("kept")}, id));
            QVERIFY(transaction.commit());
        }
        QSqlQuery q;
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT name FROM tarvolists")), q));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("kept"));
        QVERIFY(!q.next());
    }

    void workerThreadHasItsOwnConnection()
    {
        // Handed back under a mutex: the thread's end is ordered where the sanitizer sees it.
        std::mutex handed;
        bool inserted = false;
        QString connection;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            int id = 0;
            const bool ok
                = m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {4, QStringLiteral("from worker")}, id);
            // The worker's name is read before release, and it must differ from the main
            // connection's name.
            const QString name = m_dbm.database().connectionName();
            m_dbm.releaseThreadConnection();
            const std::lock_guard lock(handed);
            inserted = ok;
            connection = name;
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        const std::lock_guard lock(handed);
        QVERIFY(inserted);
        QVERIFY(connection != JDatabaseManager::kConnectionName);
        // Once released, the worker's connection is no longer registered with Qt.
        QVERIFY(!QSqlDatabase::contains(connection));
        QSqlQuery q;
        // The main connection sees the worker's row, so the worker's insert was committed.
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT name FROM tarvolists WHERE color=4")), q)
            && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("from worker"));
    }

    void damagedFilesAreLeftUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated") << "truncated";
        // user_version 99 lies beyond kSchemaVersion, a format this manager cannot read.
        QTest::newRow("newer format") << "newer";
    }
    void damagedFilesAreLeftUntouched()
    {
        QFETCH(QString, kind);
        const QString path = m_dbm.databasePath();
        // Enough rows to span several pages, so that a truncation cuts real data.
        for (int i = 0; i < 300; ++i) {
            int id = 0;
            QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS,
                libraryRow(QStringLiteral("loop %1").arg(i), QStringLiteral("/x/%1.wav").arg(i), QString()),
                id));
        }
        if (kind == QLatin1String("newer"))
            QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("PRAGMA user_version = 99"))));
        // The checkpoint moves all pages into the main file, so with -wal and -shm removed the
        // rewritten bytes are the whole library.
        QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))));
        m_dbm.closeDatabase();
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));

        QByteArray bytes = contents(path);
        if (kind == QLatin1String("garbage")) {
            // Same length, every byte the same value, so nothing in it is a valid SQLite header.
            bytes = QByteArray(bytes.size(), '\x5a');
        } else if (kind == QLatin1String("truncated")) {
            bytes.truncate(bytes.size() / 2);
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }

        // A failed open leaves the manager closed; the insert below is refused and the file still
        // unchanged, so no later call reopens or recreates it.
        QVERIFY(!m_dbm.openDatabase());
        QVERIFY2(m_dbm.openErrorText().contains(path), qPrintable(m_dbm.openErrorText()));
        QCOMPARE(contents(path), bytes);
        int id = 0;
        QVERIFY(!m_dbm.insertRow(JDatabaseManager::E_TABLE_LISTS, {1, QStringLiteral("x")}, id));
        QCOMPARE(contents(path), bytes);
    }

    // A library that cannot be read now is not damaged: a full disk and a lock are named as what
    // they are, never with the advice to move the library away, and a library on a disk that
    // can only be read is read as it is. Needs a small disk of its own (a tmpfs mount).
    void accessProblemsAreNotCalledDamage_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("full disk") << true;
        QTest::newRow("read-only disk") << false;
    }
    void accessProblemsAreNotCalledDamage()
    {
        QFETCH(bool, full);
        LOOPDESK_SMALL_DISK(disk, "2m");
        // Closed before the disk goes.
        const auto close = qScopeGuard([&] { m_dbm.closeDatabase(); });
        const QString path = disk.filePath(QStringLiteral("Loopdesk.db.sqlite"));
        m_dbm.closeDatabase();
        // This overload opens a file at the given path, here on the small disk.
        QVERIFY(m_dbm.openDatabase(path));
        for (int i = 0; i < 20; ++i) {
            int id = 0;
            QVERIFY(m_dbm.insertRow(JDatabaseManager::E_TABLE_LOOPS,
                libraryRow(QStringLiteral("loop %1").arg(i), QStringLiteral("/x/%1.wav").arg(i), QString()),
                id));
        }
        m_dbm.closeDatabase();
        const QByteArray before = contents(path);
        if (full) {
            QFile filler(disk.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Blocks are written until a write or flush fails, which leaves the disk with no room.
            while (filler.write(block) == block.size() && filler.flush()) { }
            QVERIFY(!m_dbm.openDatabase(path));
            const QString why = m_dbm.openErrorText();
            // The message must say the disk is full and must not speak of damage or advise moving
            // the library.
            QVERIFY2(why.contains(QStringLiteral("is full")) && !why.contains(QStringLiteral("damaged"))
                    && !why.contains(QStringLiteral("move it away")),
                qPrintable(why));
        } else {
            QVERIFY(disk.makeReadOnly());
            QVERIFY2(m_dbm.openDatabase(path), qPrintable(m_dbm.openErrorText()));
            // The manager reports that it opened read-only, yet still reads all 20 rows.
            QVERIFY(m_dbm.isReadOnly());
            QSqlQuery q;
            QVERIFY(m_dbm.exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops")), q) && q.next());
            QCOMPARE(q.value(0).toInt(), 20);
        }
        // In both cases the file is byte for byte what was written before the problem.
        QCOMPARE(contents(path), before);
    }
};

LOOPDESK_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
