#pragma once

#include <Qt>

class JSqlTableModel;
class JTableView;

// What each content remembers between showings: the row selected last and the sort. A list or a
// pedal memory keeps both in its entry of the resource pane; the library's are kept here.
class JContentMemory {
public:
    // Column -1 until the library was sorted by the user.
    int librarySortColumn() const { return m_iLibrarySortColumn; }
    Qt::SortOrder librarySortOrder() const { return m_eLibrarySortOrder; }

    // Remembers the sort of what `pView` shows.
    void storeSort(JTableView* pView, int iColumn, Qt::SortOrder eOrder);
    // Remembers `iRow` as the row selected last in what `pView` shows.
    void storeRow(JTableView* pView, int iRow);
    // The row to select when `pView` shows its content again, -1 for none; reads the rows up to
    // it. The library's row is only brought back in single view.
    int rowToRestore(JTableView* pView, JSqlTableModel* pModel, bool bSingleView) const;

private:
    int m_iLastLibraryRow = 0;
    int m_iLibrarySortColumn = -1;
    Qt::SortOrder m_eLibrarySortOrder = Qt::AscendingOrder;
};
