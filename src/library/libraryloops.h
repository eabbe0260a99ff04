#pragma once

#include "core/stloop.h"

#include <QList>
#include <QString>

class JDatabaseManager;

// Loops taken over from a pedal becoming library rows (inlibrary 'true'), without any window.
namespace libraryloops {
// One row per loop, in order, in one transaction with one prepared statement; every value bound.
// All or nothing: false with the database's reason when a row could not be stored. The new
// rows' ids are appended to `pIds` when it is given.
bool insert(JDatabaseManager& db, const QList<stLoop>& lstLoops, QList<int>* pIds = nullptr,
    QString* pError = nullptr);
} // namespace libraryloops
