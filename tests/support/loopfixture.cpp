/*
 * Gives each test the loops table of the shared library database and helpers to fill and read it.
 * The constructor creates the global manager only when none exists, opens the database and empties
 * the table. Each add helper builds a map from column name to value and passes it to insert(),
 * which orders the values by the table's own columns. value() and count() read rows back, and
 * snapshot() prints whole tables for before-and-after comparisons. The temporary folder for files
 * lives as long as the fixture.
 */
#include "support/loopfixture.h"

#include "core/paths.h"
#include "library/jdatabasemanager.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

LoopFixture::LoopFixture()
{
    // The destructor never deletes the manager, so a later fixture reopens and empties the same
    // object instead of making a new one.
    if (dbm == nullptr)
        dbm = new JDatabaseManager;
    dbm->openDatabase();
    // Every fixture starts with an empty loops table, whatever an earlier test left in it.
    clear();
}

LoopFixture::~LoopFixture() = default;

void LoopFixture::clear()
{
    dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM loops")));
}

QString LoopFixture::makeFile(const QString& strName)
{
    const QString path = m_dir.filePath(strName);
    QFile file(path);
    // If the open fails, no file is made but the path is still returned.
    if (file.open(QIODevice::WriteOnly))
        file.write("RIFF");
    return path;
}

QString LoopFixture::missingPath(const QString& strName) const
{
    // The prefix keeps this path apart from makeFile(strName), so the same name can give one
    // existing file and one missing file.
    return m_dir.filePath(QStringLiteral("missing-") + strName);
}

int LoopFixture::insert(const QHash<QString, QVariant>& values)
{
    const QSqlRecord columns = dbm->emptyRecord(QStringLiteral("loops"));
    QVariantList row;
    // Column 0 is left out of the row. The other columns are taken in table order, and a name
    // absent from `values` gives an invalid QVariant, which is stored as NULL. For example, a
    // 5-column table gives a row of 4 values.
    for (int i = 1; i < columns.count(); ++i)
        row << values.value(columns.fieldName(i));
    // On failure the id stays -1 and only a warning is printed; the test itself does not fail
    // here.
    int id = -1;
    if (!dbm->insertRow(JDatabaseManager::E_TABLE_LOOPS, row, id))
        qWarning("insert failed: %s", qUtf8Printable(dbm->lastError().text()));
    return id;
}

int LoopFixture::addLibraryLoop(
    const QString& strName, const QString& strPath, int iRating, const QString& strGuid)
{
    // An empty strGuid stores NULL in both guid columns rather than an empty text. The description
    // is built from the name, so "Intro" gets "desc Intro".
    return insert({{QStringLiteral("isvalid"), QVariant(QStringLiteral("false"))},
        {QStringLiteral("inlibrary"), QVariant(QStringLiteral("true"))},
        {QStringLiteral("Name"), QVariant(strName)},
        {QStringLiteral("Length"), QVariant(QStringLiteral("00:04.250"))},
        {QStringLiteral("Rating"), QVariant(iRating)},
        {QStringLiteral("Description"), QVariant(QStringLiteral("desc ") + strName)},
        {QStringLiteral("Genre"), QVariant(QStringLiteral("Rock"))},
        {QStringLiteral("guidpatch"), QVariant(strGuid.isEmpty() ? QVariant() : QVariant(strGuid))},
        {QStringLiteral("guidoriginal"), QVariant(strGuid.isEmpty() ? QVariant() : QVariant(strGuid))},
        {QStringLiteral("filepath"), QVariant(strPath)}});
}

int LoopFixture::addListSlot(int iListId, int iSlot, const QString& strName, const QString& strPath)
{
    // An empty name makes an empty slot: isvalid is "false", and Name, filepath and guidpatch stay
    // NULL.
    const bool bFilled = !strName.isEmpty();
    QHash<QString, QVariant> v {{QStringLiteral("tarvolistid"), QVariant(iListId)},
        {QStringLiteral("isvalid"), QVariant(QString::fromLatin1(bFilled ? "true" : "false"))},
        {QStringLiteral("inlibrary"), QVariant(QStringLiteral("false"))},
        {QStringLiteral("Loop #"), QVariant(iSlot)}, {QStringLiteral("Rating"), QVariant(0)}};
    if (bFilled) {
        v.insert(QStringLiteral("Name"), strName);
        v.insert(QStringLiteral("filepath"), strPath);
        v.insert(QStringLiteral("guidpatch"), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    }
    return insert(v);
}

int LoopFixture::addDeviceSlot(const QString& strDeviceId, const QString& strDeviceName, bool bInternal,
    int iSlot, const QString& strName)
{
    const bool bFilled = !strName.isEmpty();
    QHash<QString, QVariant> v {{QStringLiteral("deviceid"), QVariant(strDeviceId)},
        {QStringLiteral("devicename"), QVariant(strDeviceName)},
        {QStringLiteral("storagepath"), QVariant(QString::fromLatin1(bInternal ? "internal" : "external"))},
        {QStringLiteral("isvalid"), QVariant(QString::fromLatin1(bFilled ? "true" : "false"))},
        {QStringLiteral("inlibrary"), QVariant(QStringLiteral("false"))},
        {QStringLiteral("Loop #"), QVariant(iSlot)}, {QStringLiteral("Rating"), QVariant(0)}};
    if (bFilled) {
        v.insert(QStringLiteral("Name"), strName);
        // A path on the pedal: never checked on this computer.
        v.insert(QStringLiteral("filepath"), QStringLiteral("/WAVE/%1/%2.WAV").arg(iSlot).arg(strName));
        v.insert(QStringLiteral("guidpatch"), QStringLiteral("aaaaaaaa-2222-3333-4444-555555555555"));
    }
    return insert(v);
}

QVariant LoopFixture::value(int iId, const QString& strColumn) const
{
    QSqlQuery q;
    // The column name is put between double quotes so that names such as "Loop #" work. The id is
    // bound as a parameter. A failed query or a missing row gives an invalid QVariant.
    const QString text = QStringLiteral("SELECT \"%1\" FROM loops WHERE id=?").arg(strColumn);
    if (!dbm->exec(JSqlStatement(text, {iId}), q) || !q.next())
        return QVariant();
    return q.value(0);
}

int LoopFixture::count(const QString& strWhere) const
{
    QSqlQuery q;
    // strWhere is added to the SQL as written. The default "1=1" counts every row. A result of -1
    // means the query failed, which keeps it apart from a count of 0.
    if (!dbm->exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops WHERE ") + strWhere), q)
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

QStringList LoopFixture::snapshot(const QStringList& lstTables)
{
    QStringList rows;
    for (const QString& table : lstTables) {
        QSqlQuery query(dbm->database());
        // ORDER BY id keeps the output the same from one run to the next. If any table cannot be
        // read, the result is only one line naming that table, and rows from earlier tables are
        // dropped.
        if (!query.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id")))
            return {QStringLiteral("cannot read ") + table};
        while (query.next()) {
            QStringList cells;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                cells << (record.isNull(i) ? QStringLiteral("<null>") : record.value(i).toString());
            rows << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

void LoopFixture::reopenEmpty(JDatabaseManager& manager)
{
    // The library is closed before its folder is deleted. If QVERIFY fails, it returns from this
    // function and marks the running test as failed.
    manager.closeDatabase();
    QDir(paths::libraryFolder()).removeRecursively();
    QVERIFY(manager.openDatabase());
}
