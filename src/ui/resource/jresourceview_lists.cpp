// The user's lists: the plain operations the list commands call, and the worker operation that
// stores a list with its slots. What the user triggers lives in ops/listops.
#include "ui/resource/jresourceview.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "ui/prompt/jprompter.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jtarvolist.h"
#include "ui/resource/ops/listops.h"
#include "ui/services/jshellservices.h"
#include "ui/worker/jprogressdialog.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <QVBoxLayout>

// E_CREATE_TARVOLIST on the worker: the list row and its slots in one transaction, on the
// worker's own connection; the payload carries the key obtained.
void JResourceView::createTarvoList(
    JBgThread& /*worker*/, JBgThread::stCreateTarvolist& payload, JBgThread::stOutcome& outcome)
{
    // A null library counts as failure without touching the database. outcome.bData mirrors the
    // result.
    payload.bOk = payload.pLibrary != nullptr
        && listrows::createList(
            *payload.pLibrary, payload.iKey, payload.iColor, payload.strName, payload.lstRecords);
    outcome.bData = payload.bOk;
}

QUndoStack* JResourceView::undoStack() const
{
    // The view's own stack wins; otherwise the shell services provide one.
    if (m_pUndoStack != nullptr)
        return m_pUndoStack;
    return shellservices::undoStack(services());
}

void JResourceView::tellUser(const QString& strText)
{
    QWidget* parent = dialogParent();
    // Falls back to the view's window when there is no dialog parent.
    JPrompter::warning(parent != nullptr ? parent : window(), tr("TarvoList"), strText);
}

void JResourceView::placeListEntry(JTarvoList* pEntry, int iWidgetIndex)
{
    // Any index out of range, -1 included, appends the entry at the end; otherwise it is inserted
    // at that position. Either way it is shown and takes focus.
    if (iWidgetIndex < 0 || iWidgetIndex >= m_pListLayout->count())
        m_pListLayout->addWidget(pEntry);
    else
        m_pListLayout->insertWidget(iWidgetIndex, pEntry);
    pEntry->show();
    pEntry->setFocusPolicy(Qt::StrongFocus);
    pEntry->setFocus();
}

JTarvoList* JResourceView::createEmptyTarvoList(
    JTarvoList* pTarvoList, int iWidgetIndex, const QString& strName, int iPrimaryKey)
{
    J_TRACE();
    // Reuses a given entry or makes a new one. Nothing is stored here: the key is set as passed
    // in, and callers store the rows afterwards.
    JTarvoList* entry = pTarvoList != nullptr ? pTarvoList : new JTarvoList(m_pMainWidget, {}, false);
    placeListEntry(entry, iWidgetIndex);
    entry->setTarvoListName(strName);
    entry->getSetPrimaryKey() = iPrimaryKey;
    connectListEntry(entry);
    Q_EMIT tarvoListMousePressed(entry);
    m_pSelectedList = entry;
    QCoreApplication::processEvents();
    return entry;
}

