#include "ui/widgets/jtextedit.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QTextOption>

JTextEdit::JTextEdit(const QString& strText, QWidget* pParent)
    : QTextEdit(strText, pParent)
{
    setReadOnly(true);
    setFrameStyle(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Words stay whole; only a name longer than a line is broken inside.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &JTextEdit::adjustMinimumSize);
}

void JTextEdit::adjustMinimumSize(const QSizeF& size)
{
    setMinimumHeight(static_cast<int>(2 * frameWidth() + size.height()));
    updateGeometry();
}

QSize JTextEdit::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), minimumHeight()};
}

QSize JTextEdit::minimumSizeHint() const
{
    // The scroll area's own hint (room for scroll bars) would keep a one-line text tall.
    return {QTextEdit::minimumSizeHint().width(), minimumHeight()};
}
