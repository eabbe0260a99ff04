#include "ui/toolbar/jlineedit.h"

JLineEdit::JLineEdit(const QString& strPrompt, QWidget* pParent)
    : QLineEdit(strPrompt, pParent)
    , m_strPrompt(strPrompt)
{
    setCursorPosition(0);
}

void JLineEdit::resetField()
{
    setText(m_strPrompt);
    setCursorPosition(0);
}

void JLineEdit::focusInEvent(QFocusEvent* pEvent)
{
    if (text() == m_strPrompt) {
        clear();
        setCursorPosition(0);
        Q_EMIT textEdited(QString());
    }
    QLineEdit::focusInEvent(pEvent);
}

void JLineEdit::focusOutEvent(QFocusEvent* pEvent)
{
    if (text().isEmpty()) {
        setText(m_strPrompt);
        setCursorPosition(0);
    }
    QLineEdit::focusOutEvent(pEvent);
}