bool JResourceView::createTarvoListWithRecords(JTarvoList* pTarvoList, const QList<QSqlRecord>& lstRecords)
{
    J_TRACE();
    if (pTarvoList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    const auto pJob = std::make_shared<JBgThread::stCreateTarvolist>();
    JBgThread::stCreateTarvolist& payload = *pJob;
    payload.iKey = pTarvoList->getSetPrimaryKey();
    payload.strName = pTarvoList->getTarvoListName();
    // An entry shown again keeps, and stores, its own colour; a new one takes the next.
    const bool fresh = payload.iKey < 1;
    payload.iColor = fresh ? JTarvoList::m_iAutoColorCode : pTarvoList->getSetColorCode();
    payload.lstRecords = lstRecords;
    payload.pLibrary = library();
    {
        // The shared pointer keeps the payload alive for the worker. It is read only after the
        // dialog's scope has ended.
        JProgressDialog dialog(JBgThread::E_CREATE_TARVOLIST, pJob, dialogParent());
        dialog.showProgessDialog();
    }
    if (!payload.bOk) {
        // Nothing was stored: the entry leaves again (it stays hidden for the command).
        m_pListLayout->removeWidget(pTarvoList);
        pTarvoList->hide();
        if (m_pSelectedList == pTarvoList)
            selectLibrary();
        tellUser(
            tr("The TarvoList \"%1\" could not be stored. The library is unchanged.").arg(payload.strName));
        return false;
    }
    // The shared colour moves on only when a new entry took it, so the next list gets a different
    // one.
    if (fresh) {
        pTarvoList->getSetColorCode() = payload.iColor;
        pTarvoList->setColor();
        JTarvoList::advanceAutoColorCode();
    }
    pTarvoList->getSetPrimaryKey() = payload.iKey;
    return true;
}

void JResourceView::postCreateTarvolist(JTarvoList* pTarvoList)
{
    J_TRACE();
    if (pTarvoList == nullptr)
        return;
    Q_EMIT tarvoListCreated(pTarvoList);
    Q_EMIT tarvoListSelected(pTarvoList);
    pTarvoList->onClickedRename();
}

JTarvoList* JResourceView::onClickedDuplicateTarvoList(JTarvoList* pTarvoListToDuplicate, JTarvoList* pCopy)
{
    J_TRACE();
    if (pTarvoListToDuplicate == nullptr || library() == nullptr)
        return nullptr;
    const bool fresh = pCopy == nullptr;
    // A fresh copy passes key -1 and takes the key duplicateList produces. A given copy keeps its
    // own key and colour.
    JTarvoList* copy = fresh ? new JTarvoList(m_pMainWidget, {}, false) : pCopy;
    if (fresh)
        copy->setTarvoListName(listops::defaultName());
    int key = fresh ? -1 : copy->getSetPrimaryKey();
    const int color = fresh ? JTarvoList::m_iAutoColorCode : copy->getSetColorCode();
    if (!listrows::duplicateList(
            *library(), pTarvoListToDuplicate->getSetPrimaryKey(), key, color, copy->getTarvoListName())) {
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(library()->lastError().text()));
        tellUser(tr("The TarvoList \"%1\" could not be duplicated. The library is unchanged.")
                     .arg(pTarvoListToDuplicate->getTarvoListName()));
        // Only a copy made here is deleted on failure; a copy passed in stays with the caller.
        if (fresh)
            delete copy;
        return nullptr;
    }
    if (fresh)
        JTarvoList::advanceAutoColorCode();
    copy->getSetPrimaryKey() = key;
    // A copy is not renamed in place: it shows its name.
    copy->onMousePressed(nullptr);
    placeListEntry(copy, -1);
    connectListEntry(copy);
    Q_EMIT tarvoListMousePressed(copy);
    m_pSelectedList = copy;
    QCoreApplication::processEvents();
    Q_EMIT tarvoListCreated(copy);
    Q_EMIT tarvoListSelected(copy);
    return copy;
}

int JResourceView::onClickedRemoveTarvoList(JTarvoList* pSender, QList<QSqlRecord>* pRemoved)
{
    J_TRACE();
    if (pSender == nullptr || library() == nullptr)
        return -1;
    // An entry not in the layout is not removed, and -1 is returned as for a failure.
    const int index = m_pListLayout->indexOf(pSender);
    if (index < 0)
        return -1;
    if (!listrows::removeList(*library(), pSender->getSetPrimaryKey(), pRemoved)) {
        tellUser(tr("The TarvoList \"%1\" could not be deleted. The library is unchanged.")
                     .arg(pSender->getTarvoListName()));
        return -1;
    }
    m_iLastRemovedIndex = index;
    // Views and memory nodes let go of the list before its entry leaves.
    Q_EMIT tarvoListDeleted(pSender);
    m_pListLayout->removeWidget(pSender);
    pSender->hide();
    // Example: with A, B and C, removing B at index 1 leaves A and C, and index 1 selects C.
    // Removing C at index 2 selects the last entry, B. With no entries left, the library is
    // selected.
    const QList<JTarvoList*> entries = listEntries();
    JTarvoList* neighbour = nullptr;
    if (index < entries.size())
        neighbour = entries.at(index);
    else if (!entries.isEmpty())
        neighbour = entries.last();
    if (neighbour != nullptr) {
        Q_EMIT tarvoListMousePressed(neighbour);
        m_pSelectedList = neighbour;
        Q_EMIT tarvoListSelected(neighbour);
    } else {
        selectLibrary();
    }
    return index;
}

