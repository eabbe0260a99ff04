// Filling the views: the four kinds of content, their columns, sorts, restored selections, the
// search and the re-reading of rows after changes.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "ui/tables/jloopdelegate.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtablecolumns.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"

#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlError>

namespace {
// Columns the user never sees: bookkeeping, options shown in the options pane, identifiers.
const char* const kHiddenColumns[] = {
    "id",
    "tarvolistid",
    "deviceid",
    "devicename",
    "storagepath",
    "inlibrary",
    "isvalid",
    "filepath",
    "StopMode",
    "RhythmType",
    "bpMeasure",
    "bpMinute",
    "isReversed",
    "isLoop",
    "settingsVersion",
    "audioVersion",
    "guidoriginal",
    "guidpatch",
    "guidphrase",
    "filechecksum",
    "propchecksum",
    "temppath",
};

const QString kSearchCondition
    = QStringLiteral("Name LIKE ? OR Description LIKE ? OR Artist LIKE ? OR Genre LIKE ? OR Tags LIKE ?");

// How many rows are searched for a remembered row after re-reading: rows arrive in batches and
// a large library is never read to its end just to restore a selection.
constexpr int kRestoreSearchRows = 4096;
} // namespace

bool JContentView::isShowing(const JTableView* pView, const stContent& content) const
{
    switch (content.eType) {
    case E_CONTENT_LIBRARY:
        return pView->contentType() == E_CONTENT_LIBRARY;
    case E_CONTENT_LIST:
        return pView->contentType() == E_CONTENT_LIST && pView->tarvoId() == content.iTarvoId;
    case E_CONTENT_INTERNAL:
    case E_CONTENT_EXTERNAL:
        return pView->contentType() == content.eType && pView->deviceName() == content.strDeviceName;
    case E_CONTENT_NONE:
        break;
    }
    return false;
}

bool JContentView::populateLibrary(JSqlTableModel* pModel, JTableView* pView, bool bForceActive)
{
    J_TRACE();
    stContent content;
    content.eType = E_CONTENT_LIBRARY;
    content.filter = JSqlStatement(QStringLiteral("inlibrary='true'"));
    content.strCurrentText = QStringLiteral("Library");
    content.iSortColumn = m_iLibrarySortColumn;
    content.eSortOrder = m_eLibrarySortOrder;
    if (content.iSortColumn < 0 && pModel != nullptr) {
        content.iSortColumn = pModel->fieldIndex(QStringLiteral("Name"));
        content.eSortOrder = Qt::AscendingOrder;
    }
    content.bHideLoopNumber = true;
    return populate(content, pModel, pView, bForceActive);
}

