/*
 * Shows a heading as a label whose text is upper-cased for the current locale, bold, letter-spaced
 * and 85% of the normal size, with a short rounded accent bar painted under its left end. The
 * accessible name keeps the text as given.
 */
#include "ui/widgets/jsectionheading.h"

#include <QLocale>
#include <QPainter>

namespace {
constexpr int kAccentWidth = 22;
constexpr int kAccentHeight = 2;
const QColor kAccent(0xff, 0x9f, 0x43);
} // namespace

JSectionHeading::JSectionHeading(const QString& strText, QWidget* pParent)
    : QLabel(QLocale().toUpper(strText), pParent)
{
    QFont heading = font();
    heading.setBold(true);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading.setPointSizeF(heading.pointSizeF() * 0.85);
    setFont(heading);
    // Room for accents above capitals ("GERÄTE") and for the accent line below the words.
    setContentsMargins(0, 2, 0, kAccentHeight + 3);
    setAccessibleName(strText);
}

void JSectionHeading::paintEvent(QPaintEvent* pEvent)
{
    QLabel::paintEvent(pEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    // Drawn after the label so it lies in the bottom margin, 1 pixel above the edge; with a height
    // of 20 it fills y 17 to 19.
    painter.drawRoundedRect(QRectF(0, height() - kAccentHeight - 1, kAccentWidth, kAccentHeight), 1, 1);
}
