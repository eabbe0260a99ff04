#pragma once

#include "library/jsqlstatement.h"
#include "library/librarychange.h"

#include <QSqlRecord>
#include <QVariant>

class JDatabaseManager;

// The row statements run on the loops table of the library `db`: whole rows written
// as they are kept in a command, and the few single changes its panes make. Every value bound.
namespace looprows {

// The ORDER BY of a table view sorted by a text column, as people read it ("bass" next to
// "Bass"); `strColumn` is the column as the driver escaped it.
QString orderByText(const QString& strColumn, bool bAscending);
// What makes a row the library's own (not a list slot, not a pedal slot): the one definition
// every statement about library rows uses.
QString libraryRowCondition();
// The rows a table shows, as filters (a WHERE text without the word, values bound): the library,
// the slots of list `iListId`, and a pedal memory's slots.
JSqlStatement libraryRows();
JSqlStatement listRows(int iListId);
JSqlStatement memoryRows(const QString& strDeviceId, bool bInternal);
// Rows whose name, description, artist, genre or tags hold `strText` (% and _ stay wildcards).
JSqlStatement searchRows(const QString& strText);
// " WHERE id=?" for one row; " WHERE id=? AND deviceid=?" for a row while it is still that pedal's.
JSqlStatement whereId(const QVariant& varId);
JSqlStatement wherePedalRow(const QVariant& varId, const QVariant& varDeviceId);

// Inserts the row with every column of the record; a NULL id lets the database choose, a number
// restores that id. Returns the row's id, or -1 when the insert failed.
int insert(JDatabaseManager& db, const QSqlRecord& record);
// Inserts every row with one prepared statement and writes each new id into its record; a row
// whose insert failed keeps its id. Returns the count inserted.
int insertAll(JDatabaseManager& db, QList<QSqlRecord>& lstRecords);
// The owner of the row as it is stored now, for announcing a change of it (anything, with the
// id, when there is no such row).
stLibraryChange owner(JDatabaseManager& db, int iId);
// Deletes the row with that id.
bool removeById(JDatabaseManager& db, int iId);
// Writes every column of the record except `id` into the rows `where` selects.
bool update(JDatabaseManager& db, const QSqlRecord& record, const JSqlStatement& where);
// The row as it is now; an empty record when there is none.
QSqlRecord read(JDatabaseManager& db, int iId);
// The id of a connected pedal's slot row (a pedal's rows get new ids whenever it is detected
// again); -1 when there is none.
int pedalSlotRow(JDatabaseManager& db, const QString& strDeviceName, bool bInternal, int iSlot);
// `iId` while it is still that pedal slot's row, else the slot's row now (or -1): a command made
// before a replug finds the loop it changed.
int currentPedalSlotRow(
    JDatabaseManager& db, int iId, const QString& strDeviceName, bool bInternal, int iSlot);
// The slot without its loop: isvalid "false", the loop's own columns NULL, the slot's kept.
QSqlRecord emptiedSlot(const QSqlRecord& record);
// " WHERE id=? AND tarvolistid=?" for a list slot row.
JSqlStatement whereListSlot(const QSqlRecord& record);
// " WHERE tarvolistid=? AND "Loop #"=?" for a list slot by its place.
JSqlStatement whereListPlace(const QSqlRecord& record);

// One column of a row set to a value (NULL for a null value); a new patch identifier with it when
// `strNewGuid` is given and the column is not the identifier itself. False for an unknown column.
bool setColumn(JDatabaseManager& db, int iId, const QString& strColumn, const QVariant& varValue,
    const QString& strNewGuid);
// The row's working copy of its audio (a pedal loop fetched for playing).
bool setWorkingCopy(JDatabaseManager& db, int iId, const QString& strPath);
// A loop whose file was found elsewhere: its new file, and the name and description that say so.
bool relocate(JDatabaseManager& db, int iId, const QString& strName, const QString& strDescription,
    const QString& strPath);
// The id of the library's own row of that file (not a list slot, not a pedal slot), or -1.
int libraryRowOfFile(JDatabaseManager& db, const QString& strPath);
// The first pedal row of that slot of a memory; empty when there is none.
QSqlRecord pedalRowOfSlot(JDatabaseManager& db, int iSlot, bool bInternal);
// Renames the row while it is still that pedal's.
bool renamePedalRow(JDatabaseManager& db, int iId, const QString& strDeviceId, const QString& strName);
} // namespace looprows
