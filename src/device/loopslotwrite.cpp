/*
 * Writes one library loop into a pedal slot and empties slots. write prepares a fresh working
 * folder, puts the audio there by rename or copy, and has the facade write both descriptions. It
 * then builds a slot source from the folder and leaves the transfer to SafeSlotWriter::writeSlot.
 * Only after that succeeds does it fill `written` and update the facade's cached listing. clear
 * asks the writer whether the slot holds bytes and erases only a filled one. pedalGone compares
 * the facade's connection generation with the one a writer was made for.
 */
#include "device/loopslotwrite.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/slotfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace loopslot {

namespace {
// The slot's working folder below the program's temporary folder ("Internal/Loop_07"); a
// folder left from earlier that cannot be emptied gives way to a fresh name.
QString workingFolder(bool bInternal, int iSlot, QString& strError)
{
    // The temporary folder is looked up on first use and kept for later calls. When it is still
    // empty, no working folder can be made.
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    if (strTempDirPath.isEmpty()) {
        strError = QStringLiteral("there is no working folder for the loop's files");
        return {};
    }
    const QString memory = slotfolder::memoryFolderName(bInternal);
    QString name = QStringLiteral("Loop_") + slotfolder::twoDigits(iSlot);
    QString folder = strTempDirPath + QLatin1Char('/') + memory + QLatin1Char('/') + name;
    // An old folder is emptied so that no earlier file joins the new slot. When removal fails,
    // uniqueFolderName picks another name rather than reusing the dirty folder.
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) {
        slotfolder::uniqueFolderName(name, memory, strTempDirPath);
        folder = strTempDirPath + QLatin1Char('/') + memory + QLatin1Char('/') + name;
    }
    // mkpath also creates the memory folder and the Loop folder above PhraseA.
    if (!QDir().mkpath(folder + QStringLiteral("/PhraseA"))) {
        strError = QStringLiteral("cannot create the working folder %1").arg(folder);
        return {};
    }
    return folder;
}
} // namespace

bool write(JDeviceInterface& facade, SafeSlotWriter& writer, const stDeviceData& memory, const stLoop& loop,
    const QString& strAudio, const SafeSlotWriter::Progress& progress, stWritten& written, QString& strError,
    bool bOwnAudio)
{
    J_TRACE();
    // The slot number is checked before any file is touched.
    if (!writer.checkSlot(loop.iLoopNumber, strError))
        return false;
    if (!QFileInfo(strAudio).isFile()) {
        strError = QStringLiteral("%1 does not exist").arg(strAudio);
        return false;
    }
    const QString folder = workingFolder(memory.bInternal, loop.iLoopNumber, strError);
    if (folder.isEmpty())
        return false;
    const QString audio = folder + QStringLiteral("/PhraseA/phrase.wav");
    // A conversion of ours is renamed in; a copy is the fallback when the rename cannot be made.
    if (!(bOwnAudio && QFile::rename(strAudio, audio)) && !QFile::copy(strAudio, audio)) {
        strError = QStringLiteral("cannot copy %1 into the working folder").arg(strAudio);
        return false;
    }
    // The patch description goes into the slot folder and the phrase description into PhraseA,
    // next to the audio.
    if (!facade.CreatePatchXml(&memory, loop, folder)
        || !facade.CreatePhraseXml(&memory, loop, folder + QStringLiteral("/PhraseA"))) {
        strError = QStringLiteral("cannot write the loop's descriptions into %1").arg(folder);
        return false;
    }
    stSlotSource source;
    if (!SafeSlotWriter::sourceFromFolder(folder, source, strError, false))
        return false;
    // On failure `written` and the cached listing stay as they were.
    if (!writer.writeSlot(memory.bInternal, loop.iLoopNumber, source, progress, strError))
        return false;
    QString base;
    QString ignored;
    // The error text is dropped because the slot has already been written at this point.
    writer.baseFolder(memory.bInternal, base, ignored);
    written.strLocalAudio = audio;
    // For example: the base folder, then the slot's remote name, then "PhraseA/phrase.wav".
    written.strRemoteAudio
        = slotfolder::joinRemote(slotfolder::joinRemote(base, slotfolder::remoteName(loop.iLoopNumber)),
            QStringLiteral("PhraseA/phrase.wav"));
    // A copy is used so that the caller's loop keeps its own paths.
    stLoop listed = loop;
    listed.strFilePath = written.strRemoteAudio;
    listed.strTempPath = audio;
    facade.updateLoopInfoForSynch(listed, memory.bInternal);
    return true;
}

bool clear(JDeviceInterface& /*facade*/, SafeSlotWriter& writer, bool bInternal, int iSlot, QString& strError,
    bool* pErased)
{
    J_TRACE();
    // The flag is reset first, so every early return reports that nothing was erased.
    if (pErased != nullptr)
        *pErased = false;
    bool filled = false;
    qint64 bytes = 0;
    if (!writer.slotBytes(bInternal, iSlot, filled, bytes, strError))
        return false;
    // An empty slot returns success with nothing erased.
    if (!filled)
        return true;
    if (!writer.eraseSlot(bInternal, iSlot, strError))
        return false;
    if (pErased != nullptr)
        *pErased = true;
    return true;
}

bool pedalGone(JDeviceInterface& facade, quint64 iGeneration)
{
    // A changed generation means a reconnect happened. That counts as gone even while a pedal is
    // connected.
    return facade.connectionGeneration() != iGeneration || !facade.isConnected();
}

} // namespace loopslot
