/*
 * Draws a memory's use as a bar. setMemoryStatus only stores the two figures, and paintEvent reads
 * them through fillRatio. paintEvent stretches a three-piece background across the widget's width.
 * It then draws a three-piece fill from the left edge, with the fill width set to the inner width
 * times the ratio.
 */
#include "ui/resource/jmemorygraph.h"

#include <QPainter>
#include <QPixmap>

JMemoryGraph::JMemoryGraph(QWidget* pParent)
    : QLabel(pParent)
{
}

void JMemoryGraph::setMemoryStatus(int iUsed, int iFree)
{
    m_iUsed = iUsed;
    m_iFree = iFree;
}

float JMemoryGraph::fillRatio() const
{
    // Figures are never negative on screen; a negative one would turn the ratio inside out.
    const float used = static_cast<float>(std::max(m_iUsed, 0));
    // Used 300 and free 100 give 0.75. Zero in both gives 0, not a division by zero.
    const float total = used + static_cast<float>(std::max(m_iFree, 0));
    return total > 0.0F ? used / total : 0.0F;
}

void JMemoryGraph::paintEvent(QPaintEvent* pEvent)
{
    {
        // The painter lives in this inner block, so it ends before QLabel::paintEvent paints on
        // the same widget.
        QPainter painter(this);
        const int width = this->width();
        const QPixmap bgStart(QStringLiteral(":/images/Resource/memory_bg_s.png"));
        const QPixmap bgMiddle(QStringLiteral(":/images/Resource/memory_bg_m.png"));
        const QPixmap bgEnd(QStringLiteral(":/images/Resource/memory_bg_e.png"));
        painter.drawPixmap(0, 0, bgStart);
        painter.drawPixmap(
            QRect(bgStart.width(), 0, width - bgStart.width() - bgEnd.width(), bgMiddle.height()), bgMiddle);
        painter.drawPixmap(width - bgEnd.width(), 0, bgEnd);

        const float ratio = fillRatio();
        // Only an exact 1 (nothing free, something used) picks the "ex" pieces; anything less uses
        // "in".
        const QString kind = ratio == 1.0F ? QStringLiteral("ex") : QStringLiteral("in");
        const QPixmap start(QStringLiteral(":/images/Resource/memory_%1_s.png").arg(kind));
        const QPixmap middle(QStringLiteral(":/images/Resource/memory_%1_m.png").arg(kind));
        const QPixmap end(QStringLiteral(":/images/Resource/memory_%1_e.png").arg(kind));
        const int fill
            = static_cast<int>(static_cast<float>(width - bgStart.width() - bgEnd.width()) * ratio);
        const int middleWidth = fill - start.width() - end.width();
        const auto centred = [&](const QPixmap& piece) { return (bgStart.height() - piece.height()) / 2; };
        // The whole fill (start, middle and end) fits only when it is at least as wide as its two
        // ends together.
        if (middleWidth >= 0) {
            painter.drawPixmap(0, centred(start), start);
            painter.drawPixmap(QRect(start.width(), centred(middle), middleWidth, middle.height()), middle);
            painter.drawPixmap(start.width() + middleWidth, centred(end), end);
        } else if (fill > 0) {
            // Narrower than its two ends: the start piece's left part, so a little use still shows.
            painter.drawPixmap(QPoint(0, centred(start)), start, QRect(0, 0, fill, start.height()));
        }
    }
    // The label's own painting comes after the bar, on top of it.
    QLabel::paintEvent(pEvent);
}
