/*
 * Turns a content choice (the library, a list or a pedal's memory) into a filter, a sort and view
 * settings, and applies them to one of the pane's two tables. The static makers build an
 * stContent; fill reads its rows once, already sorted, and records its filter as that model's base
 * filter. setSearch ANDs a search condition onto each model's base filter, and refresh re-reads a
 * view with its base filter alone, finding the selected and current loops again by their id. A
 * model whose base filter is still empty is skipped by setSearch and refresh, so fill must come
 * first.
 */
#include "ui/content/jcontentfiller.h"

#include "core/logging.h"
#include "library/looprows.h"
#include "ui/tables/jcontentsource.h"
#include "ui/tables/jloopdelegate.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtablecolumns.h"
#include "ui/tables/jtableview.h"
#include "update/csettings.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlError>

#include <algorithm>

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

// How many rows are searched for a remembered row after re-reading: rows arrive in batches and
// a large library is never read to its end just to restore a selection.
constexpr int kRestoreSearchRows = 4096;

// At least as wide as the column's title in the user's language, with room for the sort mark.
int fitTitle(const JSqlTableModel* pModel, const JTableView* pView, int iColumn, int iWidth)
{
    const QString title = pModel->headerData(iColumn, Qt::Horizontal).toString();
    // The header font's width of the title plus 28 pixels; e.g. a title 60 pixels wide needs 88,
    // so a wanted 70 becomes 88 while 220 stays 220.
    return std::max(iWidth, pView->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 28);
}

// Widths that fit a loop's texts, set when a view is first filled; after that they are the user's.
void applyFirstWidths(JSqlTableModel* pModel, JTableView* pView)
{
    // A dynamic property on the view records that the first widths were set, so later fills of the
    // same view keep the widths the user dragged.
    const char* const kWidthsSet = "loopdeskWidthsSet";
    if (pView->property(kWidthsSet).toBool())
        return;
    pView->setProperty(kWidthsSet, true);
    const std::pair<const char*, int> widths[] = {
        {"Loop #", 70}, {"Name", 220}, {"Length", 90}, {"Description", 240}, {"Artist", 160}, {"Genre", 110}};
    for (const auto& [pName, width] : widths) {
        // A name the model lacks gives -1 and is skipped.
        const int column = pModel->fieldIndex(QString::fromLatin1(pName));
        if (column >= 0)
            pView->setColumnWidth(column, fitTitle(pModel, pView, column, width));
    }
}
} // namespace

JContentFiller::stContent JContentFiller::library(
    const JSqlTableModel* pModel, int iSortColumn, Qt::SortOrder eSortOrder)
{
    stContent content;
    content.eType = E_CONTENT_LIBRARY;
    content.filter = looprows::libraryRows();
    content.strCurrentText = QStringLiteral("Library");
    content.iSortColumn = iSortColumn;
    content.eSortOrder = eSortOrder;
    // A caller's column (0 or more) wins; otherwise the stored setting is looked up by field name.
    // Without a model the column stays negative, and fill then leaves the sort as it was.
    if (content.iSortColumn < 0 && pModel != nullptr) {
        // The sort of the last run, else by name.
        QString column;
        bool descending = false;
        CSettings::storedLibrarySort(column, descending);
        content.iSortColumn = column.isEmpty() ? -1 : pModel->fieldIndex(column);
        content.eSortOrder = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
        if (content.iSortColumn < 0) {
            content.iSortColumn = pModel->fieldIndex(QStringLiteral("Name"));
            content.eSortOrder = Qt::AscendingOrder;
        }
    }
    // The library hides the Loop # column; lists and memories show it.
    content.bHideLoopNumber = true;
    return content;
}

JContentFiller::stContent JContentFiller::list(JListEntryInterface* pList, const JSqlTableModel* pModel)
{
    stContent content;
    content.eType = E_CONTENT_LIST;
    // The list's key is both the filter's parameter and the id isShowing compares.
    content.iTarvoId = pList->getSetPrimaryKey();
    content.filter = looprows::listRows(content.iTarvoId);
    content.pObject = pList;
    content.strCurrentText = pList->getTarvoListName();
    // The list's own stored sort; a negative column falls back to Loop # ascending.
    pList->getSortingInfo(content.iSortColumn, content.eSortOrder);
    if (content.iSortColumn < 0) {
        content.iSortColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
        content.eSortOrder = Qt::AscendingOrder;
    }
    return content;
}

