/*
 * Reads and writes the library's lists: one tarvolists row per list, plus kListSlots rows in loops
 * whose tarvolistid points at it, one per "Loop #". Creating, duplicating and removing a list open
 * a JTransaction first and commit only after every statement has succeeded, so an early return
 * leaves the work uncommitted. New list rows go through insertListRow, and the key it settles on
 * reaches the caller's reference only after the commit. Reads and the one-column updates run
 * without a transaction.
 */
#include "library/listrows.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace listrows {
namespace {
// Logs the manager's last error and returns false, so a failing step can end with a single return.
bool fail(JDatabaseManager& db)
{
    J_LOG_WARNING("SqlError: %s", qUtf8Printable(db.lastError().text()));
    return false;
}

// True only when the query ran and found that id; a failed query counts as free. strTable is
// spliced into the text, so it must be a table name.
bool keyTaken(JDatabaseManager& db, const QString& strTable, int iKey)
{
    QSqlQuery query(db.database());
    return db.exec(JSqlStatement(
                       QStringLiteral("SELECT 1 FROM ") + strTable + QStringLiteral(" WHERE id=?"), {iKey}),
               query)
        && query.next();
}

// The list row under the wanted key when it is free, else under a new one.
bool insertListRow(JDatabaseManager& db, int& iKey, int iColor, const QString& strName)
{
    // A key below 1, or one already taken, is passed to insertRow as -1. For example, iKey 7 with
    // list 7 present goes in as -1. Whatever key holds after the call is written back.
    int key = iKey >= 1 && !keyTaken(db, QStringLiteral("tarvolists"), iKey) ? iKey : -1;
    if (!db.insertRow(JDatabaseManager::E_TABLE_LISTS, {iColor, strName}, key))
        return false;
    iKey = key;
    return true;
}

// The column names of `loops` after `id`, quoted for a statement.
QStringList quotedLoopColumns(JDatabaseManager& db)
{
    // Field 0 is id and is skipped, so copied rows get ids from the database.
    const QSqlRecord record = db.emptyRecord(QStringLiteral("loops"));
    const QSqlDriver* driver = db.database().driver();
    QStringList names;
    for (int i = 1; i < record.count(); ++i)
        names << driver->escapeIdentifier(record.fieldName(i), QSqlDriver::FieldName);
    return names;
}
} // namespace

bool lists(JDatabaseManager& db, QList<stList>& lstLists)
{
    lstLists.clear();
    QSqlQuery query(db.database());
    if (!db.exec(
            JSqlStatement(QStringLiteral("SELECT id, name, color FROM tarvolists ORDER BY name, id")), query))
        return false;
    while (query.next())
        lstLists << stList {query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()};
    return true;
}

