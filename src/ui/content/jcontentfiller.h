#pragma once

#include "library/jsqlstatement.h"
#include "ui/tables/jcontenttype.h"

#include <QString>
#include <Qt>

class JContentSource;
class JDeviceNodeInterface;
class JListEntryInterface;
class JSqlTableModel;
class JTableView;

// Fills the pane's two tables: reads one content's rows sorted into a view's model, sets the view
// up for it (columns shown, their widths, the delegate), narrows both views by the search text
// and re-reads rows after changes with the same loops selected.
class JContentFiller {
public:
    // What one filling shows: the library, a list or a memory of a pedal, made by the functions
    // below.
    struct stContent {
        E_CONTENTTYPE eType = E_CONTENT_NONE;
        JSqlStatement filter;
        int iTarvoId = -1;
        QString strDeviceName;
        JContentSource* pObject = nullptr;
        QString strCurrentText;
        int iSortColumn = -1;
        Qt::SortOrder eSortOrder = Qt::AscendingOrder;
        bool bHideLoopNumber = false;
    };

    // Without a stored sort (column -1) each content has its own: the library by name, lists and
    // memories by slot.
    static stContent library(const JSqlTableModel* pModel, int iSortColumn, Qt::SortOrder eSortOrder);
    static stContent list(JListEntryInterface* pList, const JSqlTableModel* pModel);
    static stContent deviceMemory(JDeviceNodeInterface* pNode, const JSqlTableModel* pModel, bool bInternal);
    static bool isShowing(const JTableView* pView, const stContent& content);
    static void hideColumns(JSqlTableModel* pModel, JTableView* pView, bool bHideLoopNumber);

    JContentFiller(JTableView* pFirstView, JSqlTableModel* pFirstModel, JTableView* pSecondView,
        JSqlTableModel* pSecondModel);

    // Reads the rows of `content` into `pModel` and sets `pView` up to show them; drops the
    // search. False when the query fails: the view keeps what it showed.
    bool fill(const stContent& content, JSqlTableModel* pModel, JTableView* pView);

    // The condition of the search in force; empty without one.
    const JSqlStatement& search() const { return m_search; }
    // Narrows both views to the rows whose texts contain `strText`.
    void setSearch(const QString& strText);
    // Forgets the search without re-reading any rows.
    void clearSearch() { m_search = JSqlStatement(); }
    // What an empty library says: how to fill it.
    static QString libraryHint();

    // Re-reads the rows of `pView`'s content, unsearched, keeping the selected loops selected.
    // Returns the row now holding the loop that was at `iCurrentRow` (-1 when it is gone), or
    // `iCurrentRow` itself when that held no loop.
    int refresh(JTableView* pView, int iCurrentRow);

private:
    JSqlTableModel* modelOf(const JTableView* pView) const;
    JSqlStatement& baseFilterOf(const JSqlTableModel* pModel);

    JTableView* m_pFirstView = nullptr;
    JSqlTableModel* m_pFirstModel = nullptr;
    JTableView* m_pSecondView = nullptr;
    JSqlTableModel* m_pSecondModel = nullptr;
    // Each view's content without the search.
    JSqlStatement m_firstBaseFilter;
    JSqlStatement m_secondBaseFilter;
    JSqlStatement m_search;
};