JContentFiller::stContent JContentFiller::deviceMemory(
    JDeviceNodeInterface* pNode, const JSqlTableModel* pModel, bool bInternal)
{
    stContent content;
    content.eType = bInternal ? E_CONTENT_INTERNAL : E_CONTENT_EXTERNAL;
    content.filter = looprows::memoryRows(pNode->getDeviceId(), bInternal);
    content.iTarvoId = -2;
    content.strDeviceName = pNode->getDeviceNodeName();
    content.pObject = pNode;
    // E.g. a node named "Pedal" gives "Pedal Internal".
    content.strCurrentText
        = content.strDeviceName + (bInternal ? QStringLiteral(" Internal") : QStringLiteral(" External"));
    // Internal and external memories keep separate sorts on the same node.
    if (bInternal)
        pNode->getSortingInfoInt(content.iSortColumn, content.eSortOrder);
    else
        pNode->getSortingInfoExt(content.iSortColumn, content.eSortOrder);
    if (content.iSortColumn < 0) {
        content.iSortColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
        content.eSortOrder = Qt::AscendingOrder;
    }
    return content;
}

// Compares only type plus list id or device name, so a view sorted differently still counts as
// showing the content.
bool JContentFiller::isShowing(const JTableView* pView, const stContent& content)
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

