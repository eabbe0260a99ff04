/*
 * Keeps the toolbar's actions in step with the table the content pane shows, and lends them to the
 * pane's context menu. attach must come first: it stores the toolbar and copies its edit actions
 * into the menu, and until then action returns null, so update, popupContextMenu and checkSplit
 * change nothing. update and popupContextMenu set the very QAction objects the toolbar shows, so a
 * state set for the menu shows in the toolbar too. Handlers are kept by action pointer, and
 * runHandler hands a triggered action to whichever part of the pane registered for it.
 */
#include "ui/content/jcontentactions.h"

#include "ui/content/ops/jloopclipboard.h"
#include "ui/tables/jcontentsource.h"
#include "ui/tables/jtableview.h"
#include "ui/toolbar/jtoolbar.h"

#include <QAction>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>

// The menu is parented to the pane, so it goes with the pane; it stays empty until attach.
JContentActions::JContentActions(QWidget* pPane)
    : m_pPane(pPane)
    , m_pContextMenu(new QMenu(pPane))
{
}

JToolbar* JContentActions::toolbar() const
{
    return m_pToolbar;
}

void JContentActions::attach(JToolbar* pToolbar)
{
    // m_pToolbar is a QPointer, so it turns null when the toolbar is destroyed, which action and
    // update check.
    m_pToolbar = pToolbar;
    // Clearing first means a second attach replaces the menu's entries instead of adding to them.
    m_pContextMenu->clear();
    // The order of this list is the order of the menu; a type the toolbar lacks is skipped, so the
    // menu may hold fewer than five entries, or none.
    for (const int type : {JToolbar::E_ACTION_DELETE, JToolbar::E_ACTION_COPY, JToolbar::E_ACTION_CUT,
             JToolbar::E_ACTION_PASTE, JToolbar::E_ACTION_EXPORT}) {
        if (QAction* pAction = pToolbar->getAction(type))
            m_pContextMenu->addAction(pAction);
    }
}

QAction* JContentActions::action(int iType) const
{
    return m_pToolbar.isNull() ? nullptr : m_pToolbar->getAction(iType);
}

void JContentActions::registerHandler(const QAction* pAction, std::function<void()> handler)
{
    // A null action is ignored; registering again for the same action replaces the earlier
    // handler, as QHash::insert overwrites.
    if (pAction != nullptr)
        m_handlers.insert(pAction, handler);
}

bool JContentActions::runHandler(const QAction* pAction) const
{
    const auto it = m_handlers.constFind(pAction);
    if (it == m_handlers.cend())
        return false;
    // The handler runs at once, inside runHandler, before it returns true.
    it.value()();
    return true;
}

void JContentActions::update(JTableView* pView, int iCurrentRow, bool bSingleView) const
{
    // Without a view, a model or a toolbar nothing is touched: the actions keep the state the last
    // call gave them.
    if (pView == nullptr || pView->model() == nullptr || m_pToolbar.isNull())
        return;
    const E_CONTENTTYPE eType = pView->contentType();
    const bool bSelection = pView->selectionModel() != nullptr && pView->selectionModel()->hasSelection();
    const bool bLibrary = eType == E_CONTENT_LIBRARY;
    const bool bList = eType == E_CONTENT_LIST;
    const bool bDevice = eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
    // set applies a change only when the toolbar has an action of that type, so a toolbar lacking
    // some actions needs no special case.
    auto set = [this](int iType, auto apply) {
        if (QAction* pAction = action(iType))
            apply(pAction);
    };
    set(JToolbar::E_ACTION_NEW_LIST, [&](QAction* a) { a->setVisible(bList && bSingleView); });
    set(JToolbar::E_ACTION_DUPLICATE_LIST, [&](QAction* a) { a->setVisible(bList && bSingleView); });
    set(JToolbar::E_ACTION_DELETE, [&](QAction* a) { a->setEnabled(bSelection); });
    set(JToolbar::E_ACTION_COPY, [&](QAction* a) { a->setEnabled(bSelection); });
    set(JToolbar::E_ACTION_CUT, [&](QAction* a) { a->setEnabled(bSelection && !bDevice); });
    set(JToolbar::E_ACTION_ADD_TO_LIBRARY, [&](QAction* a) { a->setVisible(bLibrary); });
    set(JToolbar::E_ACTION_EXPORT, [&](QAction* a) {
        // Export shows only for the library, but like Delete and Copy it is enabled only with a
        // selection.
        a->setVisible(bLibrary);
        a->setEnabled(bSelection);
    });
    set(JToolbar::E_ACTION_PASTE, [&](QAction* a) {
        // -1 means no current row; e.g. with row 3 current, Paste still stays disabled when the
        // clipboard's contents cannot go into this content type.
        a->setEnabled(iCurrentRow != -1 && JLoopClipboard::instance()->canPasteInto(eType));
    });
    set(JToolbar::E_ACTION_SYNCHRONIZE, [&](QAction* a) { a->setVisible(bDevice); });
    set(JToolbar::E_ACTION_DEVICE_DETAILS, [&](QAction* a) { a->setVisible(bDevice); });
    // Loops are edited in the library, in lists and on the pedal alike.
    set(JToolbar::E_ACTION_CONVERT, [&](QAction* a) { a->setEnabled(bSelection); });
}

