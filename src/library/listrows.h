#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

class JDatabaseManager;

// A list in the library: its `tarvolists` row and its 200 slot rows in `loops`. Every operation
// here that touches more than one row runs in one transaction: it either happens whole or leaves
// the database as it was (false, with the error in the manager's lastError()).
namespace listrows {

constexpr int kListSlots = 200;

struct stList {
    int iKey = -1;
    QString strName;
    int iColor = 0;
};
// Every list of the library, by name (then key); false on a database error.
bool lists(JDatabaseManager& db, QList<stList>& lstLists);
// `strWanted` when no list has that name (whatever its case), else the first free
// "strWanted (2)", "strWanted (3)", ...
QString freeName(JDatabaseManager& db, const QString& strWanted);

// Inserts the list row under `iKey` (or a key the database chooses when `iKey` is below 1 or
// already taken; the key used is written back) and its slots: each stored row goes back under its
// own id when that id is free, every slot without a stored row becomes an empty slot.
bool createList(
    JDatabaseManager& db, int& iKey, int iColor, const QString& strName, const QList<QSqlRecord>& lstRows);

// A copy of `iSourceKey` with all its slot rows, empty ones included, under `iKey` as above.
bool duplicateList(JDatabaseManager& db, int iSourceKey, int& iKey, int iColor, const QString& strName);

// Deletes the list row and its slot rows; `lstRemoved` receives the slot rows as they were.
bool removeList(JDatabaseManager& db, int iKey, QList<QSqlRecord>* pRemoved = nullptr);

// Every slot row of a list (empty ones included), or only its filled ones, by slot number.
QList<QSqlRecord> slotRows(JDatabaseManager& db, int iKey, bool bFilledOnly);

bool renameList(JDatabaseManager& db, int iKey, const QString& strName);
bool setListColor(JDatabaseManager& db, int iKey, int iColor);
// The stored name, or a null string when there is no such list.
QString storedName(JDatabaseManager& db, int iKey);

} // namespace listrows
