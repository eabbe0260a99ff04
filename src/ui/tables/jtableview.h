#pragma once

#include "ui/tables/jcontentsource.h"
#include "ui/tables/jcontenttype.h"

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QSqlRecord>
#include <QTableView>
#include <QUrl>

class QAction;
class QMenu;
class QMimeData;

// A table of loops: drags whole rows to the other tables, takes audio files dropped from the
// desktop on the library, lets the user hide columns from the header's menu and tells the pane
// about presses and context-menu requests.
class JTableView : public QTableView {
    Q_OBJECT
public:
    using enum ::E_CONTENTTYPE;
    using E_CONTENTTYPE = ::E_CONTENTTYPE;

    explicit JTableView(QWidget* pParent = nullptr);

    // The model's selected rows (column 0) by ascending row number. After Select All this reads
    // the rows not yet read, since they are selected too.
    QList<QModelIndex> selectedRowsSorted() const;
    // The one selected row, or -1 when none or several are selected; never reads every row.
    int singleSelectedRow() const;
    // Whether Select All is in force: rows read later join the selection as they arrive.
    bool selectsAllRows() const { return m_bSelectsAllRows; }

    E_CONTENTTYPE& getSetContentType() { return m_eContentType; }
    int& getSetTarvoId() { return m_iTarvoId; }
    QString& getSetDeviceName() { return m_strDeviceName; }
    // The list entry or device node shown; null for the library.
    JContentSource*& getSetCurrentObject() { return m_pCurrentObject; }
    QString& getSetCurrentText() { return m_strCurrentText; }
    E_CONTENTTYPE contentType() const { return m_eContentType; }
    // Shown in the middle of the table while it has no rows (how to fill it, or that a search
    // found nothing); empty: nothing is shown.
    void setEmptyText(const QString& strText);
    QString emptyText() const { return m_strEmptyText; }
    int tarvoId() const { return m_iTarvoId; }
    QString deviceName() const { return m_strDeviceName; }

    // Whether rows dragged from a view showing `eSource` may be dropped on one showing `eTarget`;
    // `bSameView` when both are this view.
    static bool acceptsRecordsFrom(E_CONTENTTYPE eSource, E_CONTENTTYPE eTarget, bool bSameView);
    // Whether a drag with this data may be dropped here.
    bool acceptsDrop(const QMimeData* pData) const;

    // Drag state, for the drop indicator.
    bool isDragging() const { return m_bIsDragging; }
    bool isDropAllowed() const { return m_bIsDropAllowed; }
    int rowUnderMouse() const { return m_iRowUnderMouse; }
    QMenu* headerMenu() const { return m_pHeaderMenu; }

Q_SIGNALS:
    // Rows dragged from a table view were dropped here, at `droppedAt` (viewport coordinates).
    void recordsDropped(
        QPoint droppedAt, QList<QSqlRecord> lstRecords, QWidget* pSource, QWidget* pDestination);
    // Files from outside were dropped on the library.
    void recordsDropped(QList<QUrl> urls);
    void contextMenu(QPoint relativePos, QPoint globalPos);
    // The toolkit's button value, this view, and the row under the pointer (-1 when none).
    void mousePressed(int iButton, const JTableView* pView, int iRow);
    // Space: play or pause the selected loop, as in every audio program (F2 edits a cell).
    void playPauseRequested();

public Q_SLOTS:
    // Every row of the content, not only those read so far.
    void selectAll() override;
    void onCustomContextMenuRequested(QPoint pos);
    void onTableHeaderMenuItemToggled(bool bChecked);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void rowsInserted(const QModelIndex& parent, int iStart, int iEnd) override;
    void reset() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void initializeActions();
    void startRecordDrag();
    void resetDragState();
    // Reads every row still to come, so that a change made to a Select All covers them too.
    void readAllRows() const;
    bool isSelectableRow(int iRow) const;

    E_CONTENTTYPE m_eContentType = E_CONTENT_NONE;

    QString m_strEmptyText;
    int m_iTarvoId = -1;
    QString m_strDeviceName;
    JContentSource* m_pCurrentObject = nullptr;
    QString m_strCurrentText;

    QPoint m_pressPos;
    bool m_bPressOnSelection = false;
    bool m_bSelectsAllRows = false;
    bool m_bExtendingSelection = false;
    QMenu* m_pHeaderMenu = nullptr;
    QList<QAction*> m_lstHeaderActions;
    bool m_bDragInProgress = false;
    bool m_bIsDragging = false;
    bool m_bIsDropAllowed = false;
    int m_iRowUnderMouse = -1;
};