bool JContentView::populateTarvoList(JListEntryInterface* pList, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    if (pList == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    stContent content;
    content.eType = E_CONTENT_LIST;
    content.iTarvoId = pList->getSetPrimaryKey();
    content.filter = JSqlStatement(QStringLiteral("tarvolistid=?"), {content.iTarvoId});
    content.pObject = pList;
    content.strCurrentText = pList->getTarvoListName();
    pList->getSortingInfo(content.iSortColumn, content.eSortOrder);
    if (content.iSortColumn < 0) {
        content.iSortColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
        content.eSortOrder = Qt::AscendingOrder;
    }
    return populate(content, pModel, pView, false);
}

bool JContentView::populateDeviceInternal(
    JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    return populateDeviceMemory(pNode, pModel, pView, true);
}

bool JContentView::populateDeviceExternal(
    JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView)
{
    J_TRACE();
    return populateDeviceMemory(pNode, pModel, pView, false);
}

bool JContentView::populateDeviceMemory(
    JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView, bool bInternal)
{
    if (pNode == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    stContent content;
    content.eType = bInternal ? E_CONTENT_INTERNAL : E_CONTENT_EXTERNAL;
    content.filter = bInternal
        ? JSqlStatement(QStringLiteral("deviceid=? AND storagepath='internal'"), {pNode->getDeviceId()})
        : JSqlStatement(QStringLiteral("deviceid=? AND storagepath='external'"), {pNode->getDeviceId()});
    content.iTarvoId = -2;
    content.strDeviceName = pNode->getDeviceNodeName();
    content.pObject = pNode;
    content.strCurrentText
        = content.strDeviceName + (bInternal ? QStringLiteral(" Internal") : QStringLiteral(" External"));
    if (bInternal)
        pNode->getSortingInfoInt(content.iSortColumn, content.eSortOrder);
    else
        pNode->getSortingInfoExt(content.iSortColumn, content.eSortOrder);
    if (content.iSortColumn < 0) {
        content.iSortColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
        content.eSortOrder = Qt::AscendingOrder;
    }
    return populate(content, pModel, pView, false);
}

bool JContentView::populate(
    const stContent& content, JSqlTableModel* pModel, JTableView* pView, bool bForceActive)
{
    if (pModel == nullptr || pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    if (isShowing(pView, content))
        return true;
    if (!m_pSearchField.isNull())
        m_pSearchField->resetField();
    const bool bActive = bForceActive || pView->isVisible();

    // One query: the sort is set before the rows are read. A failing query leaves the view as it was.
    const JSqlStatement previousFilter = pModel->boundFilter();
    const int previousSortColumn = pView->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder previousOrder = pView->horizontalHeader()->sortIndicatorOrder();
    if (content.iSortColumn >= 0)
        pModel->setSort(content.iSortColumn, content.eSortOrder);
    {
        const QSignalBlocker blockSelection(pView->selectionModel());
        if (!pModel->setFilterAndSelect(content.filter)) {
            J_LOG_WARNING("\\nSql error: %s", qUtf8Printable(pModel->lastError().text()));
            pModel->setSort(previousSortColumn, previousOrder);
            pModel->setFilterAndSelect(previousFilter);
            return false;
        }
    }
    baseFilterOf(pModel) = content.filter;
    m_search = JSqlStatement();
    if (content.iSortColumn >= 0) {
        // The header only shows the sort: the rows were read sorted already.
        const QSignalBlocker blockHeader(pView->horizontalHeader());
        pView->horizontalHeader()->setSortIndicator(content.iSortColumn, content.eSortOrder);
    }

    pView->getSetContentType() = content.eType;
    pView->getSetTarvoId() = content.iTarvoId;
    pView->getSetDeviceName() = content.strDeviceName;
    pView->getSetCurrentObject() = content.pObject;
    pView->getSetCurrentText() = content.strCurrentText;
    iRatingColumn = pModel->fieldIndex(QStringLiteral("Rating"));
    iGenreColumn = pModel->fieldIndex(QStringLiteral("Genre"));
    iLoopIdColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
    iLengthColumn = pModel->fieldIndex(QStringLiteral("Length"));
    iNameColumn = pModel->fieldIndex(QStringLiteral("Name"));
    QAbstractItemDelegate* pOldDelegate = pView->itemDelegate();
    pView->setItemDelegate(new JLoopDelegate(pView, pView));
    if (qobject_cast<JLoopDelegate*>(pOldDelegate) != nullptr)
        pOldDelegate->deleteLater();

    if (bActive)
        setActiveView(pView);

    if (iRatingColumn >= 0) {
        pView->horizontalHeader()->setSectionResizeMode(iRatingColumn, QHeaderView::Fixed);
        pView->setColumnWidth(iRatingColumn, 70);
    }
    hideColumns(pModel, pView, content.bHideLoopNumber);
    applyFirstWidths(pModel, pView);

    if (bActive) {
        restoreSelection(pView, pModel);
        publishDetails(pView);
    }
    onEditMenuAboutToShow();
    return true;
}

// Widths that fit a loop's texts, set when a view is first filled; after that they are the user's.
void JContentView::applyFirstWidths(JSqlTableModel* pModel, JTableView* pView)
{
    const char* const kWidthsSet = "loopdeskWidthsSet";
    if (pView->property(kWidthsSet).toBool())
        return;
    pView->setProperty(kWidthsSet, true);
    const std::pair<const char*, int> widths[] = {
        {"Loop #", 70}, {"Name", 220}, {"Length", 90}, {"Description", 240}, {"Artist", 160}, {"Genre", 110}};
    for (const auto& [pName, width] : widths) {
        const int column = pModel->fieldIndex(QString::fromLatin1(pName));
        if (column >= 0)
            pView->setColumnWidth(column, width);
    }
}

void JContentView::restoreSelection(JTableView* pView, JSqlTableModel* pModel)
{
    const QSignalBlocker blockPane(this);
    m_bFilling = true;
    pView->clearSelection();
    int row = -1;
    if (pView->contentType() == E_CONTENT_LIBRARY) {
        if (m_iViewMode == E_SINGLE_VIEW) {
            pModel->fetchUpTo(m_iLastLibraryRow);
            if (pModel->rowCount() > m_iLastLibraryRow)
                row = m_iLastLibraryRow;
            else if (pModel->rowCount() > 0)
                row = 0;
        }
    } else {
        int stored = 0;
        JContentSource* pObject = pView->getSetCurrentObject();
        if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject);
            pList != nullptr && pView->contentType() == E_CONTENT_LIST)
            stored = pList->getSetLastSelectedRow();
        else if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject); pNode != nullptr)
            stored = pView->contentType() == E_CONTENT_INTERNAL ? pNode->getSetLastSelectedRowInt()
                                                                : pNode->getSetLastSelectedRowExt();
        pModel->fetchUpTo(stored);
        if (stored >= 0 && stored < pModel->rowCount() && pModel->rowKind(stored).bValid)
            row = stored;
        else if (pModel->rowCount() > 0 && pModel->rowKind(0).bValid)
            row = 0;
    }
    if (row >= 0)
        selectOnly(pView, row);
    m_iCurrentRow = row;
    m_bFilling = false;
}

