/*
 * Implements the loops table view. Rows are dragged by reference: the payload goes into the
 * dragpayload registry and the mime data carries only its id and the press row. Drops come out as
 * recordsDropped signals, and the header menu hides columns by field name. Select All is a flag,
 * not a full read. m_bSelectsAllRows survives only the selection changes the view makes itself,
 * which it marks with m_bExtendingSelection. Rows inserted later join the selection quietly, and
 * readAllRows runs only when Ctrl input or a selection query needs every row. The drag fields
 * drive the drop rectangle painted over the hovered row.
 */
#include "ui/tables/jtableview.h"

#include "core/logging.h"
#include "ui/tables/jdragpayload.h"
#include "ui/tables/jsqltablemodel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QSqlTableModel>

#include <algorithm>
#include <limits>
#include <vector>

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

// Returns null when the format is missing or the bytes do not decode, and otherwise whatever the
// registry holds for the id. The press row is written only after a successful decode.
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
    // Hover, tracking, drops and focus are set on both the view and its viewport, because mouse
    // and drag events arrive at the viewport.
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
        // Every hideable column starts shown; the menu only hides what the user unchecks.
        pAction->setChecked(true);
        // The field name, whatever language the title is in.
        pAction->setData(QString::fromLatin1(pName));
        connect(pAction, &QAction::toggled, this, &JTableView::onTableHeaderMenuItemToggled);
        m_lstHeaderActions << pAction;
    }
    // A right-click on the header shows the hide menu rather than the table's own context menu.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
        &JTableView::onCustomContextMenuRequested);
}

void JTableView::selectAll()
{
    if (model() == nullptr || selectionModel() == nullptr)
        return;
    // Reading thousands of rows only to select them would keep the user waiting: the rows read so
    // far are selected now and the rest as they arrive (rowsInserted), or when an action needs them.
    m_bSelectsAllRows = true;
    // Keeps selectionChanged from ending Select All while the base class selects the rows read so
    // far.
    m_bExtendingSelection = true;
    QTableView::selectAll();
    m_bExtendingSelection = false;
}

void JTableView::readAllRows() const
{
    if (auto* pTable = qobject_cast<JSqlTableModel*>(model())) {
        // Asking for the row just below the int maximum makes the model read everything. Other
        // models are fetched batch by batch until they report nothing more.
        pTable->fetchUpTo(std::numeric_limits<int>::max() - 1);
    } else if (QAbstractItemModel* pModel = model()) {
        while (pModel->canFetchMore(QModelIndex()))
            pModel->fetchMore(QModelIndex());
    }
}

void JTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Any selection change the view did not make itself, such as a click or a deselection, ends
    // Select All.
    if (!m_bExtendingSelection)
        m_bSelectsAllRows = false;
    QTableView::selectionChanged(selected, deselected);
}

void JTableView::rowsInserted(const QModelIndex& parent, int iStart, int iEnd)
{
    // The base class runs first so the view knows the new rows before they are selected. Rows with
    // a parent are not table rows and are skipped.
    QTableView::rowsInserted(parent, iStart, iEnd);
    if (!m_bSelectsAllRows || selectionModel() == nullptr || parent.isValid())
        return;
    // Covers every column of the new rows: rows 200..399 of an 8-column table give the range
    // (200,0)-(399,7). qMax keeps the column at 0 when the model has no columns.
    const QItemSelection rows(
        model()->index(iStart, 0), model()->index(iEnd, qMax(0, model()->columnCount() - 1)));
    // Still all rows: nothing the listeners need to hear about.
    const QSignalBlocker block(selectionModel());
    m_bExtendingSelection = true;
    selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_bExtendingSelection = false;
    viewport()->update();
}

void JTableView::reset()
{
    // New content: what was all of the old rows says nothing about the new ones.
    m_bSelectsAllRows = false;
    QTableView::reset();
}

void JTableView::keyPressEvent(QKeyEvent* pEvent)
{
    // Space would otherwise start editing the name and type a blank into it.
    if (pEvent->key() == Qt::Key_Space && state() != EditingState
        && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        pEvent->accept();
        Q_EMIT playPauseRequested();
        return;
    }
    // With Ctrl the user changes a selection rather than replacing it: it must hold every row first.
    if (m_bSelectsAllRows && pEvent->modifiers().testFlag(Qt::ControlModifier))
        readAllRows();
    QTableView::keyPressEvent(pEvent);
}

bool JTableView::isSelectableRow(int iRow) const
{
    // Judged on column 0 alone, with one flags call per row. Whole-row ranges use it in place of
    // isRowSelected, which looks at every column.
    const Qt::ItemFlags flags = model()->flags(model()->index(iRow, 0));
    return flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled);
}

