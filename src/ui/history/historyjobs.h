#pragma once

#include "pedalwrite/pedalwrite.h"

#include <QList>
#include <QObject>

// The pedal history's long operations on the worker: a backup of the pedal, a backup made
// elsewhere added, and kept slot folders put back through the one write. What crosses to the
// worker are values (JBgThread::stBackupPedal, stRestore below).
namespace historyjobs {

// E_RESTORE_SLOTS: one request per memory, run by one write operation so that every loop the
// restore replaces is kept in one snapshot set.
struct stRestore {
    QList<pedalwrite::stRequest> requests;
    // Filled in by the worker:
    QList<pedalwrite::stResult> results; // one per request that ran
    QString strSnapshotId; // the set keeping what the restore replaced; empty when nothing was
    QString strSnapshotFolder;
    bool bFigures = false;
    stMemoryFigures figures;
};

// The object whose progress(int,QString) signal the dialogs of these operations show.
class ProgressSource : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void progress(int iPercentage, QString strText);
};

// Plugs the three operations into the worker (once; later calls do nothing).
void install();

// "Slot 7, 9–10 of the internal memory" of every request's changed slots.
QStringList changedWords(const stRestore& restore);

} // namespace historyjobs