void JContentView::hideColumns(JSqlTableModel* pModel, JTableView* pView, const bool& bHideLoopNumber)
{
    if (pModel == nullptr || pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    for (const char* pName : kHiddenColumns) {
        const int column = pModel->fieldIndex(QString::fromLatin1(pName));
        if (column >= 0)
            pView->setColumnHidden(column, true);
    }
    const int loopNumber = pModel->fieldIndex(QStringLiteral("Loop #"));
    if (loopNumber >= 0)
        pView->setColumnHidden(loopNumber, bHideLoopNumber);
}

void JContentView::onSearchTextEdited(const QString& strSearchText)
{
    J_TRACE();
    if (auto* pToolbar = qobject_cast<JToolbar*>(sender()))
        m_pSearchField = pToolbar->searchField();
    if (strSearchText.isEmpty()) {
        m_search = JSqlStatement();
        refreshViews();
        return;
    }
    // The text is bound, never spliced into the statement: a quote is just a character, while
    // % and _ still work as wildcards.
    const QString pattern = QLatin1Char('%') + strSearchText + QLatin1Char('%');
    m_search = JSqlStatement(kSearchCondition, QVariantList(5, pattern));
    const std::pair<JSqlTableModel*, JTableView*> views[]
        = {{m_pFirstModel, m_pFirstView}, {m_pSecondModel, m_pSecondView}};
    for (const auto& [pModel, pView] : views) {
        const JSqlStatement& base = baseFilterOf(pModel);
        if (base.isEmpty())
            continue;
        JSqlStatement filter(
            QLatin1Char('(') + base.strText + QStringLiteral(") AND (") + m_search.strText + QLatin1Char(')'),
            base.lstValues + m_search.lstValues);
        J_LOG_DEBUG("newFilter: %s", qUtf8Printable(filter.strText));
        if (!pModel->setFilterAndSelect(filter))
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(pModel->lastError().text()));
    }
    // The rows are new: what the options and waveform panes show must follow.
    if (!m_pActiveView.isNull())
        publishDetails(m_pActiveView);
    onEditMenuAboutToShow();
}

