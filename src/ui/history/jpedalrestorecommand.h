#pragma once

#include "ui/history/historyjobs.h"

#include <QPair>
#include <QUndoCommand>

#include <functional>

// A restore from the Pedal History as one undo step, pushed after the restore is done (its first
// redo does nothing). Undo writes back what the restore replaced, from the snapshot set the
// restore itself made, and empties the slots that were empty before; redo restores again. Both
// go through the one write like every write to the pedal, so each is snapshotted in its turn.
class JPedalRestoreCommand : public QUndoCommand {
public:
    // Runs a restore behind the progress dialog; false when not every slot was done.
    using Run = std::function<bool(historyjobs::stRestore& job)>;

    JPedalRestoreCommand(const QString& strText, historyjobs::stRestore done, Run run);

    void undo() override;
    void redo() override;

    // The job undo runs now: each changed slot from the set that keeps what was replaced, or
    // emptied when the set does not hold it.
    historyjobs::stRestore backward() const;

private:
    historyjobs::stRestore m_forward; // requests only
    QList<QPair<bool, int>> m_changed; // memory (internal) and slot
    QString m_strBackFolder; // the set of the last run forward
    Run m_run;
    bool m_bFirst = true;
};
