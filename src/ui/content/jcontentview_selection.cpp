// Selection in the views: the active view, the loop details, presses (with the missing-file
// question), re-sorting and stepping to the previous or next loop.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "ui/content/jcontentmemory.h"
#include "ui/content/jmissingfilequestion.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"

#include <QCoreApplication>
#include <QHeaderView>

#include <limits>

void JContentView::setActiveView(JTableView* pView)
{
    m_pActiveView = pView;
}

// Rows outside the model's loaded row count are ignored, so a row that has not been fetched yet
// cannot be selected. The current index is moved first with NoUpdate, so only the following select
// changes the selection, and it replaces it with the whole row.
void JContentView::selectOnly(JTableView* pView, int iRow)
{
    QAbstractItemModel* pModel = pView->model();
    if (pModel == nullptr || iRow < 0 || iRow >= pModel->rowCount())
        return;
    const QModelIndex index = pModel->index(iRow, 0);
    pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    pView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Joins seven fields of the single selected record with the unit separator 0x1F, so a change in
// any of them, such as a new filepath, gives a different key. The key is empty when the view has
// no model or no single selected row.
QString JContentView::selectedLoopKey(JTableView* pView) const
{
    const JSqlTableModel* pModel = m_docks.modelOf(pView);
    const int row = pView != nullptr ? pView->singleSelectedRow() : -1;
    if (pModel == nullptr || row < 0)
        return {};
    const QSqlRecord record = pModel->record(row);
    QStringList key;
    for (const char* field : {"id", "Name", "Length", "guidpatch", "audioVersion", "filepath", "temppath"})
        key << record.value(QString::fromLatin1(field)).toString();
    return key.join(QChar(0x1F));
}

// The key is stored first so it always matches the details emitted next. The details are reset on
// every call, so an empty selection emits cleared details with the device flag false.
void JContentView::publishDetails(JTableView* pView)
{
    m_strPublishedKey = selectedLoopKey(pView);
    loopdetails::resetDetails(m_details);
    JSqlTableModel* pModel = m_docks.modelOf(pView);
    const int row = pView != nullptr ? pView->singleSelectedRow() : -1;
    if (pModel != nullptr && row >= 0) {
        const QSqlRecord record = pModel->record(row);
        loopdetails::fillDetails(record, m_details);
        Q_EMIT loopDetails(&m_details, loopdetails::isDeviceRecord(record));
        return;
    }
    Q_EMIT loopDetails(&m_details, false);
}

void JContentView::onSelectionChanged(
    const QItemSelection& /*deselected*/, const QItemSelection& /*selected*/)
{
    // Runs before the guard, so the edit actions follow the selection even while a view is being
    // filled.
    onEditMenuAboutToShow();
    // Changes made while filling are dropped. Only the active view's selection model republishes,
    // so selection changes in the other view emit nothing here.
    if (m_bFilling || m_pActiveView.isNull())
        return;
    if (sender() == m_pActiveView->selectionModel())
        onSelectionChanged(m_pActiveView.data());
}

void JContentView::onSelectionChanged(JTableView* pView)
{
    J_TRACE();
    if (pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // Presses and selection events still queued belong to this change.
    QCoreApplication::processEvents();
    setLastSelectedState();
    publishDetails(pView);
}

void JContentView::setLastSelectedState()
{
    // A view with no selection is stored as row 0, because qMax clamps the -1.
    JTableView* pView = m_pActiveView;
    if (pView == nullptr || pView->model() == nullptr)
        return;
    // Runs before publishDetails in onSelectionChanged, so the remembered row is already current
    // when the details go out.
    m_pMemory->storeRow(pView, qMax(0, pView->singleSelectedRow()));
}

void JContentView::onTableViewMousePressed(int iButton, const JTableView* pView, int iStartRow)
{
    J_TRACE();
    // Maps the const sender pointer back to the dock's own view. Any other pointer is rejected.
    JTableView* pPressed = pView == m_docks.firstView()
        ? m_docks.firstView()
        : (pView == m_docks.secondView() ? m_docks.secondView() : nullptr);
    if (pPressed == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    setActiveView(pPressed);
    // Set even for a negative start row, which is a press below the last row.
    m_iCurrentRow = iStartRow;
    // When the question was put, the press ends here and the selection is not published.
    if (iStartRow >= 0 && askAboutMissingFile(pPressed, iStartRow))
        return;
    if (iButton == Qt::LeftButton) {
        // The other view may show rows this one changed.
        JTableView* pOther = pPressed == m_docks.firstView() ? m_docks.secondView() : m_docks.firstView();
        if (pOther->isVisible()) {
            // Blocks the other view's selection model, so the rows it re-reads do not fire
            // selection signals.
            const QSignalBlocker block(pOther->selectionModel());
            refreshView(pOther);
        }
        // Only a left press republishes. Other buttons just update the edit menu.
        onSelectionChanged(pPressed);
    }
    onEditMenuAboutToShow();
}

// Returns true when the row's file was missing and the user was asked about it.
bool JContentView::askAboutMissingFile(JTableView* pView, int iRow)
{
    using E_OUTCOME = JMissingFileQuestion::E_OUTCOME;
    // Without a library no question is put, and the press goes on as usual.
    JDatabaseManager* pLibrary = library();
    if (pLibrary == nullptr)
        return false;
    const JMissingFileQuestion::stOutcome outcome
        = JMissingFileQuestion(this, *pLibrary).ask(m_docks.modelOf(pView), iRow);
    switch (outcome.eOutcome) {
    case E_OUTCOME::E_NOT_MISSING:
        return false;
    case E_OUTCOME::E_NONE_CHOSEN:
        // The row still points at the lost file. The press is consumed, and the edit menu is not
        // refreshed.
        return true;
    case E_OUTCOME::E_LOCATED:
        Q_EMIT fileLocated(outcome.iRowId, outcome.strPath);
        refreshViews();
        break;
    case E_OUTCOME::E_DELETED:
        // The row is gone, so the details are republished for whatever is selected now.
        refreshViews();
        publishDetails(pView);
        break;
    case E_OUTCOME::E_LEFT:
        // Nothing changed, but the press is still consumed.
        break;
    }
    onEditMenuAboutToShow();
    return true;
}

void JContentView::onSectionPressed(int /*iLogicalIndex*/)
{
    // A header press records the id of the selected row before the sort happens, so
    // onSortIndicatorChanged can find that row again. It is reset first, so an old id never
    // carries over, and -1 means there is none.
    m_iKeptRowId = -1;
    JSqlTableModel* pModel = activeModel();
    if (pModel == nullptr)
        return;
    const int row = m_pActiveView->singleSelectedRow();
    if (row >= 0)
        m_iKeptRowId = pModel->rawValue(row, QStringLiteral("id")).toInt();
}

void JContentView::onSortIndicatorChanged(int iColumn, Qt::SortOrder eOrder)
{
    J_TRACE();
    if (m_pActiveView.isNull() || sender() != m_pActiveView->horizontalHeader())
        return;
    // The sort is remembered even when no row was kept.
    m_pMemory->storeSort(m_pActiveView, iColumn, eOrder);
    if (m_iKeptRowId == -1)
        return;
    JSqlTableModel* pModel = activeModel();
    // rowOfId is negative when the kept id is not among the rows. The id is cleared whatever the
    // result, so each header press is used only once.
    const int row = pModel->rowOfId(m_iKeptRowId);
    m_iKeptRowId = -1;
    if (row < 0)
        return;
    selectOnly(m_pActiveView, row);
    m_pActiveView->scrollTo(pModel->index(row, 0));
    m_iCurrentRow = row;
    onSelectionChanged(m_pActiveView.data());
}

void JContentView::onForwardClicked()
{
    stepSelection(1);
}

void JContentView::onBackwardClicked()
{
    stepSelection(-1);
}

// Moves the selection by iStep to the next selectable loop and wraps at both ends. Example with 5
// loaded rows: from start 4 forward, row 5 first fetches up to 5; if there are still 5 rows, the
// walk goes on at 0. From start 0 backward, row -1 fetches every row and goes on at the last one.
void JContentView::stepSelection(int iStep)
{
    JTableView* pView = m_pActiveView;
    JSqlTableModel* pModel = activeModel();
    if (pModel == nullptr)
        return;
    const int start = pView->singleSelectedRow();
    if (start < 0)
        return;
    // The walk wraps at the ends; rows arrive in batches, so the end is only the end once read.
    for (int row = start + iStep;; row += iStep) {
        if (iStep > 0 && row >= pModel->rowCount()) {
            pModel->fetchUpTo(row);
            if (row >= pModel->rowCount())
                row = 0;
        } else if (row < 0) {
            pModel->fetchUpTo(std::numeric_limits<int>::max() - 1);
            row = pModel->rowCount() - 1;
        }
        // Coming back to the start means no other row qualifies, so the selection stays as it is.
        if (row == start)
            return;
        const stRowKind kind = pModel->rowKind(row);
        // A row counts as a loop when it is a library row or its kind is valid.
        const bool bLoop = kind.isLibraryRow() || kind.bValid;
        // A loop whose file is missing cannot be selected: step over it.
        if (!bLoop || !pModel->flags(pModel->index(row, 0)).testFlag(Qt::ItemIsSelectable))
            continue;
        selectOnly(pView, row);
        pView->scrollTo(pModel->index(row, 0));
        m_iCurrentRow = row;
        onSelectionChanged(pView);
        return;
    }
}
