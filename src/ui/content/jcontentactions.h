#pragma once

#include <QHash>
#include <QPoint>
#include <QPointer>

#include <functional>

class JDeviceNodeInterface;
class JTableView;
class JToolbar;
class QAction;
class QMenu;
class QWidget;

// The toolbar's actions as the content pane uses them: which are visible and enabled for what the
// active table shows, the pane's context menu, and the handlers other parts of the pane register
// for an action (copy, paste, delete, import, ...).
class JContentActions {
public:
    // `pPane` holds the context menu and is restyled with the pedal's picture.
    explicit JContentActions(QWidget* pPane);

    JToolbar* toolbar() const;
    // Takes the edit actions of `pToolbar` into the context menu.
    void attach(JToolbar* pToolbar);
    // Null without a toolbar.
    QAction* action(int iType) const;
    QMenu* contextMenu() const { return m_pContextMenu; }

    void registerHandler(const QAction* pAction, std::function<void()> handler);
    // Runs the handler registered for `pAction`; false when there is none.
    bool runHandler(const QAction* pAction) const;

    // The state of the Edit menu and the toolbar for what `pView` shows; a paste needs a row to
    // land on (`iCurrentRow`), the list actions single view.
    void update(JTableView* pView, int iCurrentRow, bool bSingleView) const;
    // Opens the context menu of `pView` with the actions its selection allows.
    void popupContextMenu(const JTableView* pView, QPoint globalPos) const;
    // Checks the single or the split view action.
    void checkSplit(bool bSplit) const;
    // The device details action shows the picture of the pedal whose memory is shown.
    void showDeviceIcon(const JDeviceNodeInterface* pNode) const;

private:
    QWidget* m_pPane = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QPointer<JToolbar> m_pToolbar;
    QHash<const QAction*, std::function<void()>> m_handlers;
};
