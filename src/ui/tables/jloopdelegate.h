#pragma once

#include <QItemDelegate>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

class QTableView;

// Draws and edits the cells of a loop table: ratings as star pictures set by a click, the genre
// from a fixed list, and names limited to what the pedal can show.
class JLoopDelegate : public QItemDelegate {
    Q_OBJECT
public:
    JLoopDelegate(QObject* pParent, QTableView* pView);

    // The genre list in the order the editor offers it.
    static const QStringList& genres();
    // Letters, digits, blank and a few punctuation marks, at most 30 characters.
    static const QRegularExpression& nameExpression();

    void paint(
        QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* pParent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override;
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel, const QModelIndex& index) const override;
    // A left click on the stars sets the rating, on any row.
    bool editorEvent(QEvent* pEvent, QAbstractItemModel* pModel, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QPointer<QTableView> m_pView;
};
