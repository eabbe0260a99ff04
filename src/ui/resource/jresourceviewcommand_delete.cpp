#include "ui/resource/jresourceviewcommand_delete.h"

#include "ui/resource/jresourceview.h"

JResourceViewDeleteCommand::JResourceViewDeleteCommand(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data)
    : JResourceViewCommand(pPane, pTarvoList, data, E_DELETE)
{
}

void JResourceViewDeleteCommand::redo()
{
    const Busy busy(m_pPane);
    remove(m_pEntry);
}

void JResourceViewDeleteCommand::undo()
{
    const Busy busy(m_pPane);
    // A removal the database refused left the list where it was.
    if (m_iWidgetIndex != -1)
        recreate();
}
