/*
 * Adds a new list using the shared show and hide steps, each run under a Busy guard.
 */
#include "ui/resource/jresourceviewcommand_create.h"

#include "ui/resource/jresourceview.h"

JResourceViewCreateCommand::JResourceViewCreateCommand(JResourceView* pPane, const stUndoData& data)
    : JResourceViewCommand(pPane, nullptr, data, E_CREATE)
{
}

void JResourceViewCreateCommand::redo()
{
    const Busy busy(m_pPane);
    // The first redo has no entry yet, so the key in the undo data decides.
    recreate();
}

void JResourceViewCreateCommand::undo()
{
    const Busy busy(m_pPane);
    remove(m_pEntry);
}
