/*
 * Decides where the audio and loop settings of one item to write come from. resolve() prefers the
 * item's own library row, then a library row matched by file path, then the bare file.
 * planPedalAudio and fetch handle rows held on a pedal, preferring a local working copy named by
 * temppath over the pedal file. giveIdentity fills the patch and origin identifiers.
 */
#include "pedalwrite/loopsource.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace loopsource {
namespace {
// The texts of this file, in the "pedalwrite" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pedalwrite)
};

QString unreadableText()
{
    return Texts::tr("its audio could not be read from the pedal");
}

QString storageOf(bool bInternal)
{
    return bInternal ? QStringLiteral("internal") : QStringLiteral("external");
}
} // namespace

bool isPedalRow(const QSqlRecord& row)
{
    // Any non-empty device id marks the row as a loop held on a pedal.
    return !row.value(QStringLiteral("deviceid")).toString().isEmpty();
}

stSource resolve(JDatabaseManager* pLibrary, bool bNewLoopsLoop, const pedalwrite::stItem& item,
    const pedalwrite::stMemory& memory, const QString& strFetched)
{
    stSource source;
    QSqlRecord row = item.row;
    // Only an item without a row is looked up in the library by absolute path. When that also
    // fails, the loop is named from its file.
    if (row.isEmpty()) {
        // A file the library holds is that loop, with its name, options and identifiers.
        const QString path = QFileInfo(item.strFile).absoluteFilePath();
        if (pLibrary != nullptr)
            row = libraryloops::libraryRowOfFile(*pLibrary, path);
        if (row.isEmpty()) {
            source.strAudio = path;
            source.strShownFile = path;
            // The name is the file name without its last suffix, cut to 30 characters: "/x/My
            // Loop.v2.wav" gives "My Loop.v2".
            source.loop.strName = QFileInfo(path).completeBaseName().left(30);
            source.loop.iLoopNumber = item.iSlot;
            source.loop.bIsLoop = bNewLoopsLoop;
            return source;
        }
    }
    source.loop = libraryloops::loopOfRow(row);
    source.loop.iLoopNumber = item.iSlot;
    // The slot always comes from the item, and the row's temp path is not kept.
    source.loop.strTempPath.clear();
    if (isPedalRow(row)) {
        source.bFromPedal = true;
        // True only when the row is this same memory and slot: same device id, same storage side
        // and same loop number.
        source.bSelf = row.value(QStringLiteral("deviceid")).toString() == memory.strDeviceId
            && row.value(QStringLiteral("storagepath")).toString() == storageOf(memory.bInternal)
            && row.value(QStringLiteral("Loop #")).toInt() == item.iSlot;
        source.strShownFile = row.value(QStringLiteral("filepath")).toString();
        source.strAudio
            = !strFetched.isEmpty() ? strFetched : row.value(QStringLiteral("temppath")).toString();
    } else {
        source.iRowId = row.value(QStringLiteral("id")).toInt();
        source.strAudio = row.value(QStringLiteral("filepath")).toString();
        source.strShownFile = source.strAudio;
    }
    if (source.loop.strName.isEmpty())
        source.loop.strName = QFileInfo(source.strShownFile).completeBaseName().left(30);
    return source;
}

pedalplan::stAudioPlan planPedalAudio(JDeviceInterface& facade, const QSqlRecord& row, int iChannels)
{
    const QString working = row.value(QStringLiteral("temppath")).toString();
    if (!working.isEmpty() && QFileInfo(working).isFile())
        return pedalplan::plan(working, iChannels);
    // Only its size is asked for: the audio itself comes when the loop is written.
    pedalplan::stAudioPlan plan;
    const QString remote = row.value(QStringLiteral("filepath")).toString();
    FileSystemEntryInfo info;
    if (remote.isEmpty() || facade.client()->GetInfo(remote, false, &info) != 0 || !info.exists) {
        plan.strWhat = unreadableText();
        return plan;
    }
    // Pedal audio is kept as is, at the size the pedal reports.
    plan.eKind = pedalplan::E_KIND::AsIs;
    plan.iBytes = static_cast<qint64>(info.size);
    return plan;
}

bool fetch(JDeviceInterface& facade, const QSqlRecord& row, const QString& strLocal, QString& strWhy)
{
    const QString working = row.value(QStringLiteral("temppath")).toString();
    // The working copy may belong to a slot this run writes over: a copy of it is taken now.
    if (!working.isEmpty() && QFileInfo(working).isFile()) {
        // Removed first because QFile::copy does not overwrite an existing file; a failed copy
        // falls through to the pedal.
        QFile::remove(strLocal);
        if (QFile::copy(working, strLocal))
            return true;
    }
    const QString remote = row.value(QStringLiteral("filepath")).toString();
    FileSystemEntryInfo info;
    // The fetched file must match the size the pedal reports; otherwise it is deleted and counted
    // as unreadable.
    if (remote.isEmpty() || facade.ReadRemoteFile(remote, strLocal, nullptr) != 0
        || facade.client()->GetInfo(remote, false, &info) != 0 || !info.exists
        || info.size != QFileInfo(strLocal).size()) {
        QFile::remove(strLocal);
        strWhy = unreadableText();
        return false;
    }
    return true;
}

bool giveIdentity(JDatabaseManager* pLibrary, stSource& source, QString& strWhy)
{
    stLoop& loop = source.loop;
    // Only a loop from a library row gets identifiers recorded in that library. Pedal loops and
    // unmatched files keep their own or get new ones.
    if (!source.bFromPedal && source.iRowId > 0 && pLibrary != nullptr) {
        libraryloops::stIdentity identity;
        if (!libraryloops::identityForPedal(*pLibrary, source.iRowId, source.strAudio, identity, &strWhy)) {
            strWhy = Texts::tr("its identifiers could not be stored in the library (%1)").arg(strWhy);
            return false;
        }
        loop.strPatchGuid = identity.strPatch;
        loop.strOriginalGuid = identity.strOrigin;
        return true;
    }
    // One identifier for both: a loop that is new to every library starts its own line.
    if (loop.strPatchGuid.isEmpty() || loop.strOriginalGuid.isEmpty()) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        loop.strPatchGuid = guid;
        loop.strOriginalGuid = guid;
    }
    return true;
}

} // namespace loopsource
