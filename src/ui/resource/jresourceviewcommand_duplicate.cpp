/*
 * Copies a list. The copy's entry is kept across undo and redo, and undo hides only the copy,
 * never the source.
 */
#include "ui/resource/jresourceviewcommand_duplicate.h"

#include "ui/resource/jresourceview.h"

JResourceViewDuplicateCommand::JResourceViewDuplicateCommand(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data)
    : JResourceViewCommand(pPane, pTarvoList, data, E_DUPLICATE)
{
}

void JResourceViewDuplicateCommand::redo()
{
    const Busy busy(m_pPane);
    if (m_pPane.isNull() || m_pEntry.isNull())
        return;
    // Passing the earlier copy lets a redo after an undo reuse that entry. A null result leaves
    // the stored copy unchanged.
    if (JTarvoList* copy = m_pPane->onClickedDuplicateTarvoList(m_pEntry, m_pCopy))
        setCopy(copy);
}

void JResourceViewDuplicateCommand::undo()
{
    const Busy busy(m_pPane);
    remove(m_pCopy);
}
