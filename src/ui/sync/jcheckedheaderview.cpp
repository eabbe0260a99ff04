/*
 * Header view that draws a style check box at the left of sections 2 to 4 and keeps their states
 * in a three-element array indexed from kFirstCheckedColumn. The owning table pushes states in
 * through checkBoxChanged, which repaints only that section. A press anywhere in one of those
 * sections toggles its state, clears the opposite replace state and emits the matching signal.
 * paintSection paints the normal header and then the box, inside the rectangle from
 * checkBoxRectIn, which checkBoxRect shares for viewport positions.
 */
#include "ui/sync/jcheckedheaderview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
// Pixel inset of the box from the section's left edge; the section indices below match the
// header's checked columns 2 to 4.
constexpr int kBoxLeft = 2;
constexpr int kAddToLibrary = 2;
constexpr int kReplaceOnTarvo = 3;
constexpr int kReplaceInLibrary = 4;
} // namespace

JCheckedHeaderView::JCheckedHeaderView(Qt::Orientation eOrientation, QWidget* pParent)
    : QHeaderView(eOrientation, pParent)
{
    setSectionsClickable(true);
}

bool JCheckedHeaderView::isChecked(int iCol) const
{
    // The column is shifted by kFirstCheckedColumn, so column 3 reads m_checked[1]; hasBox keeps
    // every other column away from at().
    return hasBox(iCol) && m_checked.at(static_cast<size_t>(iCol - kFirstCheckedColumn));
}

void JCheckedHeaderView::checkBoxChanged(int iCol, bool bChecked)
{
    if (!hasBox(iCol))
        return;
    m_checked.at(static_cast<size_t>(iCol - kFirstCheckedColumn)) = bChecked;
    repaintSection(iCol);
}

void JCheckedHeaderView::repaintSection(int iCol)
{
    viewport()->update(QRect(sectionViewportPosition(iCol), 0, sectionSize(iCol), viewport()->height()));
}

QRect JCheckedHeaderView::checkBoxRectIn(const QRect& section) const
{
    QStyleOptionButton option;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The box is centred vertically with integer division: a 24-pixel section and a 13-pixel
    // indicator put its top 5 pixels down, since (24 - 13) / 2 = 5.
    return {section.left() + kBoxLeft, section.top() + (section.height() - indicator.height()) / 2,
        indicator.width(), indicator.height()};
}

QRect JCheckedHeaderView::checkBoxRect(int iSection) const
{
    return checkBoxRectIn(QRect(sectionViewportPosition(iSection), 0, sectionSize(iSection), height()));
}

void JCheckedHeaderView::paintSection(QPainter* pPainter, const QRect& rect, int iLogicalIndex) const
{
    // save and restore keep the pen and brush set here from carrying over into the box drawn
    // afterwards.
    pPainter->save();
    pPainter->setPen(palette().color(QPalette::ButtonText));
    pPainter->setBrush(Qt::NoBrush);
    QHeaderView::paintSection(pPainter, rect, iLogicalIndex);
    pPainter->restore();
    if (!hasBox(iLogicalIndex))
        return;
    // Drawn over the blanks that start the section's text.
    QStyleOptionButton option;
    option.rect = checkBoxRectIn(rect);
    option.state = QStyle::State_Enabled | (isChecked(iLogicalIndex) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, pPainter, this);
}

void JCheckedHeaderView::mousePressEvent(QMouseEvent* pEvent)
{
    const int section = logicalIndexAt(pEvent->position().toPoint());
    auto state
        = [this](int iCol) -> bool& { return m_checked.at(static_cast<size_t>(iCol - kFirstCheckedColumn)); };
    switch (section) {
    // The two replace states exclude each other in the header: checking one clears the other's
    // stored state. Only the clicked section is repainted here; the viewport-wide update at the
    // end also covers the one that was cleared.
    case kReplaceInLibrary:
        state(kReplaceInLibrary) = !state(kReplaceInLibrary);
        if (state(kReplaceInLibrary))
            state(kReplaceOnTarvo) = false;
        repaintSection(kReplaceInLibrary);
        Q_EMIT replaceinLibraryBtnClicked(state(kReplaceInLibrary));
        break;
    case kReplaceOnTarvo:
        state(kReplaceOnTarvo) = !state(kReplaceOnTarvo);
        if (state(kReplaceOnTarvo))
            state(kReplaceInLibrary) = false;
        repaintSection(kReplaceOnTarvo);
        Q_EMIT replaceOnTarvoBtnClicked(state(kReplaceOnTarvo));
        break;
    case kAddToLibrary:
        state(kAddToLibrary) = !state(kAddToLibrary);
        repaintSection(kAddToLibrary);
        Q_EMIT addToLibraryBtnClicked(state(kAddToLibrary));
        break;
    default:
        break;
    }
    // The base press still runs, so the clickable sections report their clicks as usual.
    QHeaderView::mousePressEvent(pEvent);
    viewport()->update();
}
