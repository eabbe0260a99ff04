// Selection in the views: the active view, the loop details, presses (with the missing-file
// question), re-sorting and stepping to the previous or next loop.
#include "ui/content/jcontentview.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/content/ops/deleteops.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlField>

#include <limits>

void JContentView::setActiveView(JTableView* pView)
{
    m_pActiveView = pView;
}

void JContentView::selectOnly(JTableView* pView, int iRow)
{
    QAbstractItemModel* pModel = pView->model();
    if (pModel == nullptr || iRow < 0 || iRow >= pModel->rowCount())
        return;
    const QModelIndex index = pModel->index(iRow, 0);
    pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    pView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void JContentView::publishDetails(JTableView* pView)
{
    loopdetails::resetDetails(m_details);
    JSqlTableModel* pModel = modelOf(pView);
    const int row = pView != nullptr ? pView->singleSelectedRow() : -1;
    if (pModel != nullptr && row >= 0) {
        const QSqlRecord record = pModel->record(row);
        loopdetails::fillDetails(record, m_details);
        Q_EMIT loopDetails(&m_details, loopdetails::isDeviceRecord(record));
        return;
    }
    Q_EMIT loopDetails(&m_details, false);
}

void JContentView::onSelectionChanged(
    const QItemSelection& /*deselected*/, const QItemSelection& /*selected*/)
{
    onEditMenuAboutToShow();
    if (m_bFilling || m_pActiveView.isNull())
        return;
    if (sender() == m_pActiveView->selectionModel())
        onSelectionChanged(m_pActiveView.data());
}

void JContentView::onSelectionChanged(JTableView* pView)
{
    J_TRACE();
    if (pView == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // Presses and selection events still queued belong to this change.
    QCoreApplication::processEvents();
    setLastSelectedState();
    publishDetails(pView);
}

void JContentView::setLastSelectedState()
{
    JTableView* pView = m_pActiveView;
    if (pView == nullptr || pView->model() == nullptr)
        return;
    const int row = qMax(0, pView->singleSelectedRow());
    JContentSource* pObject = pView->getSetCurrentObject();
    switch (pView->contentType()) {
    case E_CONTENT_LIBRARY:
        m_iLastLibraryRow = row;
        break;
    case E_CONTENT_LIST:
        if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject))
            pList->getSetLastSelectedRow() = row;
        break;
    case E_CONTENT_INTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->getSetLastSelectedRowInt() = row;
        break;
    case E_CONTENT_EXTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->getSetLastSelectedRowExt() = row;
        break;
    case E_CONTENT_NONE:
        break;
    }
}

