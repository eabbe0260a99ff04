/*
 * Renames one list by key, swapping between the new and the old name stored in the undo data.
 */
#include "ui/resource/jresourceviewcommand_rename.h"

#include "ui/resource/jresourceview.h"

JResourceViewRenameCommand::JResourceViewRenameCommand(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data)
    : JResourceViewCommand(pPane, pTarvoList, data, E_RENAME)
{
}

void JResourceViewRenameCommand::redo()
{
    const Busy busy(m_pPane);
    // Both directions use the key given at construction. If the pane or the entry is gone, the
    // rename is silently skipped.
    if (!m_pPane.isNull() && !m_pEntry.isNull())
        m_pPane->renameTarvoList(m_pEntry, m_data.iKey, m_data.strName);
}

void JResourceViewRenameCommand::undo()
{
    const Busy busy(m_pPane);
    if (!m_pPane.isNull() && !m_pEntry.isNull())
        m_pPane->renameTarvoList(m_pEntry, m_data.iKey, m_data.strOldName);
}
