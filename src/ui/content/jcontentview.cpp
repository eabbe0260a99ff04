#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/services/jshellservices.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/styleditemdelegate.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jcontentviewtitlebar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSpacerItem>
#include <QVBoxLayout>

JContentView* JContentView::m_pInstance = nullptr;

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
{
    J_TRACE();
    if (m_pInstance == nullptr)
        m_pInstance = this;
    setObjectName(QStringLiteral("JContentView"));
    setFocusPolicy(Qt::StrongFocus);
    loopdetails::resetDetails(m_details);
    m_pContextMenu = new QMenu(this);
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

void JContentView::attachToolbar(JToolbar* pToolbar)
{
    if (pToolbar == nullptr || pToolbar == m_pToolbar)
        return;
    m_pToolbar = pToolbar;
    m_pContextMenu->clear();
    for (const int type : {JToolbar::E_ACTION_DELETE, JToolbar::E_ACTION_COPY, JToolbar::E_ACTION_CUT,
             JToolbar::E_ACTION_PASTE, JToolbar::E_ACTION_EXPORT}) {
        if (QAction* pAction = pToolbar->getAction(type))
            m_pContextMenu->addAction(pAction);
    }
    connect(pToolbar, &JToolbar::editMenuAboutToShow, this, &JContentView::onEditMenuAboutToShow,
        Qt::UniqueConnection);
    connect(pToolbar, &JToolbar::actionTriggered, this, &JContentView::onToolBarActionTriggered,
        Qt::UniqueConnection);
    connect(
        pToolbar, &JToolbar::searchTextEdited, this, &JContentView::onSearchTextEdited, Qt::UniqueConnection);
}

QAction* JContentView::action(int iType) const
{
    return m_pToolbar.isNull() ? nullptr : m_pToolbar->getAction(iType);
}

void JContentView::registerActionHandler(const QAction* pAction, std::function<void()> handler)
{
    if (pAction != nullptr)
        m_actionHandlers.insert(pAction, handler);
}

void JContentView::setClipboard(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource)
{
    JLoopClipboard::instance()->set(lstRecords, eSource, JLoopClipboard::E_COPIED);
    onEditMenuAboutToShow();
}

void JContentView::setupDatabase()
{
    J_TRACE();
    if (dbm == nullptr)
        return;
    // Expected on every start after the first: the table exists.
    if (!dbm->createTable(JDatabaseManager::E_TABLE_LOOPS))
        J_LOG_WARNING("Sql Error: %s", qUtf8Printable(dbm->lastError().text()));
    // Filling, sorting and searching a large library reads the library rows by name; without
    // these the whole table is scanned and sorted on every keystroke.
    dbm->exec(JSqlStatement(
        QStringLiteral("CREATE INDEX IF NOT EXISTS loops_library_name ON loops (inlibrary, Name)")));
    dbm->exec(JSqlStatement(
        QStringLiteral("CREATE INDEX IF NOT EXISTS loops_list_slot ON loops (tarvolistid, \"Loop #\")")));
    dbm->exec(JSqlStatement(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS loops_device_slot ON loops (deviceid, storagepath, \"Loop #\")")));
}

namespace {
QComboBox* makeSelector(QWidget* pParent)
{
    auto* pSelector = new QComboBox(pParent);
    pSelector->setObjectName(QStringLiteral("JContentViewSelector"));
    pSelector->setMinimumWidth(100);
    pSelector->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    pSelector->addItem(JContentView::tr("Library"), QStringLiteral("Library"));
    return pSelector;
}

JContentViewTitleBar* makeTitleBar(QComboBox* pSelector, QWidget* pParent)
{
    auto* pBar = new JContentViewTitleBar(pParent);
    pBar->addCustomSpacing(5);
    // Its picture comes from the style sheet, like every dock title's.
    auto* pImage = new QLabel(pBar);
    pImage->setObjectName(QStringLiteral("JDockWindowTitleImage"));
    pBar->addCustomWidget(pImage);
    pBar->addCustomSpacing(10);
    pBar->addCustomWidget(pSelector);
    pBar->addCustomSpacerItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* pGrip = new QLabel(pBar);
    pGrip->setObjectName(QStringLiteral("JDockWidgetTitleImage"));
    pGrip->setPixmap(QPixmap(QStringLiteral(":/images/Content/titlebar_grip.png")));
    pBar->addCustomWidget(pGrip);
    pBar->addCustomSpacing(10);
    return pBar;
}

void setUpView(JTableView* pView)
{
    pView->setObjectName(QStringLiteral("JContentViewTableView"));
    pView->setSortingEnabled(true);
    pView->setItemDelegate(new StyledItemDelegate(pView));
    pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pView->setDropIndicatorShown(true);
    pView->setAcceptDrops(true);
    pView->verticalHeader()->hide();
    QPalette palette = pView->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::AlternateBase, Qt::white);
    pView->setPalette(palette);
    pView->setAlternatingRowColors(true);
    QHeaderView* pHeader = pView->horizontalHeader();
    pHeader->setMinimumSectionSize(70);
    pHeader->setObjectName(QStringLiteral("JContentViewHeaderView"));
    pHeader->setStretchLastSection(true);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pView->verticalHeader()->setDefaultSectionSize(20);
    pView->verticalHeader()->setMinimumSectionSize(20);
    pView->setShowGrid(false);
}
} // namespace

