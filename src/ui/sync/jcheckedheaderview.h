#pragma once

#include <QHeaderView>

#include <array>

// The synchronization table's header: the three choice columns carry a check box that sets the
// whole column. The table tells the header each box's state; a click on a box toggles it and
// reports the new state.
class JCheckedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kFirstCheckedColumn = 2;
    static constexpr int kLastCheckedColumn = 4;

    explicit JCheckedHeaderView(Qt::Orientation eOrientation, QWidget* pParent = nullptr);

    // The box of column 2, 3 or 4; false for every other column.
    bool isChecked(int iCol) const;
    // Where the box of `iSection` is drawn, in viewport coordinates.
    QRect checkBoxRect(int iSection) const;

Q_SIGNALS:
    void addToLibraryBtnClicked(bool bChecked);
    void replaceOnTarvoBtnClicked(bool bChecked);
    void replaceinLibraryBtnClicked(bool bChecked);
    void toggled(bool bIsChecked);

public Q_SLOTS:
    void checkBoxChanged(int iCol, bool bChecked);

protected:
    void paintSection(QPainter* pPainter, const QRect& rect, int iLogicalIndex) const override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    QRect checkBoxRectIn(const QRect& section) const;
    static bool hasBox(int iCol) { return iCol >= kFirstCheckedColumn && iCol <= kLastCheckedColumn; }
    void repaintSection(int iCol);

    std::array<bool, 3> m_checked {false, false, false};
};
