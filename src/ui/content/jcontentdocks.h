#pragma once

class JDatabaseManager;
class JSqlTableModel;
class JTableView;
class QDockWidget;
class QMainWindow;
class QWidget;

// The pane's inner window: two docks above each other, each holding a table of loops and its
// model. The user may move the docks about; the second one shows in split view only. A value
// naming the widgets, which belong to the pane; all null until built.
class JContentDocks {
public:
    // Builds the window into `pPane`, which holds the models, showing `pLibrary`.
    static JContentDocks build(QWidget* pPane, JDatabaseManager* pLibrary);

    QMainWindow* window() const { return m_pWindow; }
    QDockWidget* firstDock() const { return m_pFirstDock; }
    QDockWidget* secondDock() const { return m_pSecondDock; }
    JTableView* firstView() const { return m_pFirstView; }
    JTableView* secondView() const { return m_pSecondView; }
    JSqlTableModel* firstModel() const { return m_pFirstModel; }
    JSqlTableModel* secondModel() const { return m_pSecondModel; }

    // The model of one of the two tables, else the view's own.
    JSqlTableModel* modelOf(const JTableView* pView) const;
    // Split view shows both docks, single view the first one.
    void showSplit(bool bSplit);

private:
    QMainWindow* m_pWindow = nullptr;
    QDockWidget* m_pFirstDock = nullptr;
    QDockWidget* m_pSecondDock = nullptr;
    JTableView* m_pFirstView = nullptr;
    JTableView* m_pSecondView = nullptr;
    JSqlTableModel* m_pFirstModel = nullptr;
    JSqlTableModel* m_pSecondModel = nullptr;
};
