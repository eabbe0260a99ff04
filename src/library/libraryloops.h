#pragma once

#include "core/stloop.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class JDatabaseManager;

// Loops taken over from a pedal becoming library rows (inlibrary 'true'), without any window.
namespace libraryloops {
// The loop a row of `loops` describes (any kind of row): its slot number, values, identifiers and
// paths. Truth values are read as the program writes them ("true") and as the driver's own
// updates left them (1).
stLoop loopOfRow(const QSqlRecord& row);

// One row per loop, in order, in one transaction with one prepared statement; every value bound.
// All or nothing: false with the database's reason when a row could not be stored. The new
// rows' ids are appended to `pIds` when it is given.
bool insert(JDatabaseManager& db, const QList<stLoop>& lstLoops, QList<int>* pIds = nullptr,
    QString* pError = nullptr);

// The library loop (inlibrary 'true', lowest id) whose audio is this file; empty when there is
// none or the database fails.
QSqlRecord libraryRowOfFile(JDatabaseManager& db, const QString& strPath);

// The first library loop (lowest id) of that origin, as the whole row; empty when there is none
// or the database fails.
QSqlRecord libraryRowOfOrigin(JDatabaseManager& db, const QString& strOrigin);

// The identifiers a loop goes to a pedal with: the same for every writer, so that
// synchronization finds the library loop again.
struct stIdentity {
    QString strPatch;
    QString strOrigin;
};
// The identity of the loop of row `iRowId` (a library loop or a list slot). A row with both
// identifiers keeps them. A list slot without stands for the library loop of its audio file
// (`strFile`), whose identifiers it takes; a loop that has none yet gets one new identifier as
// both, stored in the library loop and the list slot in one transaction. False with the
// database's reason.
bool identityForPedal(JDatabaseManager& db, int iRowId, const QString& strFile, stIdentity& identity,
    QString* pError = nullptr);

// The library loops (inlibrary 'true') known by any of these identifiers, as patch or origin,
// each once, lowest id first. False with the database's reason.
bool libraryRowsOfIdentities(
    const QSqlDatabase& db, QStringList lstGuids, QList<QSqlRecord>& lstRows, QString* pError = nullptr);

// The library loop of row `iId` takes over a pedal's loop: its values, identifiers, length
// ("mm:ss.zzz") and audio file. Runs in the caller's transaction, if any, and is announced as a
// change of the library. False with the database's reason.
bool takeOverPedalLoop(JDatabaseManager& db, int iId, const stLoop& loop, const QString& strName,
    const QString& strLength, const QString& strFile, QString* pError = nullptr);
} // namespace libraryloops