bool JResourceView::renameTarvoList(JTarvoList* pTarvoList, int iKey, const QString& strName)
{
    // The entry's own key is used once it has been stored (1 or more); otherwise iKey is used.
    const int key = pTarvoList != nullptr && pTarvoList->getSetPrimaryKey() >= 1
        ? pTarvoList->getSetPrimaryKey()
        : iKey;
    const bool stored = library() != nullptr && listrows::renameList(*library(), key, strName);
    if (!stored)
        J_LOG_WARNING("SqlError: %d %d",
            library() != nullptr ? library()->lastError().nativeErrorCode().toInt() : 0,
            library() != nullptr ? static_cast<int>(library()->lastError().type()) : 0);
    // The entry is renamed and the signal sent even when storing failed. The return value alone
    // tells whether the library changed.
    if (pTarvoList != nullptr) {
        pTarvoList->setTarvoListName(strName);
        emitTarvolistRenamed(pTarvoList);
    }
    return stored;
}

void JResourceView::emitTarvolistRenamed(JTarvoList* pTarvoList)
{
    Q_EMIT tarvoListRenamed(pTarvoList);
}

void JResourceView::holdTarvoList(JTarvoList* pTarvoList)
{
    // Counts holds per entry; a release at zero lets the entry go.
    if (pTarvoList != nullptr)
        ++m_holds[pTarvoList];
}

void JResourceView::releaseTarvoList(JTarvoList* pTarvoList)
{
    if (pTarvoList == nullptr || !m_holds.contains(pTarvoList))
        return;
    if (--m_holds[pTarvoList] > 0)
        return;
    m_holds.remove(pTarvoList);
    // An entry still shown in the layout is not deleted when its last hold ends; only a parked one
    // is.
    if (isParked(pTarvoList))
        pTarvoList->deleteLater();
}

bool JResourceView::isParked(const JTarvoList* pTarvoList) const
{
    // Parked means out of the list layout; without a layout, nothing counts as parked.
    return pTarvoList != nullptr && m_pListLayout != nullptr
        && m_pListLayout->indexOf(const_cast<JTarvoList*>(pTarvoList)) < 0;
}

// The triggers of the list commands and the copy onto a memory live with the list operations.
void JResourceView::onClickedAddTarvoList()
{
    J_TRACE();
    listops::add(this);
}

void JResourceView::onRenamedTarvoList()
{
    listops::rename(this, qobject_cast<JTarvoList*>(sender()));
}

void JResourceView::onDeleteTarvoList(JTarvoList* pTarvoList)
{
    listops::remove(this, pTarvoList);
}

void JResourceView::onDuplicateSelectedTarvoList()
{
    listops::duplicate(this, m_pSelectedList);
}

void JResourceView::onChangedTarvoListColor(int iColorCode)
{
    listops::storeColor(library(), qobject_cast<JTarvoList*>(sender()), iColorCode);
}

void JResourceView::copyListOntoMemory(qint32 iKey, JDeviceMemoryNode* pMemory)
{
    J_TRACE();
    // deviceContentChanged is emitted only when the copy reports true.
    if (listops::copyOntoMemory(dialogParent(), library(), iKey, pMemory, m_bDevicePresent))
        Q_EMIT deviceContentChanged();
}