void JContentView::onTableViewMousePressed(int iButton, const JTableView* pView, int iStartRow)
{
    J_TRACE();
    JTableView* pPressed
        = pView == m_pFirstView ? m_pFirstView : (pView == m_pSecondView ? m_pSecondView : nullptr);
    if (pPressed == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    setActiveView(pPressed);
    m_iCurrentRow = iStartRow;
    if (iStartRow >= 0 && askAboutMissingFile(pPressed, iStartRow))
        return;
    if (iButton == Qt::LeftButton) {
        // The other view may show rows this one changed.
        JTableView* pOther = pPressed == m_pFirstView ? m_pSecondView : m_pFirstView;
        if (pOther->isVisible()) {
            const QSignalBlocker block(pOther->selectionModel());
            refreshView(pOther, modelOf(pOther), baseFilterOf(modelOf(pOther)));
        }
        onSelectionChanged(pPressed);
    }
    onEditMenuAboutToShow();
}

// Returns true when the row's file was missing and the user was asked about it.
bool JContentView::askAboutMissingFile(JTableView* pView, int iRow)
{
    JSqlTableModel* pModel = modelOf(pView);
    if (pModel == nullptr || iRow >= pModel->rowCount())
        return false;
    const stRowKind kind = pModel->rowKind(iRow);
    if (!kind.needsLocalFile() || localFileExists(kind.strFilePath))
        return false;
    const QSqlRecord record = pModel->record(iRow);
    const int id = record.value(QStringLiteral("id")).toInt();

    JPrompter::stPrompt prompt;
    prompt.eIcon = QMessageBox::Warning;
    prompt.strTitle = tr("File not found.");
    prompt.strText = tr("The file ") + QStringLiteral("<b>")
        + QStringLiteral("%1 ").arg(kind.strFilePath.toHtmlEscaped()) + QStringLiteral("</b>")
        + tr("could not be found. ") + tr("Would you like to locate the file or delete it from the library?");
    prompt.lstButtons = {tr("Locate"), tr("Delete"), tr("Cancel")};
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(this, prompt);

    if (answer.iButton == 0) {
        JPrompter::stFileRequest request;
        request.eMode = JPrompter::stFileRequest::Mode::OpenFile;
        request.strCaption = tr("Locate File");
        request.strFolder = QFileInfo(kind.strFilePath).absolutePath();
        request.strFilter = QStringLiteral("*.wav *.aif *.aiff *.ogg");
        const QStringList chosen = JPrompter::instance().files(this, request);
        if (chosen.isEmpty())
            return true;
        const QString path = chosen.first();
        if (looprows::relocate(
                id, QFileInfo(path).completeBaseName(), QStringLiteral("Imported from ") + path, path)) {
            Q_EMIT fileLocated(id, path);
            refreshViews();
        }
    } else if (answer.iButton == 1) {
        // Its rating, tags and options would be lost for good otherwise.
        deleteops::removeMissing(record, kind.bListRow);
        refreshViews();
        publishDetails(pView);
    }
    onEditMenuAboutToShow();
    return true;
}

void JContentView::onSectionPressed(int /*iLogicalIndex*/)
{
    m_iKeptRowId = -1;
    JSqlTableModel* pModel = activeModel();
    if (pModel == nullptr)
        return;
    const int row = m_pActiveView->singleSelectedRow();
    if (row >= 0)
        m_iKeptRowId = pModel->rawValue(row, QStringLiteral("id")).toInt();
}

void JContentView::storeSort(int iColumn, Qt::SortOrder eOrder)
{
    JTableView* pView = m_pActiveView;
    if (pView == nullptr)
        return;
    JContentSource* pObject = pView->getSetCurrentObject();
    switch (pView->contentType()) {
    case E_CONTENT_LIBRARY:
        m_iLibrarySortColumn = iColumn;
        m_eLibrarySortOrder = eOrder;
        break;
    case E_CONTENT_LIST:
        if (auto* pList = dynamic_cast<JListEntryInterface*>(pObject))
            pList->setSortingInfo(iColumn, eOrder);
        break;
    case E_CONTENT_INTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->setSortingInfoInt(iColumn, eOrder);
        break;
    case E_CONTENT_EXTERNAL:
        if (auto* pNode = dynamic_cast<JDeviceNodeInterface*>(pObject))
            pNode->setSortingInfoExt(iColumn, eOrder);
        break;
    case E_CONTENT_NONE:
        break;
    }
}

void JContentView::onSortIndicatorChanged(int iColumn, Qt::SortOrder eOrder)
{
    J_TRACE();
    if (m_pActiveView.isNull() || sender() != m_pActiveView->horizontalHeader())
        return;
    storeSort(iColumn, eOrder);
    if (m_iKeptRowId == -1)
        return;
    JSqlTableModel* pModel = activeModel();
    const int row = pModel->rowOfId(m_iKeptRowId);
    m_iKeptRowId = -1;
    if (row < 0)
        return;
    selectOnly(m_pActiveView, row);
    m_pActiveView->scrollTo(pModel->index(row, 0));
    m_iCurrentRow = row;
    onSelectionChanged(m_pActiveView.data());
}

void JContentView::onForwardClicked()
{
    stepSelection(1);
}

void JContentView::onBackwardClicked()
{
    stepSelection(-1);
}

void JContentView::stepSelection(int iStep)
{
    JTableView* pView = m_pActiveView;
    JSqlTableModel* pModel = activeModel();
    if (pModel == nullptr)
        return;
    const int start = pView->singleSelectedRow();
    if (start < 0)
        return;
    // The walk wraps at the ends; rows arrive in batches, so the end is only the end once read.
    for (int row = start + iStep;; row += iStep) {
        if (iStep > 0 && row >= pModel->rowCount()) {
            pModel->fetchUpTo(row);
            if (row >= pModel->rowCount())
                row = 0;
        } else if (row < 0) {
            pModel->fetchUpTo(std::numeric_limits<int>::max() - 1);
            row = pModel->rowCount() - 1;
        }
        if (row == start)
            return;
        const stRowKind kind = pModel->rowKind(row);
        const bool bLoop = kind.isLibraryRow() || kind.bValid;
        // A loop whose file is missing cannot be selected: step over it.
        if (!bLoop || !pModel->flags(pModel->index(row, 0)).testFlag(Qt::ItemIsSelectable))
            continue;
        selectOnly(pView, row);
        pView->scrollTo(pModel->index(row, 0));
        m_iCurrentRow = row;
        onSelectionChanged(pView);
        return;
    }
}
