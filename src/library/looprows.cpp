/*
 * Builds and runs the statements on the loops table, with every value bound. Each successful write
 * tells the manager what changed through db.announce and a stLibraryChange. That change is taken
 * either from the written record or from owner, which reads the row's owning columns again. The
 * filter helpers return WHERE fragments for other code to join into its own statements, and
 * libraryRowCondition is the single text for the library's own rows.
 */
#include "library/looprows.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace looprows {
namespace {
const QString kTable = QStringLiteral("loops");
} // namespace

stLibraryChange owner(JDatabaseManager& db, int iId)
{
    QSqlQuery query(db.database());
    if (!db.exec(JSqlStatement(QStringLiteral("SELECT id, tarvolistid, deviceid, storagepath, inlibrary FROM "
                                              "loops WHERE id=?"),
                     {iId}),
            query)
        || !query.next()) {
        // An unreadable or missing row gets the widest change, still carrying its id, so listeners
        // refresh everything rather than miss it.
        stLibraryChange unknown = stLibraryChange::everything();
        unknown.lstRowIds = {iId};
        return unknown;
    }
    // ofRow gets only the five columns selected above.
    return stLibraryChange::ofRow(query.record());
}

namespace {
QString insertText(const QSqlRecord& record, const QSqlDriver* pDriver)
{
    QStringList names;
    QStringList marks;
    for (int i = 0; i < record.count(); ++i) {
        // Names come from the record and are escaped by the driver; there is one placeholder per
        // name.
        names << pDriver->escapeIdentifier(record.fieldName(i), QSqlDriver::FieldName);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO loops (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
        + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}
} // namespace

int insert(JDatabaseManager& db, const QSqlRecord& record)
{
    QList<QSqlRecord> one {record};
    // The id is read back from the copy that insertAll wrote it into; any count other than 1 means
    // the insert failed.
    return insertAll(db, one) == 1 ? one.first().value(QStringLiteral("id")).toInt() : -1;
}

int insertAll(JDatabaseManager& db, QList<QSqlRecord>& lstRecords)
{
    // The statement is built from the first record, so an empty list or an empty first record
    // inserts nothing.
    if (lstRecords.isEmpty() || lstRecords.first().isEmpty())
        return 0;
    QSqlDatabase connection = db.database();
    QSqlQuery query(connection);
    // The rows of one command all have the columns of the loops table, in the same order.
    const int columns = lstRecords.first().count();
    const QString text = insertText(lstRecords.first(), connection.driver());
    J_LOG_DEBUG("query: %s", qUtf8Printable(text));
    if (!query.prepare(text)) {
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(query.lastError().text()));
        return 0;
    }
    int inserted = 0;
    for (QSqlRecord& record : lstRecords) {
        // A record with a different column count would misbind the positional placeholders, so it
        // is skipped and not counted.
        if (record.count() != columns)
            continue;
        for (int i = 0; i < columns; ++i)
            query.bindValue(i, record.isNull(i) ? QVariant() : record.value(i));
        if (!query.exec()) {
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(query.lastError().text()));
            // A failed row is logged and skipped. Earlier rows stay inserted and later ones are
            // still tried, since there is no transaction here.
            continue;
        }
        // Both a restored id and a chosen one come back through lastInsertId; each row is
        // announced on its own.
        record.setValue(QStringLiteral("id"), query.lastInsertId().toInt());
        db.announce(stLibraryChange::ofRow(record));
        ++inserted;
    }
    return inserted;
}

