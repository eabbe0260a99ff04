#pragma once

#include "ui/tables/jcontentsource.h"

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// An entry of the resource pane: the library entry at the top (library mode), or one of the
// user's lists with its colour and name. This is the part the pane itself needs (looks, the
// selection broadcast, name and colour, key, remembered sort and row); renaming by the user,
// the context menu and dragging belong to the list operations.
class JTarvoList : public QWidget, public JListEntryInterface {
    Q_OBJECT
public:
    static const QStringList lstStrColors;
    // The colour the next new entry and the next new `tarvolists` row receive.
    static int m_iAutoColorCode;
    static void advanceAutoColorCode();

    JTarvoList(QWidget* pParent = nullptr, Qt::WindowFlags flags = {}, bool bLibrary = false);

    bool isLibrary() const { return m_bLibrary; }
    bool isSelected() const { return m_bSelected; }
    QLabel* nameLabel() const { return m_pLabel; }
    QLineEdit* nameField() const { return m_pNameField; }

    QString getTarvoListName() const override;
    void setTarvoListName(const QString& strName);
    int& getSetColorCode() { return m_iColorCode; }
    void setColor();

    int& getSetPrimaryKey() override { return m_iPrimaryKey; }
    int& getSetLastSelectedRow() override { return m_iLastSelectedRow; }
    void getSortingInfo(int& iColumn, Qt::SortOrder& eOrder) const override;
    void setSortingInfo(int iColumn, Qt::SortOrder eOrder) override;

Q_SIGNALS:
    void mousePressed(JTarvoList* pSender);
    void renamed();
    void colorChanged(int iColorCode);
    void copied(JTarvoList* pSender);

public Q_SLOTS:
    void onMousePressed(JTarvoList* pSender);
    void onReturnPressed();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    enum class Look { Normal, Selected, Hover };
    void showLook(Look eLook);
    void commitRename();
    void leaveEditMode();

    bool m_bLibrary = false;
    bool m_bSelected = true;
    int m_iColorCode = 0;
    int m_iPrimaryKey = -1;
    int m_iLastSelectedRow = 0;
    int m_iSortColumn = -1;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    QHBoxLayout* m_pLayout = nullptr;
    QLabel* m_pLabel = nullptr;
    QLineEdit* m_pNameField = nullptr;
    QPushButton* m_pColorButton = nullptr;
};
