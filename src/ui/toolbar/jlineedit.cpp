/*
 * Sets up a clearable search field whose prompt serves only as placeholder and accessible name.
 */
#include "ui/toolbar/jlineedit.h"

JLineEdit::JLineEdit(const QString& strPrompt, QWidget* pParent)
    : QLineEdit(pParent)
{
    setPlaceholderText(strPrompt);
    setAccessibleName(strPrompt);
    setClearButtonEnabled(true);
}

void JLineEdit::resetField()
{
    setText(QString());
}
