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
    setWordWrapMode(QTextOption::WrapAnywhere);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &JTextEdit::adjustMinimumSize);
}

void JTextEdit::adjustMinimumSize(const QSizeF& size)
{
    setMinimumHeight(static_cast<int>(2 * frameWidth() + size.height()));
}