void JContentFiller::hideColumns(JSqlTableModel* pModel, JTableView* pView, bool bHideLoopNumber)
{
    if (pModel == nullptr || pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // Hiding goes by name, so a column missing from the table is skipped. These columns are only
    // ever hidden here; Loop # alone follows bHideLoopNumber either way.
    for (const char* pName : kHiddenColumns) {
        const int column = pModel->fieldIndex(QString::fromLatin1(pName));
        if (column >= 0)
            pView->setColumnHidden(column, true);
    }
    const int loopNumber = pModel->fieldIndex(QStringLiteral("Loop #"));
    if (loopNumber >= 0)
        pView->setColumnHidden(loopNumber, bHideLoopNumber);
}

JContentFiller::JContentFiller(JTableView* pFirstView, JSqlTableModel* pFirstModel, JTableView* pSecondView,
    JSqlTableModel* pSecondModel)
    : m_pFirstView(pFirstView)
    , m_pFirstModel(pFirstModel)
    , m_pSecondView(pSecondView)
    , m_pSecondModel(pSecondModel)
{
}

JSqlTableModel* JContentFiller::modelOf(const JTableView* pView) const
{
    if (pView == m_pFirstView)
        return m_pFirstModel;
    return pView == m_pSecondView ? m_pSecondModel : nullptr;
}

JSqlStatement& JContentFiller::baseFilterOf(const JSqlTableModel* pModel)
{
    return pModel == m_pSecondModel ? m_secondBaseFilter : m_firstBaseFilter;
}

QString JContentFiller::libraryHint()
{
    return QCoreApplication::translate("JContentFiller",
        "Your library is empty.\nDrop audio files here, or choose File > Add To Library… (Ctrl+I).");
}

bool JContentFiller::fill(const stContent& content, JSqlTableModel* pModel, JTableView* pView)
{
    // One query: the sort is set before the rows are read. A failing query leaves the view as it was.
    const JSqlStatement previousFilter = pModel->boundFilter();
    // The header's indicator is taken as the sort to go back to on failure.
    const int previousSortColumn = pView->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder previousOrder = pView->horizontalHeader()->sortIndicatorOrder();
    // A negative column keeps whatever sort the model had.
    if (content.iSortColumn >= 0)
        pModel->setSort(content.iSortColumn, content.eSortOrder);
    {
        // No selection change is reported while the rows are replaced, including during a
        // rollback.
        const QSignalBlocker blockSelection(pView->selectionModel());
        if (!pModel->setFilterAndSelect(content.filter)) {
            J_LOG_WARNING("\\nSql error: %s", qUtf8Printable(pModel->lastError().text()));
            // The sort is restored before the old filter is selected, so the old rows come back in
            // their old order.
            pModel->setSort(previousSortColumn, previousOrder);
            pModel->setFilterAndSelect(previousFilter);
            return false;
        }
    }
    // The base filter is replaced only after success. The search is emptied, though the other
    // view's model keeps the filter it was last read with.
    baseFilterOf(pModel) = content.filter;
    m_search = JSqlStatement();
    if (content.iSortColumn >= 0) {
        // The header only shows the sort: the rows were read sorted already.
        const QSignalBlocker blockHeader(pView->horizontalHeader());
        pView->horizontalHeader()->setSortIndicator(content.iSortColumn, content.eSortOrder);
    }

    // The view carries its content's identity, which isShowing, JContentMemory and the action
    // states read back later.
    pView->getSetContentType() = content.eType;
    // Only the library shows a hint when empty; other contents show nothing.
    pView->setEmptyText(content.eType == E_CONTENT_LIBRARY ? libraryHint() : QString());
    pView->getSetTarvoId() = content.iTarvoId;
    pView->getSetDeviceName() = content.strDeviceName;
    pView->getSetCurrentObject() = content.pObject;
    pView->getSetCurrentText() = content.strCurrentText;
    iRatingColumn = pModel->fieldIndex(QStringLiteral("Rating"));
    iGenreColumn = pModel->fieldIndex(QStringLiteral("Genre"));
    iLoopIdColumn = pModel->fieldIndex(QStringLiteral("Loop #"));
    iLengthColumn = pModel->fieldIndex(QStringLiteral("Length"));
    iNameColumn = pModel->fieldIndex(QStringLiteral("Name"));
    // A fresh delegate is set on each fill. The old one is deleted later only when it is a
    // JLoopDelegate; any other delegate is left to its Qt parent. deleteLater defers the deletion
    // to the event loop.
    QAbstractItemDelegate* pOldDelegate = pView->itemDelegate();
    pView->setItemDelegate(new JLoopDelegate(pView, pView));
    if (qobject_cast<JLoopDelegate*>(pOldDelegate) != nullptr)
        pOldDelegate->deleteLater();

    // The user cannot resize Rating; it is 70 pixels or its title's width, whichever is larger.
    if (iRatingColumn >= 0) {
        pView->horizontalHeader()->setSectionResizeMode(iRatingColumn, QHeaderView::Fixed);
        pView->setColumnWidth(iRatingColumn, fitTitle(pModel, pView, iRatingColumn, 70));
    }
    // Hidden columns are set on every fill, widths only on the first fill of a view.
    hideColumns(pModel, pView, content.bHideLoopNumber);
    applyFirstWidths(pModel, pView);
    return true;
}

void JContentFiller::setSearch(const QString& strText)
{
    // The search is kept even when neither model has content yet.
    m_search = looprows::searchRows(strText);
    for (JSqlTableModel* pModel : {m_pFirstModel, m_pSecondModel}) {
        const JSqlStatement& base = baseFilterOf(pModel);
        if (base.isEmpty())
            continue;
        // The parentheses keep an OR in either part from crossing the AND: base "a OR b" with
        // search "c" gives "(a OR b) AND (c)". The bound values follow in the order of their
        // placeholders.
        JSqlStatement filter(
            QLatin1Char('(') + base.strText + QStringLiteral(") AND (") + m_search.strText + QLatin1Char(')'),
            base.lstValues + m_search.lstValues);
        J_LOG_DEBUG("newFilter: %s", qUtf8Printable(filter.strText));
        // A failed select is only logged, and the loop goes on to the other model.
        if (!pModel->setFilterAndSelect(filter))
            J_LOG_WARNING("Sql Error: %s", qUtf8Printable(pModel->lastError().text()));
    }
}

int JContentFiller::refresh(JTableView* pView, int iCurrentRow)
{
    // Only the two known views are refreshed; any other view, or null, gets its row back
    // unchanged.
    JSqlTableModel* pModel = modelOf(pView);
    if (pView == nullptr || pModel == nullptr)
        return iCurrentRow;
    const JSqlStatement& baseFilter = baseFilterOf(pModel);
    if (baseFilter.isEmpty())
        return iCurrentRow;
    // Rows are remembered by identity: after a search or a re-sort the same loop sits elsewhere.
    const int idColumn = pModel->fieldIndex(QStringLiteral("id"));
    // Select All stays Select All, without reading every row to remember them one by one.
    const bool bAllRows = pView->selectsAllRows();
    QSet<int> ids;
    int lastRow = 0;
    // Otherwise the selected rows' ids are collected, with lastRow the highest selected row, used
    // below to load rows far enough.
    if (!bAllRows) {
        for (const QModelIndex& index : pView->selectedRowsSorted()) {
            ids.insert(pModel->data(pModel->index(index.row(), idColumn)).toInt());
            lastRow = qMax(lastRow, index.row());
        }
    }
    // -1 when the row is out of range, meaning there is no current loop to follow.
    const int currentId = iCurrentRow >= 0 && iCurrentRow < pModel->rowCount()
        ? pModel->rawValue(iCurrentRow, QStringLiteral("id")).toInt()
        : -1;
    // The base filter alone drops any search from this model, although m_search stays set.
    if (!pModel->setFilterAndSelect(baseFilter)) {
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(pModel->lastError().text()));
        return iCurrentRow;
    }
    // Everything is selected again, and only the current loop is looked for, among the loaded rows
    // up to kRestoreSearchRows; e.g. a current loop now at row 5000 gives -1.
    if (bAllRows) {
        pView->selectAll();
        if (currentId < 0)
            return iCurrentRow;
        for (int row = 0; row < qMin(pModel->rowCount(), kRestoreSearchRows); ++row) {
            if (pModel->data(pModel->index(row, idColumn)).toInt() == currentId)
                return row;
        }
        return -1;
    }
    // No selection and no current loop: nothing to restore.
    if (ids.isEmpty() && currentId < 0)
        return iCurrentRow;
    // Enough rows are loaded to reach the last selected row's old position or kRestoreSearchRows,
    // whichever is larger; a loop that moved further down stays unselected.
    pModel->fetchUpTo(qMax(lastRow, kRestoreSearchRows));
    QItemSelection selection;
    int newCurrent = -1;
    // Neighbouring selected rows make one range: a selection of thousands of rows stays cheap.
    int runStart = -1;
    const int lastColumn = pModel->columnCount() - 1;
    // closeRun ends an open range at iEnd and does nothing when none is open.
    auto closeRun = [&](int iEnd) {
        if (runStart >= 0)
            selection.select(pModel->index(runStart, 0), pModel->index(iEnd, lastColumn));
        runStart = -1;
    };
    const int rows = pModel->rowCount();
    // E.g. with the ids of rows 2, 3 and 5 selected, row 4 closes the run 2 to 3, and row 5 starts
    // another that closeRun after the loop ends.
    for (int row = 0; row < rows; ++row) {
        const int id = pModel->data(pModel->index(row, idColumn)).toInt();
        if (id == currentId)
            newCurrent = row;
        // A slot emptied meanwhile is no loop to select.
        bool bSelect = ids.contains(id);
        if (bSelect) {
            // A selected id is dropped when its row is a list row that is not valid.
            const stRowKind kind = pModel->rowKind(row);
            bSelect = !(kind.bListRow && !kind.bValid);
        }
        if (bSelect && runStart < 0)
            runStart = row;
        else if (!bSelect)
            closeRun(row - 1);
    }
    // Closes a run that reaches the last row.
    closeRun(rows - 1);
    // ClearAndSelect replaces the old selection in one call, and Rows widens each range to whole
    // rows.
    pView->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A remembered current loop that was not found gives -1; without one the caller's row comes
    // back.
    return currentId >= 0 ? newCurrent : iCurrentRow;
}
