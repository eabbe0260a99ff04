/*
 * Builds and runs the undo commands that edit the user's lists. create() picks the subclass from
 * the command type, and push() hands the command to the pane's undo stack, whose push performs the
 * first redo. Each command pins its entry and its copy in the pane through the hold and release
 * calls in setEntry(), setCopy() and the destructor. recreate() and remove() are the shared show
 * and hide steps: remove() saves the widget index and slot rows that a later recreate() reuses.
 */
#include "ui/resource/jresourceviewcommand.h"

#include "ui/resource/jresourceview.h"
#include "ui/resource/jresourceviewcommand_create.h"
#include "ui/resource/jresourceviewcommand_delete.h"
#include "ui/resource/jresourceviewcommand_duplicate.h"
#include "ui/resource/jresourceviewcommand_rename.h"
#include "ui/resource/jtarvolist.h"
#include "ui/services/jshellservices.h"

#include <QUndoStack>

// Only the create command is built without a list; the rename, delete and duplicate commands keep
// the given entry through the base constructor.
JResourceViewCommand* JResourceViewCommand::create(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType)
{
    switch (eType) {
    case E_RENAME:
        return new JResourceViewRenameCommand(pPane, pTarvoList, data);
    case E_CREATE:
        return new JResourceViewCreateCommand(pPane, data);
    case E_DELETE:
        return new JResourceViewDeleteCommand(pPane, pTarvoList, data);
    case E_DUPLICATE:
        return new JResourceViewDuplicateCommand(pPane, pTarvoList, data);
    }
    return nullptr;
}

void JResourceViewCommand::push(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType)
{
    // A null pane builds no command and changes nothing.
    if (pPane == nullptr)
        return;
    JResourceViewCommand* command = create(pPane, pTarvoList, data, eType);
    // QUndoStack::push() takes ownership of the command and calls its redo(), so from here only
    // the stack deletes it.
    if (QUndoStack* stack = pPane->undoStack()) {
        stack->push(command);
        return;
    }
    // No stack (a pane on its own): the edit still happens, it just cannot be undone.
    command->redo();
    delete command;
}

JResourceViewCommand::JResourceViewCommand(
    JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data, E_COMMAND_TYPE eType)
    : m_pPane(pPane)
    , m_data(data)
    , m_eType(eType)
{
    // Going through setEntry() makes the pane hold the entry from the moment the command exists.
    setEntry(pTarvoList);
}

JResourceViewCommand::~JResourceViewCommand()
{
    // Once the pane is gone there is nothing to give the entries back to.
    if (m_pPane.isNull())
        return;
    m_pPane->releaseTarvoList(m_pEntry);
    m_pPane->releaseTarvoList(m_pCopy);
}

void JResourceViewCommand::setEntry(JTarvoList* pEntry)
{
    // Setting the same entry again would hold it twice and release it once. The early return keeps
    // one hold per stored pointer while the pane exists.
    if (pEntry == m_pEntry)
        return;
    if (!m_pPane.isNull()) {
        m_pPane->holdTarvoList(pEntry);
        m_pPane->releaseTarvoList(m_pEntry);
    }
    m_pEntry = pEntry;
}

void JResourceViewCommand::setCopy(JTarvoList* pCopy)
{
    // Same rule as setEntry(), for the copy a duplicate makes.
    if (pCopy == m_pCopy)
        return;
    if (!m_pPane.isNull()) {
        m_pPane->holdTarvoList(pCopy);
        m_pPane->releaseTarvoList(m_pCopy);
    }
    m_pCopy = pCopy;
}

JResourceViewCommand::Busy::Busy(JResourceView* pPane)
    : m_pPane(pPane)
{
    if (pPane != nullptr)
        pPane->setCommandRunning(true);
    // Pane and services are handled separately, so the guard still works when either one is
    // missing.
    if (JShellServices* pServices = JShellServices::current()) {
        // Records whether the services were idle, so the destructor clears the busy state only
        // when this guard set it.
        m_bWasEnabled = !pServices->isBusy();
        pServices->setBusy(true);
    }
}

JResourceViewCommand::Busy::~Busy()
{
    if (JResourceView* pane = m_pPane.data())
        pane->setCommandRunning(false);
    JShellServices* pServices = JShellServices::current();
    // With nested guards, only the one that found the services idle clears them. An inner guard
    // leaves them busy for the outer one.
    if (pServices != nullptr && m_bWasEnabled)
        pServices->setBusy(false);
}

bool JResourceViewCommand::recreate()
{
    if (m_pPane.isNull())
        return false;
    // The first creation has no entry and no key yet; later ones reuse both.
    JTarvoList* previous = m_pEntry.data();
    int key = m_data.iKey;
    // Example: a create's first redo has no entry and key -1, so the database picks a key such as
    // 17, which is then saved into the undo data. After an undo the entry is still held with key
    // 17, so the next redo passes 17 again.
    if (previous != nullptr && previous->getSetPrimaryKey() >= 1)
        key = previous->getSetPrimaryKey();
    JTarvoList* entry = m_pPane->createEmptyTarvoList(previous, m_iWidgetIndex, m_data.strName, key);
    setEntry(entry);
    // When storing fails, the new entry stays set but the key in the undo data keeps its earlier
    // value.
    if (!m_pPane->createTarvoListWithRecords(entry, m_data.lstRecords))
        return false;
    m_data.iKey = entry->getSetPrimaryKey();
    m_pPane->postCreateTarvolist(entry);
    return true;
}

void JResourceViewCommand::remove(JTarvoList* pEntry)
{
    if (m_pPane.isNull() || pEntry == nullptr)
        return;
    QList<QSqlRecord> rows;
    // The pane returns the entry's widget index, or a negative value when nothing was removed.
    m_iWidgetIndex = m_pPane->onClickedRemoveTarvoList(pEntry, &rows);
    // Only a real removal replaces the saved rows, so a refused one keeps the rows from before.
    if (m_iWidgetIndex >= 0)
        m_data.lstRecords = rows;
}
