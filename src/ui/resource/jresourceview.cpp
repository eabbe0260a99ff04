/*
 * Builds and runs the resource pane. GetInstance and the constructor keep one shared instance, and
 * the constructor also registers the worker operations and the pane as a progress source.
 * initializeUIComponents builds the scrollable column (the library entry, the devices heading and
 * layout, the lists heading with its add button, and the list layout), loads the stored lists, and
 * wires the signals. Selection is broadcast: tarvoListMousePressed reaches every list entry, and
 * deviceSelectionChanged reaches every device node. Picking a list clears the device highlight,
 * and picking a memory clears the list highlight. Memory figures from the shell's events are
 * relayed to every device node through memoryInfo.
 */
#include "ui/resource/jresourceview.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jtarvolist.h"
#include "ui/services/jshellevents.h"
#include "ui/services/jshellservices.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jdevicedetailswidget.h"
#include "ui/widgets/jdockwindowtitlebar.h"
#include "ui/widgets/jsectionheading.h"
#include "ui/worker/jbgthread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

JResourceView* JResourceView::m_pInstance = nullptr;

JResourceView* JResourceView::GetInstance(
    const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
{
    // A pane built directly with the constructor has already set the instance, so it is returned
    // here instead of a second one.
    if (m_pInstance == nullptr)
        m_pInstance = new JResourceView(strTitle, pParent, flags, pServices);
    return m_pInstance;
}

JResourceView::JResourceView(
    const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
    : QDockWidget(strTitle, pParent, flags)
    , m_pServices(pServices)
{
    J_TRACE();
    if (m_pInstance == nullptr)
        m_pInstance = this;
    setObjectName(QStringLiteral("JResourceView"));
    registerOperations();
    // Paired with removeProgressSource in the destructor.
    JBgThread::addProgressSource(this);
}

JResourceView::~JResourceView()
{
    JBgThread::removeProgressSource(this);
    // Only the registered pane clears the instance, so deleting some other pane leaves it in
    // place.
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

JShellServices* JResourceView::services() const
{
    // An explicitly given services object wins over the running window's.
    return m_pServices != nullptr ? m_pServices : JShellServices::current();
}

JDatabaseManager* JResourceView::library() const
{
    return shellservices::library(services());
}

QWidget* JResourceView::dialogParent() const
{
    return shellservices::dialogParent(services());
}

void JResourceView::initializeUIComponents()
{
    J_TRACE();
    setTitleBarWidget(new JDockWindowTitlebar(this, tr("Resource")));

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("JResourceViewScrollAreaMain"));
    m_pScrollArea->setAccessibleName(tr("Library, pedals and lists"));
    m_pScrollArea->verticalScrollBar()->setObjectName(QStringLiteral("JResourceViewScrollBarVertical"));
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);

    m_pMainWidget = new QWidget(m_pScrollArea);
    m_pMainWidget->setObjectName(QStringLiteral("JResourceViewWidgetMain"));
    auto* layout = new QVBoxLayout(m_pMainWidget);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->setSpacing(0);

    // The library entry is kept apart from the stored lists. It sits above the devices and is
    // never in m_pListLayout.
    m_pLibrary = new JTarvoList(m_pMainWidget, {}, true);
    layout->addWidget(m_pLibrary);
    layout->addSpacing(10);

    m_pDevicesLabel = new JSectionHeading(tr("Devices"), m_pMainWidget);
    m_pDevicesLabel->setObjectName(QStringLiteral("JResourceViewLabelDevices"));
    m_pDevicesLabel->setStyleSheet(QStringLiteral("QLabel{border: none}"));
    layout->addWidget(m_pDevicesLabel);
    m_pDeviceLayout = new QVBoxLayout();
    m_pDeviceLayout->setContentsMargins(5, 0, 0, 0);
    m_pDeviceLayout->setSpacing(5);
    layout->addLayout(m_pDeviceLayout);
    layout->addSpacing(15);

    auto* listsRow = new QHBoxLayout();
    listsRow->setContentsMargins(0, 0, 0, 0);
    m_pListsLabel = new JSectionHeading(tr("TarvoLists"), m_pMainWidget);
    m_pListsLabel->setObjectName(QStringLiteral("JResourceViewLabelTarvoLists"));
    m_pListsLabel->setStyleSheet(QStringLiteral("QLabel{border: none}"));
    m_pAddButton = new QPushButton(m_pMainWidget);
    m_pAddButton->setObjectName(QStringLiteral("JResourceViewPushButtonTarvolistAdd"));
    m_pAddButton->setFocusPolicy(Qt::NoFocus);
    m_pAddButton->setToolTip(tr("Add New TarvoList"));
    m_pAddButton->setAccessibleName(m_pAddButton->toolTip());
    connect(m_pAddButton, &QPushButton::clicked, this, &JResourceView::onClickedAddTarvoList);
    listsRow->addWidget(m_pListsLabel, 0, Qt::AlignLeft);
    listsRow->addWidget(m_pAddButton, 0, Qt::AlignRight);
    layout->addLayout(listsRow);
    layout->addSpacing(5);
    m_pListLayout = new QVBoxLayout();
    m_pListLayout->setContentsMargins(5, 0, 0, 0);
    m_pListLayout->setSpacing(2);
    layout->addLayout(m_pListLayout);
    layout->addStretch(1);
    m_pScrollArea->setWidget(m_pMainWidget);
    setWidget(m_pScrollArea);

    // Runs only after m_pMainWidget and m_pListLayout exist, because the entries are created in
    // them.
    loadStoredLists();

    connect(this, &JResourceView::tarvoListMousePressed, m_pLibrary, &JTarvoList::onMousePressed,
        Qt::UniqueConnection);
    connect(m_pLibrary, &JTarvoList::mousePressed, this, &JResourceView::onTarvoListMousePressed,
        Qt::UniqueConnection);
    connect(this, &JResourceView::deviceSelectionChanged, this, &JResourceView::onDeviceSlectionChanged,
        Qt::UniqueConnection);
    // Without services, no device or memory events are connected.
    if (JShellServices* pServices = services()) {
        // The record arrives as a value; the pane keeps copies of its own.
        const JShellEvents* events = pServices->events();
        connect(events, &JShellEvents::deviceDetected, this, &JResourceView::onDeviceDetected,
            Qt::UniqueConnection);
        connect(events, &JShellEvents::deviceRemoved, this, &JResourceView::onDeviceRemoved,
            Qt::UniqueConnection);
        connect(events, &JShellEvents::memoryStatus, this, &JResourceView::updateMemoryStatus,
            Qt::UniqueConnection);
    }
    // The context actions and the toolbar's new and duplicate actions only work when a main
    // toolbar exists.
    if (pToolBarMain != nullptr)
        connect(pToolBarMain, &JToolbar::actionTriggered, this, &JResourceView::onToolBarActionTriggered,
            Qt::UniqueConnection);
    m_pMainWidget->show();
}

void JResourceView::loadStoredLists()
{
    QSqlQuery query;
    JDatabaseManager* pLibrary = library();
    // With no library, or when the read fails, a warning is logged and the list section stays
    // empty.
    if (pLibrary == nullptr || !pLibrary->readAll(JDatabaseManager::E_TABLE_LISTS, query)) {
        J_LOG_WARNING("SqlError: %s",
            pLibrary != nullptr ? qUtf8Printable(pLibrary->lastError().text()) : "no library");
        return;
    }
    bool loaded = false;
    while (query.next()) {
        // Columns: 0 is the key, 1 the colour code, 2 the name. The shared auto colour code
        // follows each row, so after the loop it holds the last row's code and is then advanced
        // from there.
        JTarvoList::m_iAutoColorCode = query.value(1).toInt();
        auto* entry = new JTarvoList(m_pMainWidget, {}, false);
        entry->getSetPrimaryKey() = query.value(0).toInt();
        entry->getSetColorCode() = query.value(1).toInt();
        entry->setTarvoListName(query.value(2).toString());
        entry->setColor();
        m_pListLayout->addWidget(entry);
        Q_EMIT tarvoListCreated(entry);
        connectListEntry(entry);
        // Each loaded entry clears the highlight on every entry and the selection.
        Q_EMIT tarvoListMousePressed(nullptr);
        m_pSelectedList = nullptr;
        loaded = true;
    }
    if (loaded)
        JTarvoList::advanceAutoColorCode();
}

void JResourceView::connectListEntry(JTarvoList* pEntry)
{
    connect(this, &JResourceView::tarvoListMousePressed, pEntry, &JTarvoList::onMousePressed,
        Qt::UniqueConnection);
    connect(pEntry, &JTarvoList::mousePressed, this, &JResourceView::onTarvoListMousePressed,
        Qt::UniqueConnection);
    connect(pEntry, &JTarvoList::copied, this, &JResourceView::tarvolistCopied, Qt::UniqueConnection);
    connect(pEntry, &JTarvoList::renamed, this, &JResourceView::onRenamedTarvoList, Qt::UniqueConnection);
    connect(pEntry, &JTarvoList::colorChanged, this, &JResourceView::onChangedTarvoListColor,
        Qt::UniqueConnection);
    connect(
        pEntry, &JTarvoList::deleteRequested, this, &JResourceView::onDeleteTarvoList, Qt::UniqueConnection);
}

void JResourceView::connectDeviceNode(JDeviceNode* pNode)
{
    connect(pNode, &JDeviceNode::clickedMemoryInternal, this, &JResourceView::clickedMemoryInternal,
        Qt::UniqueConnection);
    connect(pNode, &JDeviceNode::clickedMemoryExternal, this, &JResourceView::clickedMemoryExternal,
        Qt::UniqueConnection);
    // Memory clicks are sent out twice: to the pane's listeners, and as a device selection change
    // that every node and the pane itself handle.
    connect(pNode, &JDeviceNode::clickedMemoryInternal, this, &JResourceView::deviceSelectionChanged,
        Qt::UniqueConnection);
    connect(pNode, &JDeviceNode::clickedMemoryExternal, this, &JResourceView::deviceSelectionChanged,
        Qt::UniqueConnection);
    connect(this, &JResourceView::deviceSelectionChanged, pNode, &JDeviceNode::onSelectionChanged,
        Qt::UniqueConnection);
    connect(this, &JResourceView::memoryInfo, pNode, &JDeviceNode::onMemoryInfoChanged, Qt::UniqueConnection);
    if (pToolBarMain != nullptr)
        pNode->setContextActions({pToolBarMain->getAction(JToolbar::E_ACTION_PEDAL_HISTORY),
            pToolBarMain->getAction(JToolbar::E_ACTION_BACKUP_NOW)});
    connect(pNode, &JDeviceNode::detailsRequested, this, [this]() {
        QWidget* parent = dialogParent();
        // Falls back to this pane's top-level window when the shell gives no parent.
        JDeviceDetailsWidget::openDialog(parent != nullptr ? parent : window());
    });
    // Both memories are wired, even while the external one is hidden.
    for (JDeviceMemoryNode* memory : {pNode->internalNode(), pNode->externalNode()}) {
        connect(this, &JResourceView::tarvolistCopied, memory, &JDeviceMemoryNode::onTarvolistCopied,
            Qt::UniqueConnection);
        connect(this, &JResourceView::tarvoListDeleted, memory, &JDeviceMemoryNode::onTarvolistDeleted,
            Qt::UniqueConnection);
        // Queued: no question opens inside the drop. The node may be gone by then (a pedal
        // pulled meanwhile).
        connect(
            memory, &JDeviceMemoryNode::listCopyRequested, this,
            [this, guard = QPointer<JDeviceMemoryNode>(memory)](qint32 iKey) {
                if (JDeviceMemoryNode* pMemory = guard.data())
                    copyListOntoMemory(iKey, pMemory);
            },
            Qt::QueuedConnection);
    }
}

QList<JDeviceNode*> JResourceView::deviceNodes() const
{
    QList<JDeviceNode*> nodes;
    // Spacers and widgets of other types are skipped. The result is empty before
    // initializeUIComponents has built the layout.
    for (int i = 0; m_pDeviceLayout != nullptr && i < m_pDeviceLayout->count(); ++i) {
        if (auto* node = qobject_cast<JDeviceNode*>(m_pDeviceLayout->itemAt(i)->widget()))
            nodes << node;
    }
    return nodes;
}

QList<JTarvoList*> JResourceView::listEntries() const
{
    QList<JTarvoList*> entries;
    for (int i = 0; m_pListLayout != nullptr && i < m_pListLayout->count(); ++i) {
        if (auto* entry = qobject_cast<JTarvoList*>(m_pListLayout->itemAt(i)->widget()))
            entries << entry;
    }
    return entries;
}

void JResourceView::onTarvoListMousePressed(JTarvoList* pTarvoList)
{
    J_TRACE();
    // Pressing the library entry empties the selected list. Any other entry becomes the selection.
    if (pTarvoList == m_pLibrary) {
        m_pSelectedList = nullptr;
        Q_EMIT librarySelected();
    } else {
        m_pSelectedList = pTarvoList;
        Q_EMIT tarvoListSelected(pTarvoList);
    }
    // The press is broadcast so each entry can update its highlight. Then the device highlight is
    // cleared.
    Q_EMIT tarvoListMousePressed(pTarvoList);
    Q_EMIT deviceSelectionChanged(nullptr);
}

void JResourceView::onDeviceSlectionChanged(JDeviceNode* pDeviceNode)
{
    // The null that onTarvoListMousePressed sends stops here, so the list just picked keeps its
    // highlight.
    if (pDeviceNode == nullptr)
        return;
    Q_EMIT tarvoListMousePressed(nullptr);
    m_pSelectedList = nullptr;
}

void JResourceView::selectLibrary()
{
    Q_EMIT tarvoListMousePressed(m_pLibrary);
    m_pSelectedList = nullptr;
    Q_EMIT librarySelected();
}

void JResourceView::onResourcePaneReset(bool bVisible, bool bHighlightLibrary)
{
    // Both cases clear the selection. Only the highlight differs, and unlike selectLibrary no
    // librarySelected is emitted.
    Q_UNUSED(bVisible);
    Q_EMIT tarvoListMousePressed(bHighlightLibrary ? m_pLibrary : nullptr);
    m_pSelectedList = nullptr;
    Q_EMIT deviceSelectionChanged(nullptr);
}

void JResourceView::updateMemoryStatus(
    int iMemoryFreeInt, int iMemoryUsedInt, int iMemoryFreeExt, int iMemoryUsedExt)
{
    // Passed on in the same free-before-used order. Each node swaps it itself.
    Q_EMIT memoryInfo(iMemoryFreeInt, iMemoryUsedInt, iMemoryFreeExt, iMemoryUsedExt);
}

void JResourceView::onToolBarActionTriggered(QObject* pObject)
{
    // New and duplicated lists; other actions are not the pane's.
    if (pToolBarMain == nullptr || pObject == nullptr)
        return;
    // The sender is compared against the toolbar's action objects.
    if (pObject == pToolBarMain->getAction(JToolbar::E_ACTION_NEW_LIST))
        onClickedAddTarvoList();
    else if (pObject == pToolBarMain->getAction(JToolbar::E_ACTION_DUPLICATE_LIST))
        onDuplicateSelectedTarvoList();
}
