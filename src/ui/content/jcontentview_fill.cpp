// Filling the views: the four kinds of content with the selection each remembers, the search and
// the re-reading of rows after changes.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "ui/content/jcontentactions.h"
#include "ui/content/jcontentmemory.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

// The library opens with the sort the user last chose, or unsorted while the remembered column is
// -1. bForceActive makes this table active even when it is hidden.
bool JContentView::populateLibrary(JSqlTableModel* pModel, JTableView* pView, bool bForceActive)
{
    J_TRACE();
    const JContentFiller::stContent content
        = JContentFiller::library(pModel, m_pMemory->librarySortColumn(), m_pMemory->librarySortOrder());
    return populate(content, pModel, pView, bForceActive);
}

// Lists and memories never force the table active: only a visible table takes over.
bool JContentView::populateTarvoList(JListEntryInterface* pList, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    if (pList == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    return populate(JContentFiller::list(pList, pModel), pModel, pView, false);
}

bool JContentView::populateDeviceInternal(
    JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    if (pNode == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    return populate(JContentFiller::deviceMemory(pNode, pModel, true), pModel, pView, false);
}

bool JContentView::populateDeviceExternal(
    JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    if (pNode == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    return populate(JContentFiller::deviceMemory(pNode, pModel, false), pModel, pView, false);
}

// Returns true and changes nothing when the view already shows this content, so reselecting the
// same entry keeps rows, selection and search. Otherwise the search field is cleared and the
// filler reads the rows. Only a visible or forced table then becomes active, gets its remembered
// row back and publishes its details. A failed fill returns false before the actions are updated.
bool JContentView::populate(
    const JContentFiller::stContent& content, JSqlTableModel* pModel, JTableView* pView, bool bForceActive)
{
    if (pModel == nullptr || pView == nullptr || m_pFiller == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    if (JContentFiller::isShowing(pView, content))
        return true;
    if (!m_pSearchField.isNull())
        m_pSearchField->resetField();
    const bool bActive = bForceActive || pView->isVisible();
    if (!m_pFiller->fill(content, pModel, pView))
        return false;
    if (bActive) {
        setActiveView(pView);
        restoreSelection(pView, pModel);
        publishDetails(pView);
    }
    onEditMenuAboutToShow();
    return true;
}

// The pane's signals are blocked and m_bFilling is set, so the selection made here is not taken
// for the user's. With no row to restore (-1), nothing stays selected and the current row becomes
// -1 too.
void JContentView::restoreSelection(JTableView* pView, JSqlTableModel* pModel)
{
    const QSignalBlocker blockPane(this);
    m_bFilling = true;
    pView->clearSelection();
    const int row = m_pMemory->rowToRestore(pView, pModel, m_iViewMode == E_SINGLE_VIEW);
    if (row >= 0)
        selectOnly(pView, row);
    m_iCurrentRow = row;
    m_bFilling = false;
}

void JContentView::hideColumns(JSqlTableModel* pModel, JTableView* pView, const bool& bHideLoopNumber)
{
    JContentFiller::hideColumns(pModel, pView, bHideLoopNumber);
}

QString JContentView::searchFilter() const
{
    return m_pFiller != nullptr ? m_pFiller->search().strText : QString();
}

// In normal use the sender is the toolbar; its field is kept so later fills and refreshes can
// clear it. Empty text drops the search and re-reads both tables instead of filtering.
void JContentView::onSearchTextEdited(const QString& strSearchText)
{
    J_TRACE();
    if (auto* pToolbar = qobject_cast<JToolbar*>(sender()))
        m_pSearchField = pToolbar->searchField();
    if (m_pFiller == nullptr)
        return;
    if (strSearchText.isEmpty()) {
        m_pFiller->clearSearch();
        showSearchOutcome(QString());
        refreshViews();
        return;
    }
    m_pFiller->setSearch(strSearchText);
    showSearchOutcome(strSearchText);
    // The rows are new: what the options and waveform panes show must follow.
    if (!m_pActiveView.isNull())
        publishDetails(m_pActiveView);
    onEditMenuAboutToShow();
}

// Only a library table gets this text; lists and memories keep theirs. An empty search brings back
// the library's hint.
void JContentView::showSearchOutcome(const QString& strSearchText)
{
    JTableView* view = m_pActiveView.data();
    if (view == nullptr || view->contentType() != E_CONTENT_LIBRARY)
        return;
    view->setEmptyText(strSearchText.isEmpty() ? JContentFiller::libraryHint()
                                               : tr("No loop matches “%1”.").arg(strSearchText));
}

// Only the active table carries the current row through the refresh and takes back the row the
// filler returns; any other table is refreshed with -1.
void JContentView::refreshView(JTableView* pView)
{
    const bool bActive = m_pActiveView == pView;
    const int row = m_pFiller->refresh(pView, bActive ? m_iCurrentRow : -1);
    if (bActive)
        m_iCurrentRow = row;
}

// Both tables re-read when either shows what changed. A memory change matches any table showing
// that kind of memory, whichever pedal it belongs to; a Lists change never matches. Nothing
// happens while a refresh is running.
void JContentView::onLibraryChanged(const stLibraryChange& change)
{
    using E_SCOPE = stLibraryChange::E_SCOPE;
    if (m_pFiller == nullptr || m_bRefreshing)
        return;
    const auto shows = [&](const JTableView* pView) {
        if (pView == nullptr)
            return false;
        switch (change.eScope) {
        case E_SCOPE::Everything:
            return true;
        case E_SCOPE::Library:
            return pView->contentType() == E_CONTENT_LIBRARY;
        case E_SCOPE::List:
            return pView->contentType() == E_CONTENT_LIST && pView->tarvoId() == change.iListId;
        case E_SCOPE::Memory:
            return pView->contentType() == (change.bInternal ? E_CONTENT_INTERNAL : E_CONTENT_EXTERNAL);
        case E_SCOPE::Lists:
            break;
        }
        return false;
    };
    if (shows(m_docks.firstView()) || shows(m_docks.secondView()))
        refreshViews();
}

// Both selection models are blocked so re-reading raises no selection signals. The search is
// dropped even when nothing was being searched.
void JContentView::refreshViews()
{
    J_TRACE();
    if (m_pFiller == nullptr)
        return;
    // What a refresh itself leads to (details published, a length measured) never starts another.
    const QScopedValueRollback<bool> refreshing(m_bRefreshing, true);
    const QSignalBlocker blockFirst(m_docks.firstView()->selectionModel());
    const QSignalBlocker blockSecond(m_docks.secondView()->selectionModel());
    // The rows shown are no longer searched: the field must not claim they are.
    if (!m_pFiller->search().isEmpty() && !m_pSearchField.isNull())
        m_pSearchField->resetField();
    m_pFiller->clearSearch();
    refreshView(m_docks.firstView());
    refreshView(m_docks.secondView());
    m_docks.firstView()->viewport()->update();
    m_docks.secondView()->viewport()->update();
    // A write may have put another loop under the selected row (a paste onto it): the waveform
    // and options panes follow.
    if (!m_pActiveView.isNull() && selectedLoopKey(m_pActiveView) != m_strPublishedKey)
        publishDetails(m_pActiveView);
}
