#pragma once

#include "ui/tables/jcontenttype.h"

#include <QCoreApplication>

class JContentSource;
class JContentViewTitleBar;
class JDeviceNodeInterface;
class JListEntryInterface;
class JTableView;
class QComboBox;
class QDockWidget;
class QWidget;

// The selectors of split view: a combo box in each table's title bar naming the library, every
// list and every memory of the connected pedals, from which the user picks what the table shows.
// In single view the first table's title bar is an empty strip.
class JContentSelectors {
    Q_DECLARE_TR_FUNCTIONS(JContentSelectors)
public:
    // What a selector's entry shows.
    struct stEntry {
        E_CONTENTTYPE eType = E_CONTENT_NONE;
        JContentSource* pSource = nullptr;
    };

    // The combo boxes and title bars are children of `pParent` until they sit in a dock.
    explicit JContentSelectors(QWidget* pParent);

    // The title bars go on the two docks, in single view: the first one shows the empty strip.
    void placeTitleBars(QDockWidget* pFirstDock, QDockWidget* pSecondDock);
    // Split view shows the first table's selector, single view the empty strip.
    void showFirstTitle(bool bSplit);

    QComboBox* first() const { return m_pFirst; }
    QComboBox* second() const { return m_pSecond; }
    // What the current entry of `pSelector` shows; E_CONTENT_NONE when nothing is chosen.
    stEntry current(const QComboBox* pSelector) const;
    // The entry (the same in both selectors) naming what `pView` shows when that is a list or a
    // memory; -1 otherwise.
    int entryShowing(JTableView* pView) const;
    // Sets `pSelector` to the library without reporting a change of choice.
    void chooseLibrary(QComboBox* pSelector);

    // Entries come and go without reporting a change of choice: the pane decides what to refill.
    void addList(JListEntryInterface* pList);
    void renameList(JListEntryInterface* pList);
    void removeList(JListEntryInterface* pList);
    void addDevice(JDeviceNodeInterface* pNode);
    void removeDevice(JDeviceNodeInterface* pNode);

private:
    QComboBox* m_pFirst = nullptr;
    QComboBox* m_pSecond = nullptr;
    JContentViewTitleBar* m_pFirstTitleBar = nullptr;
    JContentViewTitleBar* m_pSecondTitleBar = nullptr;
    QWidget* m_pEmptyTitle = nullptr;
    QDockWidget* m_pFirstDock = nullptr;
};
