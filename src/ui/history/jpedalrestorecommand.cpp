/*
 * Turns a finished Pedal History restore into an undo step and builds the jobs it runs later. The
 * constructor records, from the finished job, which (memory, slot) pairs changed and the snapshot
 * folder the restore made. backward turns these into requests that write the snapshot's copies
 * back. redo runs the forward requests again and replaces both records with the new run's, so the
 * next undo uses the newest snapshot.
 */
#include "ui/history/jpedalrestorecommand.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "device/backupmanifest.h"
#include "device/slotfolders.h"

#include <algorithm>

namespace {
// Most bytes read from a snapshot manifest: 16 MiB.
constexpr qint64 kMaxManifestSize = 16 * 1024 * 1024;

// Flattens every result into pairs: an internal result that changed slots 2 and 5 gives (true, 2)
// and (true, 5).
QList<QPair<bool, int>> changedOf(const historyjobs::stRestore& job)
{
    QList<QPair<bool, int>> changed;
    for (const pedalwrite::stResult& result : job.results) {
        for (const int slot : result.changedSlots())
            changed << qMakePair(result.bInternalMemory, slot);
    }
    return changed;
}
} // namespace

JPedalRestoreCommand::JPedalRestoreCommand(const QString& strText, historyjobs::stRestore done, Run run)
    : QUndoCommand(strText)
    , m_changed(changedOf(done))
    , m_strBackFolder(done.strSnapshotFolder)
    , m_run(std::move(run))
{
    // Only the requests are kept for redo.
    m_forward.requests = done.requests;
}

historyjobs::stRestore JPedalRestoreCommand::backward() const
{
    stBackupManifest kept;
    historyjobs::stRestore job;
    // With no folder, kept stays empty, so every changed slot is emptied.
    if (!m_strBackFolder.isEmpty()) {
        QByteArray json;
        QString why;
        if (!boundedread::readAll(
                m_strBackFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName),
                kMaxManifestSize, json, why)
            || !backupmanifest::fromJson(json, kept, why)) {
            // Without the set's list every slot would count as empty before and be erased.
            J_LOG_WARNING("Restore not undone: the snapshot in %s cannot be read (%s)",
                qUtf8Printable(m_strBackFolder), qUtf8Printable(why));
            return job;
        }
    }
    // Each forward request gives at most one backward request, with the same memory and settings
    // but the reason replaced. Only changed slots of that memory are written, and a request with
    // none is dropped.
    for (const pedalwrite::stRequest& forward : m_forward.requests) {
        pedalwrite::stRequest request;
        request.memory = forward.memory;
        request.settings = forward.settings;
        request.settings.strReason = QStringLiteral("undo of a restore");
        for (const auto& changed : m_changed) {
            const bool internal = changed.first;
            const int slot = changed.second;
            if (internal != forward.memory.bInternal)
                continue;
            const auto it = std::find_if(
                kept.slots.cbegin(), kept.slots.cend(), [internal, slot](const stBackupSlot& s) {
                    return s.bInternal == internal && s.iSlot == slot;
                });
            // A slot kept without all of a loop's files was half-written when the restore
            // replaced it: undo empties it rather than make it half-written again.
            const bool whole = it != kept.slots.cend()
                && std::all_of(slotfolder::slotFiles().cbegin(), slotfolder::slotFiles().cend(),
                    [&it](const QString& name) {
                        return std::any_of(
                            it->files.cbegin(), it->files.cend(), [&name](const stBackupFile& file) {
                                return file.strPath == name && file.iSize > 0;
                            });
                    });
            // When the kept slot has every file slotFiles names with a size above zero, its folder
            // is written back with those files; otherwise the slot is cleared.
            request.items << (whole ? pedalwrite::stItem::slotFolder(
                                  slot, backupmanifest::slotFolder(m_strBackFolder, *it), it->files)
                                    : pedalwrite::stItem::clear(slot));
        }
        if (!request.items.isEmpty())
            job.requests << request;
    }
    return job;
}

void JPedalRestoreCommand::undo()
{
    historyjobs::stRestore job = backward();
    // Nothing runs when there is no request, for example after an unreadable manifest, or when
    // there is no runner.
    if (!job.requests.isEmpty() && m_run)
        m_run(job);
}

void JPedalRestoreCommand::redo()
{
    // The first redo is the push itself, after the restore already ran, so it is skipped once;
    // exchange turns the flag off.
    if (std::exchange(m_bFirst, false))
        return;
    historyjobs::stRestore job;
    job.requests = m_forward.requests;
    if (m_run) {
        m_run(job);
        // The records follow the new run whether or not the run reported every slot done.
        m_strBackFolder = job.strSnapshotFolder;
        m_changed = changedOf(job);
    }
}
