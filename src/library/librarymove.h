#pragma once

#include "core/jcanceltoken.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Moves the library folder (the database, its audio, the snapshots and backups) to another folder:
// copy, verify, switch. The old folder is never changed: it stays in use until everything in the
// new one has been checked, and it is kept afterwards until the user removes it. Any failure
// removes the partial copy and leaves the old library in use.
//
// No widgets: the work runs on any thread, and the window shows its progress.
namespace librarymove {

struct stProgress {
    // Bytes copied and read back, of the total; the total is known once the folder was listed.
    std::atomic<qint64> iDone {0};
    std::atomic<qint64> iTotal {0};
};

struct stOptions {
    JCancelToken cancel;
    // Updated as the work goes on; may be read from another thread. May be null.
    std::shared_ptr<stProgress> pProgress;
    // Called with the path of each copy once it is written and before it is read back (tests
    // change a copy there to see that the check finds it).
    std::function<void(const QString& strCopy)> afterCopy;
};

struct stResult {
    bool bOk = false;
    QString strError; // for the user: what stopped the move; empty when it succeeded
    QString strFrom; // the folders as used: absolute and clean
    QString strTo;
    int iFiles = 0; // files copied besides the database
    qint64 iBytes = 0;
    int iRowsRewritten = 0; // loops whose file paths were moved along
};

// Why `strTo` cannot take the library of `strFrom` (not empty, inside the library, on a disk with
// less room than `iBytesNeeded`, or not a folder); empty when it can.
QString checkTarget(const QString& strFrom, const QString& strTo, qint64 iBytesNeeded);

// Copies the library folder `strFrom` into the empty or new folder `strTo`, checks every copied
// file against what was read (size and SHA-256) and the copied database (the same content, an
// integrity check), points the copy's rows at their files in the new folder, and then switches:
// the new folder is recorded for the next start (paths::recordLibraryFolder) while this run keeps
// `strFrom`.
stResult move(const QString& strFrom, const QString& strTo, const stOptions& options = {});

} // namespace librarymove
