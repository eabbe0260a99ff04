#pragma once

#include "link/zentrelclient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Slots that held no loop and kept part of a write because the pedal, or its memory card, went
// away before the part could be removed. Each is remembered on this computer (below the snapshot
// store's folder, per pedal) with the first bytes of what was being written, and removed at the
// next write or detection of that pedal, but only while it holds nothing but a part of that
// write: a loop recorded into the slot meanwhile stays where it is.
namespace halfwritten {

struct stFile {
    QString strPath; // relative to the slot folder
    qint64 iSize = 0;
    QByteArray head; // the first kHeadBytes bytes (all of a shorter file)
};

struct stSlot {
    bool bInternal = true;
    int iSlot = 0;
    QList<stFile> files;
};

constexpr int kHeadBytes = 4096;

// What a write of `lstRelative` below the local folder leaves recognisable on the pedal.
QList<stFile> fingerprint(const QString& strLocalFolder, const QStringList& lstRelative);

// The record of one pedal lives in <strRoot>/.half-written/<strPedalId>.json. A record that does
// not read whole, or holds an entry without what a clean-up compares, is never acted on: it is
// moved aside as <...>.json.unreadable and named in pProblem (logged when pProblem is null).
bool remember(const QString& strRoot, const QString& strPedalId, const stSlot& slot);
QList<stSlot> remembered(const QString& strRoot, const QString& strPedalId, QString* pProblem = nullptr);
void forget(const QString& strRoot, const QString& strPedalId, bool bInternal, int iSlot);

// Removes what interrupted writes left on the connected pedal `device`, each part kept in a
// snapshot first and removed only while the slot holds nothing but a part of that write (a
// write that finished, or a loop recorded since, stays). One line per slot dealt with ("slot 7
// of the memory card: removed what an interrupted write had left there"), and one for a record
// set aside; a slot whose memory cannot be reached now stays remembered for the next time.
QStringList clean(ZentrelClient& client, const QString& strRoot, const ZentrelClient::sDeviceInfo& device);

} // namespace halfwritten