bool removeById(JDatabaseManager& db, int iId)
{
    if (iId < 0)
        return false;
    const JSqlStatement statement(QStringLiteral("DELETE FROM loops WHERE id=?"), {iId});
    J_LOG_DEBUG("query: %s", qUtf8Printable(statement.strText));
    // Read before the delete, because afterwards owner could only report everything.
    const stLibraryChange was = owner(db, iId);
    if (db.exec(statement)) {
        db.announce(was);
        return true;
    }
    J_LOG_WARNING("Sql Error: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

bool update(JDatabaseManager& db, const QSqlRecord& record, const JSqlStatement& where)
{
    QSqlRecord values = record;
    // id is left out of the SET list, so the selected rows keep their ids. A record without id
    // gives -1, which remove ignores.
    values.remove(values.indexOf(QStringLiteral("id")));
    for (int i = 0; i < values.count(); ++i)
        values.setGenerated(i, true);
    J_LOG_DEBUG("query: UPDATE loops ... %s", qUtf8Printable(where.strText));
    if (db.updateRecord(values, where, kTable)) {
        // Announced from the original record, which still carries the id.
        db.announce(stLibraryChange::ofRow(record));
        return true;
    }
    J_LOG_WARNING("Sql Error: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

QSqlRecord read(JDatabaseManager& db, int iId)
{
    QSqlQuery query;
    if (!db.exec(JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE id=?"), {iId}), query)
        || !query.next())
        return {};
    return query.record();
}

QSqlRecord emptiedSlot(const QSqlRecord& record)
{
    QSqlRecord slot = record;
    // The slot's own columns (id, tarvolistid, Loop # and any not named here) stay, so the row
    // keeps its place.
    slot.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
    for (const char* pColumn :
        {"Name", "Length", "Rating", "Description", "Artist", "Genre", "Tags", "filepath", "temppath"})
        slot.setNull(QString::fromLatin1(pColumn));
    return slot;
}

JSqlStatement whereListSlot(const QSqlRecord& record)
{
    return JSqlStatement(QStringLiteral("WHERE id=? AND tarvolistid=?"),
        {record.value(QStringLiteral("id")), record.value(QStringLiteral("tarvolistid"))});
}

JSqlStatement whereListPlace(const QSqlRecord& record)
{
    return JSqlStatement(QStringLiteral("WHERE tarvolistid=? AND \"Loop #\"=?"),
        {record.value(QStringLiteral("tarvolistid")), record.value(QStringLiteral("Loop #"))});
}
int pedalSlotRow(JDatabaseManager& db, const QString& strDeviceName, bool bInternal, int iSlot)
{
    QSqlQuery query(db.database());
    const JSqlStatement find(
        QStringLiteral("SELECT id FROM loops WHERE deviceid IS NOT NULL AND devicename=? "
                       "AND storagepath=? AND \"Loop #\"=? ORDER BY id DESC"),
        {strDeviceName, bInternal ? QStringLiteral("internal") : QStringLiteral("external"), iSlot});
    if (!db.exec(find, query) || !query.next())
        return -1;
    return query.value(0).toInt();
}

int currentPedalSlotRow(
    JDatabaseManager& db, int iId, const QString& strDeviceName, bool bInternal, int iSlot)
{
    const QSqlRecord row = read(db, iId);
    // iId is kept while its row exists, has a device id, and sits in the same slot and storage;
    // the device name is not compared. Otherwise the slot is looked up again.
    if (!row.isEmpty() && !row.value(QStringLiteral("deviceid")).toString().isEmpty()
        && row.value(QStringLiteral("Loop #")).toInt() == iSlot
        && (row.value(QStringLiteral("storagepath")).toString() == QLatin1String("internal")) == bInternal)
        return iId;
    return pedalSlotRow(db, strDeviceName, bInternal, iSlot);
}

namespace {
// Runs a change of row `iAnnounced` and announces it (a change of hidden columns only: -1).
bool run(JDatabaseManager& db, const JSqlStatement& statement, int iAnnounced = -1)
{
    J_LOG_DEBUG("query: %s", qUtf8Printable(statement.strText));
    if (db.exec(statement)) {
        // owner is read after the change, so the announcement names the row's owner as it is now.
        if (iAnnounced >= 0)
            db.announce(owner(db, iAnnounced));
        return true;
    }
    J_LOG_WARNING("Sql Error: %s", qUtf8Printable(db.lastError().text()));
    return false;
}
} // namespace

bool setColumn(JDatabaseManager& db, int iId, const QString& strColumn, const QVariant& varValue,
    const QString& strNewGuid)
{
    if (iId < 0)
        return false;
    // The column is checked against the table before its name is spliced into the text.
    if (!db.emptyRecord(kTable).contains(strColumn)) {
        J_LOG_WARNING("Sql Error: no column %s", qUtf8Printable(strColumn));
        return false;
    }
    QString text = QStringLiteral("UPDATE loops SET ")
        + db.database().driver()->escapeIdentifier(strColumn, QSqlDriver::FieldName) + QStringLiteral("=?");
    // A non-null value is bound as its text form, so 4 is stored as "4".
    QVariantList values {varValue.isNull() ? QVariant() : QVariant(varValue.toString())};
    // For setColumn(db, 12, "Rating", 4, "g"), this runs SET "Rating"=?, guidpatch=? WHERE id=?
    // with "4", "g", 12. Setting guidpatch itself adds no second guidpatch.
    if (!strNewGuid.isEmpty() && strColumn != QLatin1StringView("guidpatch")) {
        text += QStringLiteral(", guidpatch=?");
        values << strNewGuid;
    }
    text += QStringLiteral(" WHERE id=?");
    values << iId;
    return run(db, JSqlStatement(text, values), iId);
}

bool setWorkingCopy(JDatabaseManager& db, int iId, const QString& strPath)
{
    // Announced: a pedal row shows its join mark once its audio is here.
    return run(
        db, JSqlStatement(QStringLiteral("UPDATE loops SET temppath=? WHERE id=?"), {strPath, iId}), iId);
}

bool relocate(JDatabaseManager& db, int iId, const QString& strName, const QString& strDescription,
    const QString& strPath)
{
    return run(db,
        JSqlStatement(QStringLiteral("UPDATE loops SET Name=?, Description=?, filepath=? WHERE id=?"),
            {strName, strDescription, strPath, iId}),
        iId);
}

QString libraryRowCondition()
{
    return QStringLiteral("inlibrary='true'");
}

JSqlStatement libraryRows()
{
    return JSqlStatement(libraryRowCondition());
}

JSqlStatement listRows(int iListId)
{
    return JSqlStatement(QStringLiteral("tarvolistid=?"), {iListId});
}

JSqlStatement memoryRows(const QString& strDeviceId, bool bInternal)
{
    return JSqlStatement(QStringLiteral("deviceid=? AND storagepath=?"),
        {strDeviceId, bInternal ? QStringLiteral("internal") : QStringLiteral("external")});
}

JSqlStatement searchRows(const QString& strText)
{
    // The text is bound, never spliced into the statement: a quote is just a character.
    const QString pattern = QLatin1Char('%') + strText + QLatin1Char('%');
    // The same pattern is bound once per LIKE, five times; "a" becomes "%a%".
    return JSqlStatement(
        QStringLiteral("Name LIKE ? OR Description LIKE ? OR Artist LIKE ? OR Genre LIKE ? OR Tags LIKE ?"),
        QVariantList(5, pattern));
}

JSqlStatement whereId(const QVariant& varId)
{
    return JSqlStatement(QStringLiteral(" WHERE id=?"), {varId});
}

JSqlStatement wherePedalRow(const QVariant& varId, const QVariant& varDeviceId)
{
    return JSqlStatement(QStringLiteral(" WHERE id=? AND deviceid=?"), {varId, varDeviceId});
}

int libraryRowOfFile(JDatabaseManager& db, const QString& strPath)
{
    QSqlQuery query(db.database());
    // Of several library rows for one file, the lowest id is returned.
    if (!db.exec(JSqlStatement(QStringLiteral("SELECT id FROM loops WHERE filepath=? AND ")
                         + libraryRowCondition() + QStringLiteral(" ORDER BY id LIMIT 1"),
                     {strPath}),
            query)
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

QSqlRecord pedalRowOfSlot(JDatabaseManager& db, int iSlot, bool bInternal)
{
    QSqlQuery query(db.database());
    // With no order and no device matched, this is whichever row of that slot and storage the
    // query yields first.
    if (!db.exec(JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE \"Loop #\" = ? AND storagepath = ? "
                                              "AND deviceid IS NOT NULL"),
                     {iSlot, bInternal ? QStringLiteral("internal") : QStringLiteral("external")}),
            query)
        || !query.next())
        return {};
    return query.record();
}

bool renamePedalRow(JDatabaseManager& db, int iId, const QString& strDeviceId, const QString& strName)
{
    // The deviceid condition leaves the row alone once it belongs to another device. An update
    // that matches no row still returns true.
    return run(db,
        JSqlStatement(QStringLiteral("UPDATE loops SET Name = ? WHERE id = ? AND deviceid = ?"),
            {strName, iId, strDeviceId}),
        iId);
}

QString orderByText(const QString& strColumn, bool bAscending)
{
    // strColumn is spliced, not bound, so it must already be escaped. SQLite's NOCASE collation
    // ignores ASCII case.
    return QStringLiteral("ORDER BY %1 COLLATE NOCASE %2")
        .arg(strColumn, bAscending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
}

} // namespace looprows
