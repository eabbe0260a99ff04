/*
 * Paints cells as the base delegate does, minus the focus state, so no focus frame shows.
 */
#include "ui/tables/styleditemdelegate.h"

void StyledItemDelegate::paint(
    QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(pPainter, plain, index);
}