QString freeName(JDatabaseManager& db, const QString& strWanted)
{
    // A failed read leaves the list empty, and strWanted comes back unchanged. With "Live" and
    // "live (2)" stored, "LIVE" gives "LIVE (3)".
    QList<stList> all;
    lists(db, all);
    const auto taken = [&all](const QString& strName) {
        return std::any_of(all.cbegin(), all.cend(), [&strName](const stList& list) {
            return list.strName.compare(strName, Qt::CaseInsensitive) == 0;
        });
    };
    QString name = strWanted;
    for (int n = 2; taken(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(strWanted).arg(n);
    return name;
}

bool createList(
    JDatabaseManager& db, int& iKey, int iColor, const QString& strName, const QList<QSqlRecord>& lstRows)
{
    J_TRACE();
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return false;
    // A local key, so iKey changes only after a successful commit.
    int key = iKey;
    if (!insertListRow(db, key, iColor, strName))
        return fail(db);

    const QSqlRecord columns = db.emptyRecord(QStringLiteral("loops"));
    const int count = columns.count();
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    QSqlQuery insert(db.database());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO loops VALUES(") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        return fail(db);

    // Ids of the stored rows that other rows took meanwhile, read in one statement.
    QSet<qint64> takenIds;
    {
        // low and high span the non-null stored ids. Ids 5 and 9 query 5..9; if 7 and 9 exist, row
        // 9 gets a new id and row 5 keeps its own. With no non-null id, low stays above high and
        // nothing is queried.
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = std::numeric_limits<qint64>::min();
        for (const QSqlRecord& row : lstRows) {
            if (row.value(0).isNull())
                continue;
            low = std::min(low, row.value(0).toLongLong());
            high = std::max(high, row.value(0).toLongLong());
        }
        QSqlQuery taken(db.database());
        if (low <= high
            && db.exec(
                JSqlStatement(QStringLiteral("SELECT id FROM loops WHERE id BETWEEN ? AND ?"), {low, high}),
                taken)) {
            while (taken.next())
                takenIds.insert(taken.value(0).toLongLong());
        }
    }
    QSet<int> filledSlots;
    for (const QSqlRecord& row : lstRows) {
        // The first row for each slot wins; rows outside 1..kListSlots, or for a slot already
        // filled, are dropped.
        const int slot = row.value(QStringLiteral("Loop #")).toInt();
        if (slot < 1 || slot > kListSlots || filledSlots.contains(slot))
            continue;
        filledSlots.insert(slot);
        const QVariant id = row.value(0);
        const bool keepId = !id.isNull() && !takenIds.contains(id.toLongLong());
        insert.bindValue(0, keepId ? id : QVariant());
        for (int i = 1; i < count; ++i) {
            const QString name = columns.fieldName(i);
            // Values are taken by column name, so a stored row in another column order still lands
            // right; tarvolistid gets the new key.
            insert.bindValue(i, name == QLatin1StringView("tarvolistid") ? QVariant(key) : row.value(name));
        }
        if (!insert.exec()) {
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(insert.lastError().text()));
            return false;
        }
    }
    // Each slot still unfilled gets the values from slotrows::rowValues after a NULL id; values
    // beyond the table's columns are not bound.
    const slotrows::stOwner owner = slotrows::stOwner::list(key);
    for (int slot = 1; slot <= kListSlots; ++slot) {
        if (filledSlots.contains(slot))
            continue;
        const QVariantList values = slotrows::rowValues(owner, slot, nullptr);
        insert.bindValue(0, QVariant());
        for (int i = 0; i < values.size() && i + 1 < count; ++i)
            insert.bindValue(i + 1, values.at(i));
        if (!insert.exec()) {
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(insert.lastError().text()));
            return false;
        }
    }
    if (!transaction.commit())
        return false;
    iKey = key;
    return true;
}

bool duplicateList(JDatabaseManager& db, int iSourceKey, int& iKey, int iColor, const QString& strName)
{
    J_TRACE();
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return false;
    int key = iKey;
    if (!insertListRow(db, key, iColor, strName))
        return fail(db);
    // One statement copies every slot, empty ones too, in slot order; ids are new.
    QStringList selected = quotedLoopColumns(db);
    // target keeps the real names. In the SELECT list, tarvolistid is replaced by a placeholder so
    // the copies point at the new list.
    const QStringList target = selected;
    // The name is looked up as the driver quoted it. When it is absent, nothing is copied and
    // false returns before the commit.
    const qsizetype listColumn = selected.indexOf(QStringLiteral("\"tarvolistid\""));
    if (listColumn < 0)
        return false;
    selected[listColumn] = QStringLiteral("?");
    // Placeholders bind in text order: the one in the SELECT list takes key, the one in WHERE
    // takes iSourceKey. The ORDER BY hands out new ids in slot order.
    const JSqlStatement copy(QStringLiteral("INSERT INTO loops (") + target.join(QLatin1Char(','))
            + QStringLiteral(") SELECT ") + selected.join(QLatin1Char(','))
            + QStringLiteral(" FROM loops WHERE tarvolistid=? ORDER BY \"Loop #\", id"),
        {key, iSourceKey});
    if (!db.exec(copy) || !transaction.commit())
        return false;
    iKey = key;
    return true;
}

QList<QSqlRecord> slotRows(JDatabaseManager& db, int iKey, bool bFilledOnly)
{
    QSqlQuery query(db.database());
    QList<QSqlRecord> rows;
    // A filled slot stores isvalid as the text 'true'. A failed query gives an empty list,
    // indistinguishable from a list with no rows.
    const QString filter = bFilledOnly ? QStringLiteral("isvalid='true' AND ") : QString();
    if (!db.exec(JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE ") + filter
                         + QStringLiteral("\"tarvolistid\"=? ORDER BY \"Loop #\", id"),
                     {iKey}),
            query))
        return rows;
    while (query.next())
        rows << query.record();
    return rows;
}

bool removeList(JDatabaseManager& db, int iKey, QList<QSqlRecord>* pRemoved)
{
    J_TRACE();
    JTransaction transaction(&db);
    if (!transaction.isActive())
        return false;
    // Rows are read inside the transaction and before the delete, and only when asked for; the
    // caller receives them only after the commit.
    const QList<QSqlRecord> rows = pRemoved != nullptr ? slotRows(db, iKey, false) : QList<QSqlRecord>();
    if (!db.deleteRow(JDatabaseManager::E_TABLE_LISTS, iKey)
        || !db.exec(JSqlStatement(QStringLiteral("DELETE FROM loops WHERE tarvolistid=?"), {iKey})))
        return fail(db);
    if (!transaction.commit())
        return false;
    if (pRemoved != nullptr)
        *pRemoved = rows;
    return true;
}

bool renameList(JDatabaseManager& db, int iKey, const QString& strName)
{
    return db.updateRow(JDatabaseManager::E_TABLE_LISTS, iKey, {QStringLiteral("name")}, {strName});
}

bool setListColor(JDatabaseManager& db, int iKey, int iColor)
{
    return db.updateRow(JDatabaseManager::E_TABLE_LISTS, iKey, {QStringLiteral("color")}, {iColor});
}

QString storedName(JDatabaseManager& db, int iKey)
{
    QSqlQuery query(db.database());
    if (db.exec(JSqlStatement(QStringLiteral("SELECT name FROM tarvolists WHERE \"id\"=?"), {iKey}), query)
        && query.next())
        return query.value(0).toString();
    return QString();
}

} // namespace listrows