void JContentView::initializeUIComponents()
{
    J_TRACE();
    m_pInnerWindow = new QMainWindow(this);
    // A main window is a top-level window unless told otherwise.
    m_pInnerWindow->setWindowFlags(Qt::Widget);
    m_pInnerWindow->setObjectName(QStringLiteral("JMainWindow"));
    m_pInnerWindow->setDockNestingEnabled(true);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pInnerWindow);

    m_pFirstSelector = makeSelector(this);
    m_pSecondSelector = makeSelector(this);
    m_pFirstTitleBar = makeTitleBar(m_pFirstSelector, this);
    m_pSecondTitleBar = makeTitleBar(m_pSecondSelector, this);
    m_pEmptyTitle = new QWidget(this);

    auto makeDock = [this](JTableView*& pView, JSqlTableModel*& pModel, const QString& strName) {
        auto* pDock = new QDockWidget(m_pInnerWindow);
        pDock->setObjectName(strName);
        auto* pContainer = new QWidget(pDock);
        auto* pBox = new QVBoxLayout(pContainer);
        pBox->setContentsMargins(0, 0, 0, 0);
        pBox->setSpacing(0);
        pView = new JTableView(pContainer);
        pModel = new JSqlTableModel(this, dbm != nullptr ? dbm->database() : QSqlDatabase(), pView);
        setUpView(pView);
        pModel->setEditStrategy(QSqlTableModel::OnFieldChange);
        pModel->setTable(QStringLiteral("loops"));
        pView->setModel(pModel);
        pBox->addWidget(pView);
        pDock->setWidget(pContainer);
        pDock->setAllowedAreas(Qt::AllDockWidgetAreas);
        pDock->setFeatures(QDockWidget::DockWidgetMovable);
        return pDock;
    };
    m_pFirstDock = makeDock(m_pFirstView, m_pFirstModel, QStringLiteral("JContentViewFirstDock"));
    m_pSecondDock = makeDock(m_pSecondView, m_pSecondModel, QStringLiteral("JContentViewSecondDock"));
    m_pFirstDock->setTitleBarWidget(m_pEmptyTitle);
    m_pInnerWindow->addDockWidget(Qt::TopDockWidgetArea, m_pFirstDock);
    m_pSecondDock->setTitleBarWidget(m_pSecondTitleBar);
    m_pInnerWindow->addDockWidget(Qt::BottomDockWidgetArea, m_pSecondDock);
    m_pSecondDock->hide();
    // Not in a dock yet; it becomes the first dock's title bar in split view.
    m_pFirstTitleBar->hide();

    onSelectedLibrary();

    for (QComboBox* pSelector : {m_pFirstSelector, m_pSecondSelector})
        connect(pSelector, &QComboBox::currentIndexChanged, this, &JContentView::onComboBoxindexChanged);
    for (JTableView* pView : {m_pFirstView, m_pSecondView}) {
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
        connect(modelOf(pView), &JSqlTableModel::cellEdited, this, &JContentView::refreshViews);
    }
    for (QDockWidget* pDock : {m_pFirstDock, m_pSecondDock})
        connect(pDock, &QDockWidget::dockLocationChanged, this, &JContentView::onDockLocationchanged);
}

void JContentView::onDockLocationchanged(Qt::DockWidgetArea /*eDockArea*/)
{
    J_TRACE();
}

void JContentView::emitProgress(int iPercent, const QString& strPath)
{
    Q_EMIT progress(iPercent, QFileInfo(strPath).fileName());
    QCoreApplication::processEvents();
}

JSqlTableModel* JContentView::activeModel() const
{
    return m_pActiveView.isNull() ? nullptr : modelOf(m_pActiveView);
}

JSqlTableModel* JContentView::modelOf(const JTableView* pView) const
{
    if (pView == nullptr)
        return nullptr;
    if (pView == m_pFirstView)
        return m_pFirstModel;
    if (pView == m_pSecondView)
        return m_pSecondModel;
    return qobject_cast<JSqlTableModel*>(pView->model());
}

QComboBox* JContentView::selectorOf(const JTableView* pView) const
{
    return pView == m_pSecondView ? m_pSecondSelector : m_pFirstSelector;
}

JTableView* JContentView::viewOf(const QComboBox* pSelector) const
{
    return pSelector == m_pSecondSelector ? m_pSecondView : m_pFirstView;
}

JSqlStatement& JContentView::baseFilterOf(const JSqlTableModel* pModel)
{
    return pModel == m_pSecondModel ? m_secondBaseFilter : m_firstBaseFilter;
}

