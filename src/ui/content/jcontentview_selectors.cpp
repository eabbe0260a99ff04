// What the views show: the resource pane's selections, the view selectors of split view, and
// lists and pedals coming and going.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "ui/content/jcontentactions.h"
#include "ui/content/jcontentselectors.h"
#include "ui/tables/jsqltablemodel.h"

#include <QComboBox>

void JContentView::onSelectedLibrary()
{
    J_TRACE();
    // The resource pane's library choice always fills the first view.
    populateLibrary(m_docks.firstModel(), m_docks.firstView(), true);
}

void JContentView::onSelectedTarvoList(JListEntryInterface* pList)
{
    J_TRACE();
    if (pList == nullptr)
        return;
    // A null list is ignored without a warning, unlike the device clicks below.
    populateTarvoList(pList, m_docks.firstModel(), m_docks.firstView());
}

void JContentView::onClickedMemoryInternal(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // The device icon is shown before the view is filled from the node.
    m_pActions->showDeviceIcon(pDeviceNode);
    populateDeviceInternal(pDeviceNode, m_docks.firstModel(), m_docks.firstView());
}

void JContentView::onClickedMemoryExternal(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    m_pActions->showDeviceIcon(pDeviceNode);
    populateDeviceExternal(pDeviceNode, m_docks.firstModel(), m_docks.firstView());
}

void JContentView::onCreatedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // Only the selectors learn of the new list. No view is refilled.
    m_pSelectors->addList(pList);
}

void JContentView::onRenamedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    m_pSelectors->renameList(pList);
    // getSetCurrentText returns an assignable reference. The stored name is updated only in views
    // that show this list.
    for (JTableView* pView : {m_docks.firstView(), m_docks.secondView()}) {
        if (pView->getSetCurrentObject() == pList)
            pView->getSetCurrentText() = pList->getTarvoListName();
    }
}

void JContentView::onDeletedTarvoList(JListEntryInterface* pList)
{
    if (pList == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    m_pSelectors->removeList(pList);
    // A view must not keep showing (and pointing at) a list that is gone.
    for (JTableView* pView : {m_docks.firstView(), m_docks.secondView()}) {
        if (pView->getSetCurrentObject() == pList) {
            // The pointer is cleared before refilling, so the view never refers to the deleted
            // list. The first view in single view goes back to the library, and any other view is
            // refilled from whatever its selector now shows.
            pView->getSetCurrentObject() = nullptr;
            if (pView == m_docks.firstView() && m_iViewMode == E_SINGLE_VIEW)
                populateLibrary(m_docks.firstModel(), m_docks.firstView(), true);
            else
                fillFromSelector(selectorOf(pView));
        }
    }
}

void JContentView::onDeviceNodeAdded(JDeviceNodeInterface* pDeviceNode)
{
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    m_pSelectors->addDevice(pDeviceNode);
}

void JContentView::onDeviceRemoved(JDeviceNodeInterface* pDeviceNode)
{
    J_TRACE();
    if (pDeviceNode == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    m_pSelectors->removeDevice(pDeviceNode);
    // In split view both views are refilled from their selectors, whichever of them showed the
    // pedal. In single view only a first view that showed this node is touched.
    if (m_iViewMode == E_SPLIT_VIEW) {
        fillFromSelector(m_pSelectors->first());
        fillFromSelector(m_pSelectors->second());
    } else if (m_docks.firstView()->getSetCurrentObject() == pDeviceNode) {
        // The pedal is gone: its memory cannot stay on screen.
        m_docks.firstView()->getSetCurrentObject() = nullptr;
        populateLibrary(m_docks.firstModel(), m_docks.firstView(), true);
    }
    // Afterwards no view points at the removed node, including a second view that single view
    // never refills.
    for (JTableView* pView : {m_docks.firstView(), m_docks.secondView()}) {
        if (pView->getSetCurrentObject() == pDeviceNode)
            pView->getSetCurrentObject() = nullptr;
    }
}

void JContentView::fillFromSelector(QComboBox* pSelector)
{
    // The entry's source is cast to the type its kind names, and the view paired with the selector
    // is filled from it. E_CONTENT_NONE leaves the view as it is.
    JTableView* pView = viewOf(pSelector);
    JSqlTableModel* pModel = m_docks.modelOf(pView);
    const JContentSelectors::stEntry entry = m_pSelectors->current(pSelector);
    switch (entry.eType) {
    case E_CONTENT_LIBRARY:
        populateLibrary(pModel, pView, false);
        break;
    case E_CONTENT_LIST:
        populateTarvoList(dynamic_cast<JListEntryInterface*>(entry.pSource), pModel, pView);
        break;
    case E_CONTENT_INTERNAL:
        populateDeviceInternal(dynamic_cast<JDeviceNodeInterface*>(entry.pSource), pModel, pView);
        break;
    case E_CONTENT_EXTERNAL:
        populateDeviceExternal(dynamic_cast<JDeviceNodeInterface*>(entry.pSource), pModel, pView);
        break;
    case E_CONTENT_NONE:
        break;
    }
}

void JContentView::onComboBoxindexChanged(int /*iIndex*/)
{
    J_TRACE();
    // Selector changes count only in split view. The cast limits this to signals sent by a combo
    // box.
    if (m_iViewMode != E_SPLIT_VIEW)
        return;
    if (auto* pSelector = qobject_cast<QComboBox*>(sender()))
        fillFromSelector(pSelector);
}

void JContentView::onClickedSplitView(int iSplits)
{
    J_TRACE();
    // Any value other than E_SPLIT_VIEW switches to single view.
    if (iSplits == E_SPLIT_VIEW)
        switchToSplitView();
    else
        switchToSingleView();
    onEditMenuAboutToShow();
}

void JContentView::switchToSplitView()
{
    Q_EMIT resourcePaneReset(false, false);
    // Set before setCurrentIndex below: the index-changed signal reaches onComboBoxindexChanged,
    // which fills a view only in split mode.
    m_iViewMode = E_SPLIT_VIEW;
    m_pSelectors->showFirstTitle(true);

    // The first selector names what the first view shows already.
    JTableView* pActive = m_pActiveView.isNull() ? m_docks.firstView() : m_pActiveView.data();
    if (pActive == nullptr)
        return;
    // The first selector keeps the first view's content only when the first view is the active one
    // and a selector entry shows it. Otherwise the first view starts on the library.
    const int entry = m_pSelectors->entryShowing(pActive);
    if (entry >= 0 && pActive == m_docks.firstView()) {
        // Reported as the user's choice: the first view is filled from it.
        m_pSelectors->first()->setCurrentIndex(entry);
    } else {
        m_pSelectors->chooseLibrary(m_pSelectors->first());
        populateLibrary(m_docks.firstModel(), m_docks.firstView(), false);
    }
    // The second view always starts on the library.
    m_pSelectors->chooseLibrary(m_pSelectors->second());
    populateLibrary(m_docks.secondModel(), m_docks.secondView(), false);
    m_docks.showSplit(true);
    // After the switch the first view is always the active one.
    setActiveView(m_docks.firstView());
}

void JContentView::switchToSingleView()
{
    Q_EMIT resourcePaneReset(true, true);
    m_iViewMode = E_SINGLE_VIEW;
    m_pSelectors->showFirstTitle(false);
    m_docks.showSplit(false);
    // Leaving split view always puts the library back in the first view, whatever it showed
    // before.
    populateLibrary(m_docks.firstModel(), m_docks.firstView(), true);
    setActiveView(m_docks.firstView());
}
