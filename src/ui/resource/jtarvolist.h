#pragma once

#include "ui/tables/jcontentsource.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// An entry of the resource pane: the library entry at the top (library mode), or one of the
// user's lists with its colour button and name. A list entry is renamed in place (double-click or
// Rename), recoloured by its button, copied, deleted (menu or Delete key) and dragged out by its
// key. Creating, renaming and deleting are the pane's commands: the entry only asks for them.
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
    QPushButton* colorButton() const { return m_pColorButton; }
    QMenu* contextMenu() const { return m_pContextMenu; }
    bool isEditing() const;
    // The drag data of this list (tarvolistmime).
    QByteArray dragData() const;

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
    // The user asked to delete the list (menu or Delete key); the pane pushes the command.
    void deleteRequested(JTarvoList* pSender);

public Q_SLOTS:
    void onMousePressed(JTarvoList* pSender);
    void onReturnPressed();
    void onColorButtonPressed();
    void onClickedRename();
    void onDeleteClicked();
    void onCopyClicked();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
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
    QMenu* m_pContextMenu = nullptr;
    QPoint m_pressPosition;
    bool m_bPressed = false;
};