void JTableView::onCustomContextMenuRequested(QPoint pos)
{
    m_pHeaderMenu->popup(horizontalHeader()->viewport()->mapToGlobal(pos));
}

void JTableView::onTableHeaderMenuItemToggled(bool bChecked)
{
    // One slot serves every header action; the sender tells which column was toggled.
    const auto* pAction = qobject_cast<QAction*>(sender());
    const auto* pModel = qobject_cast<QSqlTableModel*>(model());
    if (pAction == nullptr || pModel == nullptr)
        return;
    // Looked up by the untranslated field name stored in the action. An unknown field gives -1 and
    // nothing is hidden.
    const int column = pModel->fieldIndex(pAction->data().toString());
    if (column >= 0)
        setColumnHidden(column, !bChecked);
}

QList<QModelIndex> JTableView::selectedRowsSorted() const
{
    QItemSelectionModel* pSelection = selectionModel();
    QAbstractItemModel* pModel = model();
    if (pSelection == nullptr || pModel == nullptr)
        return {};
    // Select All may cover rows not yet read; reading them first lets rowsInserted extend the
    // ranges before they are walked.
    if (m_bSelectsAllRows)
        readAllRows();
    // Walks the selection's ranges instead of asking row by row and column by column, which
    // takes seconds on a library of tens of thousands of loops.
    const int lastColumn = pModel->columnCount() - 1;
    std::vector<int> rows;
    const QItemSelection selection = pSelection->selection();
    for (const QItemSelectionRange& range : selection) {
        if (range.parent().isValid())
            continue;
        // A range over every column is tested row by row with isSelectableRow; a partial range
        // falls back to isRowSelected.
        const bool bWholeRows = range.left() == 0 && range.right() == lastColumn;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (bWholeRows ? isSelectableRow(row) : pSelection->isRowSelected(row))
                rows.push_back(row);
        }
    }
    // Ranges may overlap and are not in row order: ranges 5..7 and 6..9 give 5,6,6,7,7,8,9, which
    // becomes 5,6,7,8,9.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QModelIndex> result;
    result.reserve(static_cast<qsizetype>(rows.size()));
    for (const int row : rows)
        result << pModel->index(row, 0);
    return result;
}

int JTableView::singleSelectedRow() const
{
    QItemSelectionModel* pSelection = selectionModel();
    QAbstractItemModel* pModel = model();
    if (pSelection == nullptr || pModel == nullptr)
        return -1;
    const int lastColumn = pModel->columnCount() - 1;
    // Returns -2 as soon as a second distinct row turns up, so a large selection stops early.
    auto findSingle = [&] {
        int found = -1;
        for (const QItemSelectionRange& range : pSelection->selection()) {
            if (range.parent().isValid())
                continue;
            const bool bWholeRows = range.left() == 0 && range.right() == lastColumn;
            for (int row = range.top(); row <= range.bottom(); ++row) {
                // Skips a row already found, so one row covered by two ranges counts once.
                if (row == found || !(bWholeRows ? isSelectableRow(row) : pSelection->isRowSelected(row)))
                    continue;
                if (found >= 0)
                    return -2;
                found = row;
            }
        }
        return found;
    };
    int row = findSingle();
    // Select All over rows mostly unselectable: one of those still to come may be a second.
    if (row >= 0 && m_bSelectsAllRows && pModel->canFetchMore(QModelIndex())) {
        readAllRows();
        row = findSingle();
    }
    // Both "none" and "several" (-2) come back as -1.
    return row < 0 ? -1 : row;
}

// Rows from a list may go to a list or to internal or external content. Any other source needs
// another view of a different type: library onto list is allowed, library onto library is not.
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
    // Internal drags are judged by the source view's content type. A source that no longer exists
    // refuses the drop.
    if (pData->hasFormat(dragpayload::mimeType())) {
        const stDragPayload* pPayload = payloadOf(pData);
        const JTableView* pSource = pPayload == nullptr ? nullptr : pPayload->pSource.data();
        if (pSource == nullptr)
            return false;
        return acceptsRecordsFrom(pSource->contentType(), m_eContentType, pSource == this);
    }
    // Data from outside is taken only by the library, and only when it carries URLs.
    return m_eContentType == E_CONTENT_LIBRARY && !pData->urls().isEmpty();
}

void JTableView::mousePressEvent(QMouseEvent* pEvent)
{
    // rowAt gives -1 below the last row, which the signal passes on unchanged.
    const int row = rowAt(pEvent->position().toPoint().y());
    Q_EMIT mousePressed(static_cast<int>(pEvent->button()), this, row);
    // A Ctrl-click changes a Select All, so the rows still to come must be selected first.
    if (m_bSelectsAllRows && pEvent->modifiers().testFlag(Qt::ControlModifier))
        readAllRows();
    QTableView::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton) {
        m_pressPos = pEvent->position().toPoint();
        // A press on a selected row keeps the selection until release, ready to be dragged.
        m_bPressOnSelection = row >= 0 && selectionModel() != nullptr && selectionModel()->isRowSelected(row);
    }
}

