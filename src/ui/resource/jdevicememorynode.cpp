/*
 * A checkable button that stands for one pedal memory, stacking an icon and type label, a memory
 * graph and separate used and free lines. Auto-exclusive checking among its sibling buttons keeps
 * one memory selected at a time, and the checked state enables the icon. A list reaches it either
 * as a drag carrying the tarvolist format or as a copy remembered through onTarvolistCopied and
 * pasted from the context menu. Both paths end in listCopyRequested with the list's key.
 */
#include "ui/resource/jdevicememorynode.h"

#include "core/logging.h"
#include "ui/resource/jmemorygraph.h"
#include "ui/resource/jtarvolist.h"
#include "ui/resource/jtarvolistmime.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

JDeviceMemoryNode::JDeviceMemoryNode(bool bInternal, QWidget* pParent)
    : QPushButton(pParent)
    , m_bInternal(bInternal)
{
    setObjectName(QStringLiteral("JDeviceMemoryNodePushButton"));
    setCheckable(true);
    // Sibling buttons that are also auto-exclusive and checkable uncheck when this one is checked.
    setAutoExclusive(true);
    setAcceptDrops(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 2, 5, 2);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(5);
    top->setAlignment(Qt::AlignLeft);
    m_pIconLabel = new QLabel(this);
    m_pTypeLabel = new QLabel(this);
    m_pTypeLabel->setObjectName(QStringLiteral("JDeviceMemoryNodeLabelMemoryType"));
    top->addWidget(m_pIconLabel);
    top->addWidget(m_pTypeLabel);
    layout->addLayout(top);

    m_pGraph = new JMemoryGraph(this);
    m_pGraph->setObjectName(QStringLiteral("JDeviceMemoryNodeLabelMemoryGraph"));
    m_pGraph->setFixedSize(105, 8);
    m_pGraph->setFrameShadow(QFrame::Sunken);
    m_pGraph->setLineWidth(0);
    m_pGraph->setMidLineWidth(3);
    layout->addWidget(m_pGraph);

    // One line each: side by side the two figures ran together in a node this narrow.
    auto* figures = new QVBoxLayout();
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(0);
    m_pUsedLabel = new QLabel(this);
    m_pUsedLabel->setObjectName(QStringLiteral("JDeviceMemoryNodeLabelUsed"));
    m_pUsedLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pFreeLabel = new QLabel(this);
    m_pFreeLabel->setObjectName(QStringLiteral("JDeviceMemoryNodeLabelFree"));
    m_pFreeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    figures->addWidget(m_pUsedLabel);
    figures->addWidget(m_pFreeLabel);
    layout->addLayout(figures);

    m_pContextMenu = new QMenu(this);
    QAction* paste
        = m_pContextMenu->addAction(QIcon(QStringLiteral(":/images/ToolBar/paste.png")), tr("Paste"));
    connect(paste, &QAction::triggered, this, &JDeviceMemoryNode::onPasteClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // "Paste" is offered only while a copied list exists.
        if (!m_pCopiedList.isNull())
            m_pContextMenu->popup(mapToGlobal(pos));
    });

    connect(this, &QAbstractButton::toggled, this, &JDeviceMemoryNode::onToggled);
    // toggled is not emitted for the initial state, so the icon's enabled state is set once here.
    onToggled(isChecked());
}

void JDeviceMemoryNode::setMemoryType(const QString& strType, bool bInternal)
{
    m_pTypeLabel->setText(strType);
    setAccessibleName(strType);
    // The style sheet picks the picture by this name: never the translated words.
    m_pIconLabel->setObjectName(QStringLiteral("JDeviceMemoryNodeLabelMemoryIcon")
        + (bInternal ? QStringLiteral("Internal") : QStringLiteral("External")));
}

void JDeviceMemoryNode::setMemoryStatus(int iUsed, int iFree)
{
    // Two bare figures read as nothing in particular: each says what it counts.
    m_pUsedLabel->setText(tr("%1 MB used").arg(iUsed));
    m_pFreeLabel->setText(tr("%1 MB free").arg(iFree));
    // For example, 300 used and 700 free give "300 MB used, 700 MB free of 1000 MB" on both labels
    // and the graph.
    const QString tip = tr("%1 MB used, %2 MB free of %3 MB").arg(iUsed).arg(iFree).arg(iUsed + iFree);
    m_pUsedLabel->setToolTip(tip);
    m_pFreeLabel->setToolTip(tip);
    m_pGraph->setToolTip(tip);
    m_pGraph->setMemoryStatus(iUsed, iFree);
    // Painted at once rather than on the next pass of the event loop.
    m_pGraph->repaint();
}

void JDeviceMemoryNode::onToggled(bool bChecked)
{
    m_pIconLabel->setEnabled(bChecked);
}

void JDeviceMemoryNode::onTarvolistCopied(JTarvoList* pTarvolist)
{
    if (m_pCopiedList != pTarvolist)
        m_pCopiedList = pTarvolist;
}

void JDeviceMemoryNode::onTarvolistDeleted(JTarvoList* pTarvolist)
{
    // Forgets the copied list as soon as its deletion is announced; the QPointer also nulls itself
    // when the list object is destroyed.
    if (m_pCopiedList == pTarvolist)
        m_pCopiedList = nullptr;
}

void JDeviceMemoryNode::onPasteClicked()
{
    J_TRACE();
    // Null when no list was copied or it is gone, in which case nothing is asked for.
    JTarvoList* pList = m_pCopiedList.data();
    if (pList != nullptr)
        Q_EMIT listCopyRequested(pList->getSetPrimaryKey());
}

void JDeviceMemoryNode::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // Accepting the enter is what lets move and drop events reach this node; any other drag is
    // refused here.
    if (pEvent->mimeData() != nullptr && pEvent->mimeData()->hasFormat(tarvolistmime::kFormat))
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void JDeviceMemoryNode::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (pEvent->mimeData() != nullptr && pEvent->mimeData()->hasFormat(tarvolistmime::kFormat))
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void JDeviceMemoryNode::dropEvent(QDropEvent* pEvent)
{
    J_TRACE();
    const QMimeData* pData = pEvent->mimeData();
    if (pData == nullptr || !pData->hasFormat(tarvolistmime::kFormat)) {
        pEvent->ignore();
        return;
    }
    qint32 key = -1;
    // A payload that does not decode still accepts the drop and emits the key -1.
    if (!tarvolistmime::decodeKey(pData->data(tarvolistmime::kFormat), key))
        key = -1;
    pEvent->acceptProposedAction();
    Q_EMIT listCopyRequested(key);
}