void JContentActions::popupContextMenu(const JTableView* pView, QPoint globalPos) const
{
    // The states are taken from the view at the moment the menu opens.
    const E_CONTENTTYPE eType = pView->contentType();
    const bool bSelection = pView->selectionModel() != nullptr && pView->selectionModel()->hasSelection();
    const bool bDevice = eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
    for (const int type : {JToolbar::E_ACTION_DELETE, JToolbar::E_ACTION_COPY, JToolbar::E_ACTION_EXPORT}) {
        if (QAction* pAction = action(type))
            pAction->setEnabled(bSelection);
    }
    // Cut stays disabled in a pedal's memory, internal or external, even with a selection.
    if (QAction* pCut = action(JToolbar::E_ACTION_CUT))
        pCut->setEnabled(bSelection && !bDevice);
    // Unlike in update, Paste here needs no current row: only the clipboard and the content type
    // decide.
    if (QAction* pPaste = action(JToolbar::E_ACTION_PASTE))
        pPaste->setEnabled(JLoopClipboard::instance()->canPasteInto(eType));
    // An empty menu is not opened, e.g. when attach found none of the five actions or was never
    // called.
    if (!m_pContextMenu->isEmpty())
        m_pContextMenu->popup(globalPos);
}

void JContentActions::checkSplit(bool bSplit) const
{
    // The two view actions get opposite states, so exactly one is checked when both exist.
    if (QAction* pSingle = action(JToolbar::E_ACTION_SINGLE_VIEW))
        pSingle->setChecked(!bSplit);
    if (QAction* pSplit = action(JToolbar::E_ACTION_SPLIT_VIEW))
        pSplit->setChecked(bSplit);
}

void JContentActions::showDeviceIcon(const JDeviceNodeInterface* pNode) const
{
    // The name goes into a resource path and an object name: e.g. "My Pedal" gives
    // ":/images/ToolBar/my_pedal_toolbar.png" and an object name ending in "My_Pedal".
    QString name = pNode->getDeviceNodeName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QAction* pDetails = action(JToolbar::E_ACTION_DEVICE_DETAILS);
    if (pDetails == nullptr || m_pToolbar.isNull())
        return;
    pDetails->setIcon(
        QIcon(QStringLiteral(":/images/ToolBar/") + name.toLower() + QStringLiteral("_toolbar.png")));
    m_pToolbar->setObjectNameForActionWidget(
        pDetails, QStringLiteral("JDeviceNodePushButtonDeviceIcon") + name);
    // The style sheet addresses the button by its new name.
    if (QWidget* pButton = m_pToolbar->widgetForAction(pDetails)) {
        // Unpolish then polish makes the style apply again the style-sheet rules that match the
        // new object name; otherwise the button keeps its old look.
        pButton->style()->unpolish(pButton);
        pButton->style()->polish(pButton);
    }
    // The pane is polished again as well, so its own style-sheet rules are applied anew.
    m_pPane->style()->unpolish(m_pPane);
    m_pPane->style()->polish(m_pPane);
}