void JTableView::mouseMoveEvent(QMouseEvent* pEvent)
{
    // A drag starts only with the left button held and no drag already running. The pointer must
    // have moved at least the start distance (Manhattan length), and the press must have been on a
    // row that was selected.
    if ((pEvent->buttons() & Qt::LeftButton) != 0 && !m_bDragInProgress) {
        const int pressRow = rowAt(m_pressPos.y());
        const bool bFarEnough = (pEvent->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance();
        if (bFarEnough && pressRow != -1 && m_bPressOnSelection) {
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
    // The records are copied into the payload, so the drop side does not depend on this view's
    // model.
    for (const QModelIndex& index : selectedRowsSorted())
        payload.lstRecords << pModel->record(index.row());
    J_LOG_DEBUG("Current Row=%d", payload.iPressRow);
    const int pressRow = payload.iPressRow;
    const quint64 id = dragpayload::add(std::move(payload));

    // The mime data holds only the registry id and the press row; the records stay in the payload.
    auto* pMime = new QMimeData;
    pMime->setData(dragpayload::mimeType(), dragpayload::encode(id, pressRow));
    auto* pDrag = new QDrag(this);
    pDrag->setMimeData(pMime);
    m_bIsDropAllowed = false;
    m_iRowUnderMouse = -1;
    m_bDragInProgress = true;
    // Blocks until the drop or cancel. Copy and move are offered, and copy is the default.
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

void JTableView::setEmptyText(const QString& strText)
{
    // Equal text returns early, so setting the same text again causes no repaint. The accessible
    // description follows the text.
    if (strText == m_strEmptyText)
        return;
    m_strEmptyText = strText;
    setAccessibleDescription(strText);
    viewport()->update();
}

void JTableView::paintEvent(QPaintEvent* pEvent)
{
    J_LOG_DEBUG("this=%p, m_bIsDragging=%d, m_bIsDropAllowed=%d, m_iRowUnderMouse=%d",
        static_cast<void*>(this), m_bIsDragging, m_bIsDropAllowed, m_iRowUnderMouse);
    QTableView::paintEvent(pEvent);
    // The empty-table text is drawn over the base painting with a 24-pixel margin on each side.
    if (!m_strEmptyText.isEmpty() && model() != nullptr && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QRect room = viewport()->rect().adjusted(24, 24, -24, -24);
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_strEmptyText);
    }
    // The drop outline appears only while a drag is over a row that accepts it.
    if (!m_bIsDragging || !m_bIsDropAllowed || m_iRowUnderMouse == -1)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::darkBlue));
    // Starts at column 0, clamped to 0 when scrolled left. It spans the viewport width less 2
    // pixels and the row height less 1, so the outline stays inside the row.
    const int left = qMax(0, columnViewportPosition(0));
    const int top = rowViewportPosition(m_iRowUnderMouse);
    painter.drawRect(QRect(
        QPoint(left, top), QPoint(left + viewport()->width() - 2, top + rowHeight(m_iRowUnderMouse) - 1)));
}

void JTableView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Accepted so the event goes no further. The pane gets both the local and the global position.
    pEvent->accept();
    Q_EMIT contextMenu(pEvent->pos(), pEvent->globalPos());
}

void JTableView::dragEnterEvent(QDragEnterEvent* pEvent)
{
    m_bIsDragging = true;
    // The row is recorded even when the drop is refused, so the indicator state stays current.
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

// Internal drags keep the decision made on entering. Other data is judged again on each move, and
// the base class runs only for accepted data, to keep auto-scrolling.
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
    // Leaving clears the indicator so no outline remains once the drag moves elsewhere.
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
            // The records and the source are taken out of the payload before the signal, because
            // the source view removes the registry entry once exec returns.
            const QList<QSqlRecord> records = pPayload->lstRecords;
            JTableView* pSource = pPayload->pSource.data();
            Q_EMIT recordsDropped(pos, records, pSource, this);
        }
    } else {
        // The toolkit event is refused; URLs dropped on the library are passed on by signal
        // instead.
        pEvent->ignore();
        if (pData != nullptr && m_eContentType == E_CONTENT_LIBRARY && !pData->urls().isEmpty())
            Q_EMIT recordsDropped(pData->urls());
    }
    // Whatever the outcome, the drag fields are cleared so the next paint shows no outline.
    resetDragState();
    viewport()->update();
}
