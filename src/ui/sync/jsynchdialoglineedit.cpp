/*
 * Line edit for a row's loop name that remembers the last accepted name and reports a real rename
 * together with the row it belongs to.
 */
#include "ui/sync/jsynchdialoglineedit.h"

#include <QRegularExpressionValidator>

JSynchDialogLineEdit::JSynchDialogLineEdit(JSynchDialogWidget::stRowData* pRowData, QWidget* pParent)
    : JSynchDialogLineEdit(pRowData, QString(), pParent)
{
}

JSynchDialogLineEdit::JSynchDialogLineEdit(
    JSynchDialogWidget::stRowData* pRowData, const QString& strText, QWidget* pParent)
    : QLineEdit(strText, pParent)
    , m_pRowData(pRowData)
    , m_strAccepted(strText)
{
    // Loop names follow the list-name rule: the pedal and the library folder take them as they are.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(JSynchDialogWidget::listNamePattern()), this));
    connect(this, &QLineEdit::editingFinished, this, &JSynchDialogLineEdit::onFinishedEditing);
}

void JSynchDialogLineEdit::onFinishedEditing()
{
    const QString current = text();
    // A change of letter case only, such as "Drums" to "DRUMS", or an emptied field is not
    // reported; in both cases the text goes back to "Drums".
    if (!current.isEmpty() && current.compare(m_strAccepted, Qt::CaseInsensitive) != 0) {
        m_strAccepted = current;
        Q_EMIT finishedEditing(m_pRowData, current);
        return;
    }
    if (current != m_strAccepted)
        setText(m_strAccepted);
}
