#include "ui/tables/jtableview.h"

#include "core/logging.h"
#include "ui/tables/jdragpayload.h"
#include "ui/tables/jsqltablemodel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSqlTableModel>

#include <algorithm>
#include <limits>

namespace {
// The columns the user may hide, by their field names.
const char* const kHideableColumns[] = {
    QT_TRANSLATE_NOOP("JTableView", "Length"),
    QT_TRANSLATE_NOOP("JTableView", "Rating"),
    QT_TRANSLATE_NOOP("JTableView", "Description"),
    QT_TRANSLATE_NOOP("JTableView", "Artist"),
    QT_TRANSLATE_NOOP("JTableView", "Genre"),
    QT_TRANSLATE_NOOP("JTableView", "Tags"),
};

const stDragPayload* payloadOf(const QMimeData* pData, int* pPressRow = nullptr)
{
    if (pData == nullptr || !pData->hasFormat(dragpayload::mimeType()))
        return nullptr;
    quint64 id = 0;
    int pressRow = -1;
    if (!dragpayload::decode(pData->data(dragpayload::mimeType()), id, pressRow))
        return nullptr;
    if (pPressRow != nullptr)
        *pPressRow = pressRow;
    return dragpayload::find(id);
}
} // namespace

JTableView::JTableView(QWidget* pParent)
    : QTableView(pParent)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusPolicy(Qt::StrongFocus);
    initializeActions();
}

void JTableView::initializeActions()
{
    m_pHeaderMenu = new QMenu(this);
    for (const char* pName : kHideableColumns) {
        auto* pAction = m_pHeaderMenu->addAction(tr(pName));
        pAction->setCheckable(true);
        pAction->setChecked(true);
        // The field name, whatever language the title is in.
        pAction->setData(QString::fromLatin1(pName));
        connect(pAction, &QAction::toggled, this, &JTableView::onTableHeaderMenuItemToggled);
        m_lstHeaderActions << pAction;
    }
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
        &JTableView::onCustomContextMenuRequested);
}

void JTableView::selectAll()
{
    if (auto* pTable = qobject_cast<JSqlTableModel*>(model())) {
        pTable->fetchUpTo(std::numeric_limits<int>::max() - 1);
    } else if (QAbstractItemModel* pModel = model()) {
        while (pModel->canFetchMore(QModelIndex()))
            pModel->fetchMore(QModelIndex());
    }
    QTableView::selectAll();
}

void JTableView::onCustomContextMenuRequested(QPoint pos)
{
    m_pHeaderMenu->popup(horizontalHeader()->viewport()->mapToGlobal(pos));
}

void JTableView::onTableHeaderMenuItemToggled(bool bChecked)
{
    const auto* pAction = qobject_cast<QAction*>(sender());
    const auto* pModel = qobject_cast<QSqlTableModel*>(model());
    if (pAction == nullptr || pModel == nullptr)
        return;
    const int column = pModel->fieldIndex(pAction->data().toString());
    if (column >= 0)
        setColumnHidden(column, !bChecked);
}

QList<QModelIndex> JTableView::selectedRowsSorted() const
{
    if (selectionModel() == nullptr)
        return {};
    QList<QModelIndex> rows = selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

bool JTableView::acceptsRecordsFrom(E_CONTENTTYPE eSource, E_CONTENTTYPE eTarget, bool bSameView)
{
    if (eSource == E_CONTENT_LIST)
        return eTarget == E_CONTENT_LIST || eTarget == E_CONTENT_INTERNAL || eTarget == E_CONTENT_EXTERNAL;
    return !bSameView && eSource != eTarget;
}

bool JTableView::acceptsDrop(const QMimeData* pData) const
{
    if (pData == nullptr)
        return false;
    if (pData->hasFormat(dragpayload::mimeType())) {
        const stDragPayload* pPayload = payloadOf(pData);
        const JTableView* pSource = pPayload == nullptr ? nullptr : pPayload->pSource.data();
        if (pSource == nullptr)
            return false;
        return acceptsRecordsFrom(pSource->contentType(), m_eContentType, pSource == this);
    }
    return m_eContentType == E_CONTENT_LIBRARY && !pData->urls().isEmpty();
}

void JTableView::mousePressEvent(QMouseEvent* pEvent)
{
    const int row = rowAt(pEvent->position().toPoint().y());
    Q_EMIT mousePressed(static_cast<int>(pEvent->button()), this, row);
    QTableView::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton) {
        m_pressPos = pEvent->position().toPoint();
        m_lstPressSelection = selectedRowsSorted();
    }
}

void JTableView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if ((pEvent->buttons() & Qt::LeftButton) != 0 && !m_bDragInProgress) {
        const int pressRow = rowAt(m_pressPos.y());
        const bool bFarEnough = (pEvent->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance();
        const bool bOnSelection = std::any_of(m_lstPressSelection.cbegin(), m_lstPressSelection.cend(),
            [&](const QModelIndex& i) { return i.row() == pressRow; });
        if (bFarEnough && pressRow != -1 && bOnSelection) {
            startRecordDrag();
            return;
        }
    }
    QTableView::mouseMoveEvent(pEvent);
}

