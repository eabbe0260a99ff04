/*
 * Builds one pedal's node in the resource pane: a header row with an icon button and the name
 * label, above an internal and an external memory button held in one exclusive group. Clicks on
 * the memory buttons come back through the onClicked slots, which re-emit them carrying the node,
 * so the pane knows which pedal was picked. A click on the icon is forwarded as detailsRequested.
 * For each memory the node keeps a sort column, a sort order and the last selected row, which the
 * content pane reads and writes. While the library's database is still open, the destructor
 * removes the pedal's device rows.
 */
#include "ui/resource/jdevicenode.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "ui/resource/jdevicememorynode.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

JDeviceNode::JDeviceNode(QWidget* pParent, JDatabaseManager* pLibrary)
    : QWidget(pParent)
    , m_pLibrary(pLibrary)
{
    setObjectName(QStringLiteral("JDeviceNode"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_pHeader = new QWidget(this);
    m_pHeader->setObjectName(QStringLiteral("JDeviceNodeWidgetHeader"));
    m_pHeader->setMinimumHeight(20);
    // Without this attribute the header would not paint the background that onSelectionChanged
    // puts in its style sheet.
    m_pHeader->setAttribute(Qt::WA_StyledBackground, true);
    auto* headerRow = new QHBoxLayout(m_pHeader);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(5);
    headerRow->setAlignment(Qt::AlignLeft);
    m_pIconButton = new QPushButton(m_pHeader);
    m_pIconButton->setObjectName(QStringLiteral("JDeviceNodePushButtonDeviceIcon"));
    m_pIconButton->setFocusPolicy(Qt::NoFocus);
    m_pIconButton->setToolTip(tr("Device Details"));
    m_pIconButton->setAccessibleName(m_pIconButton->toolTip());
    m_pNameLabel = new QLabel(m_pHeader);
    m_pNameLabel->setObjectName(QStringLiteral("JDeviceNodeLabelName"));
    headerRow->addWidget(m_pIconButton);
    headerRow->addWidget(m_pNameLabel);
    headerRow->addStretch(1);
    layout->addWidget(m_pHeader);

    auto* memories = new QHBoxLayout();
    memories->setContentsMargins(0, 0, 0, 0);
    memories->setSpacing(5);
    memories->setAlignment(Qt::AlignLeft);
    m_pInternal = new JDeviceMemoryNode(true, this);
    m_pExternal = new JDeviceMemoryNode(false, this);
    m_pInternal->setMemoryType(tr("Internal"), true);
    m_pExternal->setMemoryType(tr("External"), false);
    memories->addWidget(m_pInternal);
    memories->addSpacing(10);
    memories->addWidget(m_pExternal);
    layout->addLayout(memories);

    // In an exclusive group, checking one memory unchecks the other. Internal starts checked.
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    m_pGroup->addButton(m_pInternal);
    m_pGroup->addButton(m_pExternal);
    m_pInternal->setChecked(true);
    // External stays hidden until setEnableExternalStorage(true) shows it.
    m_pExternal->hide();

    connect(m_pInternal, &QPushButton::clicked, this, &JDeviceNode::onClickedMemoryInternal);
    connect(m_pExternal, &QPushButton::clicked, this, &JDeviceNode::onClickedMemoryExternal);
    connect(m_pIconButton, &QPushButton::clicked, this, &JDeviceNode::detailsRequested);
    // Scoped to the node itself: a plain QWidget rule here would outrank the application style
    // for every child and take the memory nodes' frames away.
    setStyleSheet(QStringLiteral("JDeviceNode{border: none;}"));
}

void JDeviceNode::setContextActions(const QList<QAction*>& lstActions)
{
    addActions(lstActions);
    // Each call adds to the actions already there. An empty list restores the default menu, and
    // any actions switch Qt to showing them as the menu.
    setContextMenuPolicy(lstActions.isEmpty() ? Qt::DefaultContextMenu : Qt::ActionsContextMenu);
}

JDeviceNode::~JDeviceNode()
{
    // Device rows exist only while their pedal's node does. (At close the library is shut
    // first; the main window deletes every device row itself then.)
    if (m_pLibrary != nullptr && m_pLibrary->database().isOpen() && !m_strDeviceId.isEmpty())
        slotrows::deleteDeviceRows(*m_pLibrary, m_strDeviceId);
}

void JDeviceNode::setDeviceName(const QString& strName)
{
    m_pNameLabel->setText(strName);
    m_pInternal->setDeviceName(strName);
    m_pExternal->setDeviceName(strName);
    QString name = strName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Gives each model its own icon name, e.g. "My Pedal" becomes
    // "JDeviceNodePushButtonDeviceIconMy_Pedal".
    m_pIconButton->setObjectName(QStringLiteral("JDeviceNodePushButtonDeviceIcon") + name);
}

QString JDeviceNode::getDeviceNodeName() const
{
    return m_pNameLabel->text();
}

void JDeviceNode::setMemoryStatus(int iUsedInt, int iFreeInt, int iUsedExt, int iFreeExt)
{
    m_pInternal->setMemoryStatus(iUsedInt, iFreeInt);
    m_pExternal->setMemoryStatus(iUsedExt, iFreeExt);
}

void JDeviceNode::setEnableExternalStorage(bool bEnable)
{
    m_bExternalStorage = bEnable;
    m_pExternal->setVisible(bEnable);
}

void JDeviceNode::getSortingInfoInt(int& iColumn, Qt::SortOrder& eOrder) const
{
    iColumn = m_iSortColumnInt;
    eOrder = m_eSortOrderInt;
}

void JDeviceNode::getSortingInfoExt(int& iColumn, Qt::SortOrder& eOrder) const
{
    iColumn = m_iSortColumnExt;
    eOrder = m_eSortOrderExt;
}

void JDeviceNode::setSortingInfoInt(int iColumn, Qt::SortOrder eOrder)
{
    m_iSortColumnInt = iColumn;
    m_eSortOrderInt = eOrder;
}

void JDeviceNode::setSortingInfoExt(int iColumn, Qt::SortOrder eOrder)
{
    m_iSortColumnExt = iColumn;
    m_eSortOrderExt = eOrder;
}

void JDeviceNode::onClickedMemoryInternal()
{
    J_TRACE();
    J_LOG_DEBUG("Internal memory of %s", qUtf8Printable(getDeviceNodeName()));
    // Pending events are handled before the signal's receivers run.
    QCoreApplication::processEvents();
    Q_EMIT clickedMemoryInternal(this);
}

void JDeviceNode::onClickedMemoryExternal()
{
    J_TRACE();
    J_LOG_DEBUG("External memory of %s", qUtf8Printable(getDeviceNodeName()));
    QCoreApplication::processEvents();
    Q_EMIT clickedMemoryExternal(this);
}

// Only the node passed in is highlighted. Every other node, and every node when null comes in (as
// when a list is picked), clears its header.
void JDeviceNode::onSelectionChanged(JDeviceNode* pDeviceNode)
{
    // The tables' selection colour, white text on it.
    m_pHeader->setStyleSheet(pDeviceNode == this
            ? QStringLiteral("QWidget{background: rgb(47, 110, 168);} QLabel{color: white;}")
            : QStringLiteral("QWidget{background: none;}"));
}

void JDeviceNode::onMemoryInfoChanged(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt)
{
    // The polling order (free before used) is swapped into setMemoryStatus's order (used before
    // free). For example, (300, 700, 0, 0) gives internal used 700 and free 300.
    setMemoryStatus(iUsedInt, iFreeInt, iUsedExt, iFreeExt);
}
