/*
 * Sets up the pane and routes input to it: singleton access, construction with its helper objects,
 * the wiring of toolbar, selectors, tables, headers and docks, and the dispatch of toolbar
 * actions. initializeUIComponents creates the selectors, then the docks with the tables, then the
 * filler over both tables and models. It fills the first table with the library and only then
 * connects the selectors, so that first fill reaches no onComboBoxindexChanged. The active view
 * and the row under the last context menu, both kept here, are what onEditMenuAboutToShow hands to
 * the actions. services() falls back to the running window's services when none were passed.
 */
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "ui/content/jcontentactions.h"
#include "ui/content/jcontentmemory.h"
#include "ui/content/jcontentselectors.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/services/jshellservices.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>

// Set by GetInstance or by the first pane constructed, and cleared only by that pane's destructor.
JContentView* JContentView::m_pInstance = nullptr;

// Arguments count only on the first call; later calls return the existing pane unchanged.
JContentView* JContentView::GetInstance(QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
{
    if (m_pInstance == nullptr)
        m_pInstance = new JContentView(pParent, flags, pServices);
    return m_pInstance;
}

JContentView::JContentView(QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
    : QWidget(pParent, flags)
    , m_pServices(pServices)
    , m_strLastImportFolder(QDir::homePath())
    , m_strLastExportFolder(QDir::homePath())
    , m_pActions(std::make_unique<JContentActions>(this))
    , m_pMemory(std::make_unique<JContentMemory>())
{
    J_TRACE();
    // A pane built directly also becomes the instance when none exists yet, so GetInstance then
    // returns it.
    if (m_pInstance == nullptr)
        m_pInstance = this;
    setObjectName(QStringLiteral("JContentView"));
    setAccessibleName(tr("Loops"));
    setFocusPolicy(Qt::StrongFocus);
    loopdetails::resetDetails(m_details);
    if (pToolBarMain != nullptr)
        attachToolbar(pToolBarMain);
}

JContentView::~JContentView()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

JShellServices* JContentView::services() const
{
    return m_pServices != nullptr ? m_pServices : JShellServices::current();
}

JDatabaseManager* JContentView::library() const
{
    return shellservices::library(services());
}

// Returns early for null or for the toolbar already attached. UniqueConnection keeps a toolbar
// that comes back after another from being connected twice.
void JContentView::attachToolbar(JToolbar* pToolbar)
{
    if (pToolbar == nullptr || pToolbar == m_pActions->toolbar())
        return;
    m_pActions->attach(pToolbar);
    connect(pToolbar, &JToolbar::editMenuAboutToShow, this, &JContentView::onEditMenuAboutToShow,
        Qt::UniqueConnection);
    connect(pToolbar, &JToolbar::actionTriggered, this, &JContentView::onToolBarActionTriggered,
        Qt::UniqueConnection);
    connect(
        pToolbar, &JToolbar::searchTextEdited, this, &JContentView::onSearchTextEdited, Qt::UniqueConnection);
}

void JContentView::registerActionHandler(const QAction* pAction, std::function<void()> handler)
{
    m_pActions->registerHandler(pAction, std::move(handler));
}

// Updates the actions at once so they reflect the new clipboard without waiting for the Edit menu
// to open.
void JContentView::setClipboard(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource)
{
    JLoopClipboard::instance()->set(lstRecords, eSource, JLoopClipboard::E_COPIED);
    onEditMenuAboutToShow();
}

QMenu* JContentView::contextMenuOfPane() const
{
    return m_pActions->contextMenu();
}

void JContentView::initializeUIComponents()
{
    J_TRACE();
    // Before the tables: the selectors come first in the focus chain.
    m_pSelectors = std::make_unique<JContentSelectors>(this);
    m_docks = JContentDocks::build(this, library());
    m_pSelectors->placeTitleBars(m_docks.firstDock(), m_docks.secondDock());
    m_pFiller = std::make_unique<JContentFiller>(
        m_docks.firstView(), m_docks.firstModel(), m_docks.secondView(), m_docks.secondModel());

    onSelectedLibrary();

    for (QComboBox* pSelector : {m_pSelectors->first(), m_pSelectors->second()})
        connect(pSelector, &QComboBox::currentIndexChanged, this, &JContentView::onComboBoxindexChanged);
    for (JTableView* pView : {m_docks.firstView(), m_docks.secondView()}) {
        connect(pView, &JTableView::contextMenu, this, &JContentView::onContextMenu);
        connect(pView, &JTableView::playPauseRequested, this, &JContentView::playPauseRequested);
        // Queued: the press is handled after the view has processed it (selection included).
        connect(pView, &JTableView::mousePressed, this, &JContentView::onTableViewMousePressed,
            Qt::QueuedConnection);
        connect(
            pView->horizontalHeader(), &QHeaderView::sectionPressed, this, &JContentView::onSectionPressed);
        connect(pView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &JContentView::onSortIndicatorChanged);
        connect(pView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            qOverload<const QItemSelection&, const QItemSelection&>(&JContentView::onSelectionChanged));
        // Any cell edit in either table re-reads both tables.
        connect(m_docks.modelOf(pView), &JSqlTableModel::cellEdited, this, &JContentView::refreshViews);
    }
    for (QDockWidget* pDock : {m_docks.firstDock(), m_docks.secondDock()})
        connect(pDock, &QDockWidget::dockLocationChanged, this, &JContentView::onDockLocationchanged);
}

void JContentView::onDockLocationchanged(Qt::DockWidgetArea /*eDockArea*/)
{
    J_TRACE();
}

// processEvents lets the progress reach the screen while the caller keeps this thread busy.
void JContentView::emitProgress(int iPercent, const QString& strPath)
{
    Q_EMIT progress(iPercent, QFileInfo(strPath).fileName());
    QCoreApplication::processEvents();
}

// Null while no table is active or the active one has been destroyed, as the QPointer then reads
// null.
JSqlTableModel* JContentView::activeModel() const
{
    return m_pActiveView.isNull() ? nullptr : m_docks.modelOf(m_pActiveView);
}

QComboBox* JContentView::firstSelector() const
{
    return m_pSelectors != nullptr ? m_pSelectors->first() : nullptr;
}

QComboBox* JContentView::secondSelector() const
{
    return m_pSelectors != nullptr ? m_pSelectors->second() : nullptr;
}

// Anything but the second view, null included, maps to the first selector; viewOf maps the same
// way back.
QComboBox* JContentView::selectorOf(const JTableView* pView) const
{
    return pView == m_docks.secondView() ? m_pSelectors->second() : m_pSelectors->first();
}

JTableView* JContentView::viewOf(const QComboBox* pSelector) const
{
    return pSelector == m_pSelectors->second() ? m_docks.secondView() : m_docks.firstView();
}

// sender() is the table that raised the menu; when the slot is called directly it is null and
// nothing pops up.
void JContentView::onContextMenu(QPoint relativePos, QPoint globalPos)
{
    auto* pView = qobject_cast<JTableView*>(sender());
    if (pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // The row under the pointer is where a paste lands (-1 below the last row).
    m_iCurrentRow = pView->rowAt(relativePos.y());
    m_pActions->popupContextMenu(pView, globalPos);
}

void JContentView::onEditMenuAboutToShow()
{
    m_pActions->update(m_pActiveView, m_iCurrentRow, m_iViewMode == E_SINGLE_VIEW);
}

// The single and split actions set the split check and switch only when the mode differs. Restore
// layout checks single and always switches to single view, even when already there. Options treats
// the active table's selection as changed again. Every other action goes to the handler registered
// for it.
void JContentView::onToolBarActionTriggered(QObject* pObject)
{
    J_TRACE();
    auto* pAction = qobject_cast<QAction*>(pObject);
    if (pAction == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    J_LOG_DEBUG("action name: %s", qUtf8Printable(pAction->text()));
    if (pAction == m_pActions->action(JToolbar::E_ACTION_SINGLE_VIEW)) {
        m_pActions->checkSplit(false);
        if (m_iViewMode != E_SINGLE_VIEW)
            onClickedSplitView(E_SINGLE_VIEW);
    } else if (pAction == m_pActions->action(JToolbar::E_ACTION_SPLIT_VIEW)) {
        m_pActions->checkSplit(true);
        if (m_iViewMode != E_SPLIT_VIEW)
            onClickedSplitView(E_SPLIT_VIEW);
    } else if (pAction == m_pActions->action(JToolbar::E_ACTION_RESTORE_LAYOUT)) {
        m_pActions->checkSplit(false);
        onClickedSplitView(E_SINGLE_VIEW);
    } else if (pAction == m_pActions->action(JToolbar::E_ACTION_OPTIONS)) {
        onSelectionChanged(m_pActiveView.data());
    } else {
        m_pActions->runHandler(pAction);
    }
}