void JTableView::startRecordDrag()
{
    J_TRACE();
    auto* pModel = qobject_cast<QSqlTableModel*>(model());
    if (pModel == nullptr)
        return;
    stDragPayload payload;
    payload.pSource = this;
    payload.iPressRow = rowAt(m_pressPos.y());
    for (const QModelIndex& index : std::as_const(m_lstPressSelection))
        payload.lstRecords << pModel->record(index.row());
    J_LOG_DEBUG("Current Row=%d", payload.iPressRow);
    const int pressRow = payload.iPressRow;
    const quint64 id = dragpayload::add(std::move(payload));

    auto* pMime = new QMimeData;
    pMime->setData(dragpayload::mimeType(), dragpayload::encode(id, pressRow));
    auto* pDrag = new QDrag(this);
    pDrag->setMimeData(pMime);
    m_bIsDropAllowed = false;
    m_iRowUnderMouse = -1;
    m_bDragInProgress = true;
    pDrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    m_bDragInProgress = false;
    // The receiver took a copy of the rows during the drop; nothing else may resolve the id now.
    dragpayload::remove(id);
    resetDragState();
    viewport()->update();
}

void JTableView::resetDragState()
{
    m_bIsDragging = false;
    m_bIsDropAllowed = false;
    m_iRowUnderMouse = -1;
}

void JTableView::focusInEvent(QFocusEvent* pEvent)
{
    QTableView::focusInEvent(pEvent);
}

void JTableView::focusOutEvent(QFocusEvent* pEvent)
{
    QTableView::focusOutEvent(pEvent);
}

void JTableView::paintEvent(QPaintEvent* pEvent)
{
    J_LOG_DEBUG("this=%p, m_bIsDragging=%d, m_bIsDropAllowed=%d, m_iRowUnderMouse=%d",
        static_cast<void*>(this), m_bIsDragging, m_bIsDropAllowed, m_iRowUnderMouse);
    QTableView::paintEvent(pEvent);
    if (!m_bIsDragging || !m_bIsDropAllowed || m_iRowUnderMouse == -1)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::darkBlue));
    const int left = qMax(0, columnViewportPosition(0));
    const int top = rowViewportPosition(m_iRowUnderMouse);
    painter.drawRect(QRect(
        QPoint(left, top), QPoint(left + viewport()->width() - 2, top + rowHeight(m_iRowUnderMouse) - 1)));
}

void JTableView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    pEvent->accept();
    Q_EMIT contextMenu(pEvent->pos(), pEvent->globalPos());
}

void JTableView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    m_bIsDragging = true;
    m_iRowUnderMouse = rowAt(pEvent->position().toPoint().y());
    if (!acceptsDrop(pEvent->mimeData())) {
        m_bIsDropAllowed = false;
        pEvent->ignore();
        viewport()->update();
        return;
    }
    m_bIsDropAllowed = true;
    pEvent->acceptProposedAction();
    viewport()->update();
}

void JTableView::dragMoveEvent(QDragMoveEvent* pEvent)
{
    m_iRowUnderMouse = rowAt(pEvent->position().toPoint().y());
    const QMimeData* pData = pEvent->mimeData();
    if (pData != nullptr && pData->hasFormat(dragpayload::mimeType())) {
        // Keeps auto-scrolling; the decision was made on entering.
        QTableView::dragMoveEvent(pEvent);
        if (m_bIsDropAllowed)
            pEvent->acceptProposedAction();
        else
            pEvent->ignore();
    } else if (acceptsDrop(pData)) {
        QTableView::dragMoveEvent(pEvent);
        m_bIsDropAllowed = true;
        pEvent->acceptProposedAction();
    } else {
        m_bIsDropAllowed = false;
        pEvent->ignore();
    }
    viewport()->update();
}

void JTableView::dragLeaveEvent(QDragLeaveEvent* pEvent)
{
    QTableView::dragLeaveEvent(pEvent);
    resetDragState();
    viewport()->update();
}

void JTableView::dropEvent(QDropEvent* pEvent)
{
    J_TRACE();
    m_bIsDragging = false;
    const QMimeData* pData = pEvent->mimeData();
    const QPoint pos = pEvent->position().toPoint();
    if (pData != nullptr && pData->hasFormat(dragpayload::mimeType())) {
        int pressRow = -1;
        const stDragPayload* pPayload = payloadOf(pData, &pressRow);
        // Unknown ids, vanished sources and drops the rules refuse are all ignored.
        if (pPayload == nullptr || pPayload->pSource.isNull() || !acceptsDrop(pData)) {
            pEvent->ignore();
        } else if (pPayload->pSource == this && rowAt(pos.y()) == pressRow) {
            pEvent->ignore();
        } else {
            pEvent->acceptProposedAction();
            const QList<QSqlRecord> records = pPayload->lstRecords;
            JTableView* pSource = pPayload->pSource.data();
            Q_EMIT recordsDropped(pos, records, pSource, this);
        }
    } else {
        pEvent->ignore();
        if (pData != nullptr && m_eContentType == E_CONTENT_LIBRARY && !pData->urls().isEmpty())
            Q_EMIT recordsDropped(pData->urls());
    }
    resetDragState();
    viewport()->update();
}
