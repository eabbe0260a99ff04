/*
 * Remembers, for each content, its sort and its last selected row, so a table can come back to
 * them. The library's values live in this object, and its sort is also written to settings by
 * field name; lists and pedal memories keep theirs on the list or node the view shows, found by
 * casting that object. storeSort and storeRow write; rowToRestore reads the row back, loading rows
 * as far as needed and falling back to the first row.
 */
#include "ui/content/jcontentmemory.h"

#include "ui/tables/jcontentsource.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtableview.h"
#include "update/csettings.h"

#include <QSqlRecord>

void JContentMemory::storeSort(JTableView* pView, int iColumn, Qt::SortOrder eOrder)
{
    JContentSource* pObject = pView->getSetCurrentObject();
    switch (pView->contentType()) {
    case E_CONTENT_LIBRARY:
        m_iLibrarySortColumn = iColumn;
        m_eLibrarySortOrder = eOrder;
        // Kept for the next start, by the field's name: the columns' order may change.
        if (const auto* pModel = qobject_cast<const QSqlTableModel*>(pView->model());
            pModel != nullptr && iColumn >= 0 && iColumn < pModel->record().count())
            CSettings::storeLibrarySort(pModel->record().fieldName(iColumn), eOrder == Qt::DescendingOrder);
        break;
    case E_CONTENT_LIST:
        // When the cast fails the sort is not stored anywhere.
        if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject))
            pList->setSortingInfo(iColumn, eOrder);
        break;
    case E_CONTENT_INTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->setSortingInfoInt(iColumn, eOrder);
        break;
    case E_CONTENT_EXTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->setSortingInfoExt(iColumn, eOrder);
        break;
    case E_CONTENT_NONE:
        break;
    }
}

void JContentMemory::storeRow(JTableView* pView, int iRow)
{
    JContentSource* pObject = pView->getSetCurrentObject();
    switch (pView->contentType()) {
    case E_CONTENT_LIBRARY:
        m_iLastLibraryRow = iRow;
        break;
    case E_CONTENT_LIST:
        if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject))
            pList->getSetLastSelectedRow() = iRow;
        break;
    case E_CONTENT_INTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->getSetLastSelectedRowInt() = iRow;
        break;
    case E_CONTENT_EXTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->getSetLastSelectedRowExt() = iRow;
        break;
    case E_CONTENT_NONE:
        break;
    }
}

int JContentMemory::rowToRestore(JTableView* pView, JSqlTableModel* pModel, bool bSingleView) const
{
    if (pView->contentType() == E_CONTENT_LIBRARY) {
        // In split view the library restores no row.
        if (!bSingleView)
            return -1;
        // Rows load in batches, so rows up to the stored one are fetched first; e.g. a stored row
        // 300 past the model's end gives row 0, or -1 for an empty model.
        pModel->fetchUpTo(m_iLastLibraryRow);
        if (pModel->rowCount() > m_iLastLibraryRow)
            return m_iLastLibraryRow;
        return pModel->rowCount() > 0 ? 0 : -1;
    }
    // stored starts at 0, so an object that is neither list nor node restores the first row when
    // it is valid.
    int stored = 0;
    JContentSource* pObject = pView->getSetCurrentObject();
    if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject);
        pList != nullptr && pView->contentType() == E_CONTENT_LIST)
        stored = pList->getSetLastSelectedRow();
    else if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject); pNode != nullptr)
        stored = pView->contentType() == E_CONTENT_INTERNAL ? pNode->getSetLastSelectedRowInt()
                                                            : pNode->getSetLastSelectedRowExt();
    pModel->fetchUpTo(stored);
    // An emptied slot is no loop to select.
    if (stored >= 0 && stored < pModel->rowCount() && pModel->rowKind(stored).bValid)
        return stored;
    return pModel->rowCount() > 0 && pModel->rowKind(0).bValid ? 0 : -1;
}
