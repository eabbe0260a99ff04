#pragma once

#include "ui/resource/jtarvolist.h"

#include <QPointer>
#include <QPushButton>

class JMemoryGraph;
class QLabel;
class QMenu;

// One memory (internal or external) of a connected pedal in the resource pane: its icon and type,
// the memory graph and the used / free figures. Clicking it shows the memory's slots.
class JDeviceMemoryNode : public QPushButton {
    Q_OBJECT
public:
    JDeviceMemoryNode(bool bInternal, QWidget* pParent = nullptr);

    // The words shown (in the user's language) and which memory it is (the picture).
    void setMemoryType(const QString& strType, bool bInternal);
    // Megabytes; shown at once.
    void setMemoryStatus(int iUsed, int iFree);
    void setDeviceName(const QString& strName) { m_strDeviceName = strName; }
    QString deviceName() const { return m_strDeviceName; }
    bool isInternal() const { return m_bInternal; }

    JMemoryGraph* graph() const { return m_pGraph; }
    QLabel* usedLabel() const { return m_pUsedLabel; }
    QLabel* freeLabel() const { return m_pFreeLabel; }
    QLabel* iconLabel() const { return m_pIconLabel; }
    QLabel* typeLabel() const { return m_pTypeLabel; }
    QMenu* contextMenu() const { return m_pContextMenu; }
    JTarvoList* copiedList() const { return m_pCopiedList; }

public Q_SLOTS:
    void onToggled(bool bChecked);
    void onTarvolistCopied(JTarvoList* pTarvolist);
    void onTarvolistDeleted(JTarvoList* pTarvolist);
    // Asks for a copy of the copied list onto this memory.
    void onPasteClicked();

Q_SIGNALS:
    // A list (its key) dropped or pasted on this memory.
    void listCopyRequested(qint32 iKey);

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    QString m_strDeviceName;
    bool m_bInternal;
    QPointer<JTarvoList> m_pCopiedList;
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pTypeLabel = nullptr;
    JMemoryGraph* m_pGraph = nullptr;
    QLabel* m_pUsedLabel = nullptr;
    QLabel* m_pFreeLabel = nullptr;
    QMenu* m_pContextMenu = nullptr;
};
