#pragma once

#include "ui/sync/jsynchdialogwidget.h"

#include <QLineEdit>

// The name cell of a synchronization row. A finished edit that really changes the name (not only
// its letter case, and not to nothing) is reported once; anything else puts the name back.
class JSynchDialogLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit JSynchDialogLineEdit(JSynchDialogWidget::stRowData* pRowData, QWidget* pParent = nullptr);
    JSynchDialogLineEdit(
        JSynchDialogWidget::stRowData* pRowData, const QString& strText, QWidget* pParent = nullptr);

    JSynchDialogWidget::stRowData* rowData() const { return m_pRowData; }
    QString acceptedText() const { return m_strAccepted; }

Q_SIGNALS:
    void finishedEditing(JSynchDialogWidget::stRowData* pRowData, QString strNewText);

public Q_SLOTS:
    void onFinishedEditing();

private:
    JSynchDialogWidget::stRowData* m_pRowData; // not owned
    QString m_strAccepted;
};
