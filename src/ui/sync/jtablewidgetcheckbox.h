#pragma once

#include <QCheckBox>

// A choice box in a cell of the synchronization table. It remembers its cell so that the table
// learns which row and column the user clicked; changes made by code do not report.
class JTableWidgetCheckBox : public QCheckBox {
    Q_OBJECT
public:
    JTableWidgetCheckBox(const int& iRow, const int& iCol, QWidget* pParent = nullptr);
    JTableWidgetCheckBox(
        const QString& strText, const int& iRow, const int& iCol, QWidget* pParent = nullptr);

    int row() const { return m_iRow; }
    int column() const { return m_iCol; }

Q_SIGNALS:
    void checkBoxChanged(int iRow, int iCol, bool bIsChecked);

public Q_SLOTS:
    void cellChanged(bool bIsChecked);

private:
    int m_iRow;
    int m_iCol;
};
