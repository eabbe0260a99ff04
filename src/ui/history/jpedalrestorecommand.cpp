#include "ui/history/jpedalrestorecommand.h"

#include "device/backupmanifest.h"

#include <QFile>

namespace {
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
    m_forward.requests = done.requests;
}

historyjobs::stRestore JPedalRestoreCommand::backward() const
{
    stBackupManifest kept;
    if (!m_strBackFolder.isEmpty()) {
        QFile file(m_strBackFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName));
        QString ignored;
        if (!file.open(QIODevice::ReadOnly) || !backupmanifest::fromJson(file.readAll(), kept, ignored))
            kept = stBackupManifest();
    }
    historyjobs::stRestore job;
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
            request.items << (it == kept.slots.cend()
                    ? pedalwrite::stItem::clear(slot)
                    : pedalwrite::stItem::slotFolder(
                        slot, backupmanifest::slotFolder(m_strBackFolder, *it), it->files));
        }
        if (!request.items.isEmpty())
            job.requests << request;
    }
    return job;
}

void JPedalRestoreCommand::undo()
{
    historyjobs::stRestore job = backward();
    if (!job.requests.isEmpty() && m_run)
        m_run(job);
}

void JPedalRestoreCommand::redo()
{
    if (std::exchange(m_bFirst, false))
        return;
    historyjobs::stRestore job;
    job.requests = m_forward.requests;
    if (m_run) {
        m_run(job);
        m_strBackFolder = job.strSnapshotFolder;
        m_changed = changedOf(job);
    }
}
