#include "ui/sync/jtablewidgetcheckbox.h"

JTableWidgetCheckBox::JTableWidgetCheckBox(const int& iRow, const int& iCol, QWidget* pParent)
    : JTableWidgetCheckBox(QString(), iRow, iCol, pParent)
{
}

JTableWidgetCheckBox::JTableWidgetCheckBox(
    const QString& strText, const int& iRow, const int& iCol, QWidget* pParent)
    : QCheckBox(strText, pParent)
    , m_iRow(iRow)
    , m_iCol(iCol)
{
    // clicked() only: a box set by the table's own rules must not start those rules again.
    connect(this, &QCheckBox::clicked, this, &JTableWidgetCheckBox::cellChanged);
}

void JTableWidgetCheckBox::cellChanged(bool bIsChecked)
{
    Q_EMIT checkBoxChanged(m_iRow, m_iCol, bIsChecked);
}