void JContentView::onContextMenu(QPoint relativePos, QPoint globalPos)
{
    auto* pView = qobject_cast<JTableView*>(sender());
    if (pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    const E_CONTENTTYPE eType = pView->contentType();
    const bool bSelection = pView->selectionModel() != nullptr && pView->selectionModel()->hasSelection();
    const bool bDevice = eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
    for (const int type : {JToolbar::E_ACTION_DELETE, JToolbar::E_ACTION_COPY, JToolbar::E_ACTION_EXPORT}) {
        if (QAction* pAction = action(type))
            pAction->setEnabled(bSelection);
    }
    if (QAction* pCut = action(JToolbar::E_ACTION_CUT))
        pCut->setEnabled(bSelection && !bDevice);
    if (QAction* pPaste = action(JToolbar::E_ACTION_PASTE))
        pPaste->setEnabled(JLoopClipboard::instance()->canPasteInto(eType));
    // The row under the pointer is where a paste lands (-1 below the last row).
    m_iCurrentRow = pView->rowAt(relativePos.y());
    if (!m_pContextMenu->isEmpty())
        m_pContextMenu->popup(globalPos);
}

void JContentView::onEditMenuAboutToShow()
{
    JTableView* pView = m_pActiveView;
    if (pView == nullptr || pView->model() == nullptr || m_pToolbar.isNull())
        return;
    const E_CONTENTTYPE eType = pView->contentType();
    const bool bSelection = pView->selectionModel() != nullptr && pView->selectionModel()->hasSelection();
    const bool bLibrary = eType == E_CONTENT_LIBRARY;
    const bool bList = eType == E_CONTENT_LIST;
    const bool bDevice = eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
    const bool bSingle = m_iViewMode == E_SINGLE_VIEW;
    auto set = [this](int iType, auto apply) {
        if (QAction* pAction = action(iType))
            apply(pAction);
    };
    set(JToolbar::E_ACTION_NEW_LIST, [&](QAction* a) { a->setVisible(bList && bSingle); });
    set(JToolbar::E_ACTION_DUPLICATE_LIST, [&](QAction* a) { a->setVisible(bList && bSingle); });
    set(JToolbar::E_ACTION_DELETE, [&](QAction* a) { a->setEnabled(bSelection); });
    set(JToolbar::E_ACTION_COPY, [&](QAction* a) { a->setEnabled(bSelection); });
    set(JToolbar::E_ACTION_CUT, [&](QAction* a) { a->setEnabled(bSelection && !bDevice); });
    set(JToolbar::E_ACTION_ADD_TO_LIBRARY, [&](QAction* a) { a->setVisible(bLibrary); });
    set(JToolbar::E_ACTION_EXPORT, [&](QAction* a) {
        a->setVisible(bLibrary);
        a->setEnabled(bSelection);
    });
    set(JToolbar::E_ACTION_PASTE, [&](QAction* a) {
        a->setEnabled(m_iCurrentRow != -1 && JLoopClipboard::instance()->canPasteInto(eType));
    });
    set(JToolbar::E_ACTION_SYNCHRONIZE, [&](QAction* a) { a->setVisible(bDevice); });
    set(JToolbar::E_ACTION_DEVICE_DETAILS, [&](QAction* a) { a->setVisible(bDevice); });
    // Loops are edited in the library, in lists and on the pedal alike.
    set(JToolbar::E_ACTION_CONVERT, [&](QAction* a) { a->setEnabled(bSelection); });
}

void JContentView::onToolBarActionTriggered(QObject* pObject)
{
    J_TRACE();
    auto* pAction = qobject_cast<QAction*>(pObject);
    if (pAction == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    J_LOG_DEBUG("action name: %s", qUtf8Printable(pAction->text()));
    QAction* pSingle = action(JToolbar::E_ACTION_SINGLE_VIEW);
    QAction* pSplit = action(JToolbar::E_ACTION_SPLIT_VIEW);
    auto check = [&](bool bSplit) {
        if (pSingle != nullptr)
            pSingle->setChecked(!bSplit);
        if (pSplit != nullptr)
            pSplit->setChecked(bSplit);
    };
    if (pAction == pSingle) {
        check(false);
        if (m_iViewMode != E_SINGLE_VIEW)
            onClickedSplitView(E_SINGLE_VIEW);
    } else if (pAction == pSplit) {
        check(true);
        if (m_iViewMode != E_SPLIT_VIEW)
            onClickedSplitView(E_SPLIT_VIEW);
    } else if (pAction == action(JToolbar::E_ACTION_RESTORE_LAYOUT)) {
        check(false);
        onClickedSplitView(E_SINGLE_VIEW);
    } else if (pAction == action(JToolbar::E_ACTION_OPTIONS)) {
        onSelectionChanged(m_pActiveView.data());
    } else if (const auto it = m_actionHandlers.constFind(pAction); it != m_actionHandlers.cend()) {
        it.value()();
    }
}
