#pragma once

#include "library/jsqlstatement.h"

#include <QSqlRecord>
#include <QVariant>

// The row statements the window runs on the loops table of the open library: whole rows written
// as they are kept in a command, and the few single changes its panes make. Every value bound.
namespace looprows {
// Inserts the row with every column of the record; a NULL id lets the database choose, a number
// restores that id. Returns the row's id, or -1 when the insert failed.
int insert(const QSqlRecord& record);
// Inserts every row with one prepared statement and writes each new id into its record; a row
// whose insert failed keeps its id. Returns the count inserted.
int insertAll(QList<QSqlRecord>& lstRecords);
// Deletes the row with that id.
bool removeById(int iId);
// Writes every column of the record except `id` into the rows `where` selects.
bool update(const QSqlRecord& record, const JSqlStatement& where);
// The row as it is now; an empty record when there is none.
QSqlRecord read(int iId);
// The id of a connected pedal's slot row (a pedal's rows get new ids whenever it is detected
// again); -1 when there is none.
int pedalSlotRow(const QString& strDeviceName, bool bInternal, int iSlot);
// `iId` while it is still that pedal slot's row, else the slot's row now (or -1): a command made
// before a replug finds the loop it changed.
int currentPedalSlotRow(int iId, const QString& strDeviceName, bool bInternal, int iSlot);
// The slot without its loop: isvalid "false", the loop's own columns NULL, the slot's kept.
QSqlRecord emptiedSlot(const QSqlRecord& record);
// " WHERE id=? AND tarvolistid=?" for a list slot row.
JSqlStatement whereListSlot(const QSqlRecord& record);
// " WHERE tarvolistid=? AND "Loop #"=?" for a list slot by its place.
JSqlStatement whereListPlace(const QSqlRecord& record);

// One column of a row set to a value (NULL for a null value); a new patch identifier with it when
// `strNewGuid` is given and the column is not the identifier itself. False for an unknown column.
bool setColumn(int iId, const QString& strColumn, const QVariant& varValue, const QString& strNewGuid);
// The row's working copy of its audio (a pedal loop fetched for playing).
bool setWorkingCopy(int iId, const QString& strPath);
// A loop whose file was found elsewhere: its new file, and the name and description that say so.
bool relocate(int iId, const QString& strName, const QString& strDescription, const QString& strPath);
// The id of the library's own row of that file (not a list slot, not a pedal slot), or -1.
int libraryRowOfFile(const QString& strPath);
// The first pedal row of that slot of a memory; empty when there is none.
QSqlRecord pedalRowOfSlot(int iSlot, bool bInternal);
// Renames the row while it is still that pedal's.
bool renamePedalRow(int iId, const QString& strDeviceId, const QString& strName);
} // namespace looprows
