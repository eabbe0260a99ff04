#pragma once

#include "ui/tables/jcontentsource.h"

#include <QWidget>

class JDatabaseManager;
class JDeviceMemoryNode;
class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;

// A connected pedal in the resource pane: a header with the model's icon and name, and its two
// memories. The content pane keeps each memory's sort and selected row here. Destroying the node
// deletes the pedal's device rows.
class JDeviceNode : public QWidget, public JDeviceNodeInterface {
    Q_OBJECT
public:
    // `pLibrary` holds the rows of this pedal's memories, which go with the node.
    explicit JDeviceNode(QWidget* pParent = nullptr, JDatabaseManager* pLibrary = nullptr);
    ~JDeviceNode() override;

    void setDeviceName(const QString& strName);
    // Used internal, free internal, used external, free external (megabytes).
    void setMemoryStatus(int iUsedInt, int iFreeInt, int iUsedExt, int iFreeExt);
    void setEnableExternalStorage(bool bEnable);
    void setDeviceId(const QString& strId) { m_strDeviceId = strId; }
    // What the node's context menu offers (the pedal's history, a backup now).
    void setContextActions(const QList<QAction*>& lstActions);

    QString getDeviceId() const override { return m_strDeviceId; }
    QString getDeviceNodeName() const override;
    bool hasExternalStorage() const override { return m_bExternalStorage; }
    void getSortingInfoInt(int& iColumn, Qt::SortOrder& eOrder) const override;
    void getSortingInfoExt(int& iColumn, Qt::SortOrder& eOrder) const override;
    void setSortingInfoInt(int iColumn, Qt::SortOrder eOrder) override;
    void setSortingInfoExt(int iColumn, Qt::SortOrder eOrder) override;
    int& getSetLastSelectedRowInt() override { return m_iLastRowInt; }
    int& getSetLastSelectedRowExt() override { return m_iLastRowExt; }

    JDeviceMemoryNode* internalNode() const { return m_pInternal; }
    JDeviceMemoryNode* externalNode() const { return m_pExternal; }
    QPushButton* iconButton() const { return m_pIconButton; }
    QWidget* header() const { return m_pHeader; }
    QLabel* nameLabel() const { return m_pNameLabel; }

Q_SIGNALS:
    void clickedMemoryInternal(JDeviceNode* pDeviceNode);
    void clickedMemoryExternal(JDeviceNode* pDeviceNode);
    // The device icon was clicked: the pane opens Device Details.
    void detailsRequested();

public Q_SLOTS:
    void onClickedMemoryInternal();
    void onClickedMemoryExternal();
    void onSelectionChanged(JDeviceNode* pDeviceNode);
    // Free internal, used internal, free external, used external (the polling order).
    void onMemoryInfoChanged(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);

private:
    QString m_strDeviceId;
    JDatabaseManager* m_pLibrary = nullptr;
    bool m_bExternalStorage = false;
    int m_iLastRowInt = 0;
    int m_iLastRowExt = 0;
    int m_iSortColumnInt = -1;
    int m_iSortColumnExt = -1;
    Qt::SortOrder m_eSortOrderInt = Qt::AscendingOrder;
    Qt::SortOrder m_eSortOrderExt = Qt::AscendingOrder;
    QWidget* m_pHeader = nullptr;
    QPushButton* m_pIconButton = nullptr;
    QLabel* m_pNameLabel = nullptr;
    JDeviceMemoryNode* m_pInternal = nullptr;
    JDeviceMemoryNode* m_pExternal = nullptr;
    QButtonGroup* m_pGroup = nullptr;
};