void JContentView::refreshView(JTableView* pView, JSqlTableModel* pModel, const JSqlStatement& baseFilter)
{
    if (pView == nullptr || pModel == nullptr || baseFilter.isEmpty())
        return;
    // Rows are remembered by identity: after a search or a re-sort the same loop sits elsewhere.
    const int idColumn = pModel->fieldIndex(QStringLiteral("id"));
    // Select All stays Select All, without reading every row to remember them one by one.
    const bool bAllRows = pView->selectsAllRows();
    QSet<int> ids;
    int lastRow = 0;
    if (!bAllRows) {
        for (const QModelIndex& index : pView->selectedRowsSorted()) {
            ids.insert(pModel->data(pModel->index(index.row(), idColumn)).toInt());
            lastRow = qMax(lastRow, index.row());
        }
    }
    const int currentId = m_pActiveView == pView && m_iCurrentRow >= 0 && m_iCurrentRow < pModel->rowCount()
        ? pModel->rawValue(m_iCurrentRow, QStringLiteral("id")).toInt()
        : -1;
    if (!pModel->setFilterAndSelect(baseFilter)) {
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(pModel->lastError().text()));
        return;
    }
    if (bAllRows) {
        pView->selectAll();
        if (m_pActiveView == pView && currentId >= 0) {
            m_iCurrentRow = -1;
            for (int row = 0; row < qMin(pModel->rowCount(), kRestoreSearchRows); ++row) {
                if (pModel->data(pModel->index(row, idColumn)).toInt() == currentId) {
                    m_iCurrentRow = row;
                    break;
                }
            }
        }
        return;
    }
    if (ids.isEmpty() && currentId < 0)
        return;
    pModel->fetchUpTo(qMax(lastRow, kRestoreSearchRows));
    QItemSelection selection;
    int newCurrent = -1;
    // Neighbouring selected rows make one range: a selection of thousands of rows stays cheap.
    int runStart = -1;
    const int lastColumn = pModel->columnCount() - 1;
    auto closeRun = [&](int iEnd) {
        if (runStart >= 0)
            selection.select(pModel->index(runStart, 0), pModel->index(iEnd, lastColumn));
        runStart = -1;
    };
    const int rows = pModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const int id = pModel->data(pModel->index(row, idColumn)).toInt();
        if (id == currentId)
            newCurrent = row;
        // A slot emptied meanwhile is no loop to select.
        bool bSelect = ids.contains(id);
        if (bSelect) {
            const stRowKind kind = pModel->rowKind(row);
            bSelect = !(kind.bListRow && !kind.bValid);
        }
        if (bSelect && runStart < 0)
            runStart = row;
        else if (!bSelect)
            closeRun(row - 1);
    }
    closeRun(rows - 1);
    pView->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_pActiveView == pView && currentId >= 0)
        m_iCurrentRow = newCurrent;
}

void JContentView::refreshViews()
{
    J_TRACE();
    if (m_pFirstView == nullptr)
        return;
    const QSignalBlocker blockFirst(m_pFirstView->selectionModel());
    const QSignalBlocker blockSecond(m_pSecondView->selectionModel());
    // The rows shown are no longer searched: the field must not claim they are.
    if (!m_search.isEmpty() && !m_pSearchField.isNull())
        m_pSearchField->resetField();
    m_search = JSqlStatement();
    refreshView(m_pFirstView, m_pFirstModel, m_firstBaseFilter);
    refreshView(m_pSecondView, m_pSecondModel, m_secondBaseFilter);
    m_pFirstView->viewport()->update();
    m_pSecondView->viewport()->update();
}
