#pragma once

#include <QStyledItemDelegate>

// The plain delegate of a table before it is filled: no focus frame around the current cell.
class StyledItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
