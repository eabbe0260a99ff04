#pragma once

#include "core/stdevicedata.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jtarvolist.h"
#include "ui/worker/jbgthread.h"

#include <QDockWidget>
#include <QList>
#include <QPointer>

#include <atomic>
#include <optional>

class JProgressDialog;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The pane on the left: the library entry, the connected pedal with its two memories, and the
// user's lists. What is selected here decides what the content pane shows. It also turns a
// detected pedal into a device node with the device rows of both memories.
class JResourceView : public QDockWidget {
    Q_OBJECT
public:
    // The one pane of the program: the first call creates it, later calls return it and ignore
    // their arguments.
    static JResourceView* GetInstance(
        const QString& strTitle = QString(), QWidget* pParent = nullptr, Qt::WindowFlags flags = {});

    explicit JResourceView(
        const QString& strTitle = QString(), QWidget* pParent = nullptr, Qt::WindowFlags flags = {});
    ~JResourceView() override;

    void setupDatabase();
    void initializeUIComponents();

    // --- Device rows (worker thread) ---------------------------------------------------------
    // Stores the loops in `device.listLoops` as the rows of one memory: N rows in one transaction,
    // N being the model's slots per memory. Stops (and stores nothing) once the pedal is gone.
    bool updateDBWithDeviceLoops(const stDeviceData& device, bool bInternal);
    static void fileProgressCallback(int iPercentage, const char* szName);
    void emitProgress(int iPercentage, const QString& strName);

    // A new list built from loops (synchronization): slot = the loop's own number when
    // `bPreserveLocations`, else its position counted from 1.
    JTarvoList* createNewTarvoist(
        const QList<stLoop>& lstLoops, const QString& strName, bool bPreserveLocations);

    bool isDevicePresent() const { return m_bDevicePresent.load(); }
    JTarvoList* libraryEntry() const { return m_pLibrary; }
    JTarvoList* selectedList() const { return m_pSelectedList; }
    QList<JDeviceNode*> deviceNodes() const;
    QList<JTarvoList*> listEntries() const;
    QLabel* devicesHeading() const { return m_pDevicesLabel; }
    QLabel* listsHeading() const { return m_pListsLabel; }
    QPushButton* addButton() const { return m_pAddButton; }
    // True while a detected pedal's rows are being loaded behind the progress dialog.
    bool isLoadingDevice() const { return m_bLoading; }

Q_SIGNALS:
    void tarvoListMousePressed(JTarvoList* pTarvoList);
    void tarvoListSelected(JTarvoList* pTarvoList);
    void librarySelected();
    void tarvoListCreated(JTarvoList* pTarvoList);
    void tarvoListDeleted(JTarvoList* pTarvoList);
    void tarvoListRenamed(JTarvoList* pTarvoList);
    void tarvolistCopied(JTarvoList* pTarvoList);
    void clickedMemoryInternal(JDeviceNode* pDeviceNode);
    void clickedMemoryExternal(JDeviceNode* pDeviceNode);
    void deviceSelectionChanged(JDeviceNode* pDeviceNode);
    void deviceNodeAdded(JDeviceNode* pDeviceNode);
    void deviceRemoved(JDeviceNode* pDeviceNode);
    // Free internal, used internal, free external, used external (megabytes).
    void memoryInfo(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);
    void progress(int iPercentage, QString strFileName);

public Q_SLOTS:
    void onTarvoListMousePressed(JTarvoList* pTarvoList);
    void onDeviceSlectionChanged(JDeviceNode* pDeviceNode);
    void updateMemoryStatus(int iMemoryFreeInt, int iMemoryUsedInt, int iMemoryFreeExt, int iMemoryUsedExt);
    void onToolBarActionTriggered(QObject* pObject);
    // The record is copied: the pane and its worker never share the polling thread's.
    void onDeviceDetected(const stDeviceData& device);
    void onDeviceRemoved();
    // The content pane's split view hides the pane (no highlight); single view shows it with
    // the library highlighted.
    void onResourcePaneReset(bool bVisible, bool bHighlightLibrary);

private:
    // Plugs the pane's worker operations in.
    static void registerOperations();
    static void createDeviceNode(JBgThread& worker, void* pPayload, JBgThread::stOutcome& outcome);
    void loadStoredLists();
    void connectListEntry(JTarvoList* pEntry);
    void connectDeviceNode(JDeviceNode* pNode);
    void loadDevice(const stDeviceData& device);
    void selectLibrary();
    // False once the loading worker was asked to stop or its pedal's connection changed.
    bool loadingStillWanted() const;

    static JResourceView* m_pInstance;

    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pMainWidget = nullptr;
    QVBoxLayout* m_pDeviceLayout = nullptr;
    QVBoxLayout* m_pListLayout = nullptr;
    JTarvoList* m_pLibrary = nullptr;
    QLabel* m_pDevicesLabel = nullptr;
    QLabel* m_pListsLabel = nullptr;
    QPushButton* m_pAddButton = nullptr;
    QPointer<JTarvoList> m_pSelectedList;
    qint32 m_iLastRemovedIndex = -1;
    // Written on the GUI thread, read by the worker that stores a pedal's rows.
    std::atomic<bool> m_bDevicePresent {false};
    bool m_bLoading = false;
    // The dialog and worker of the pedal being loaded, and the connection it is loaded from.
    JProgressDialog* m_pLoadingDialog = nullptr;
    std::atomic<const JBgThread*> m_pLoadingWorker {nullptr};
    std::atomic<quint64> m_iLoadingGeneration {0};
    // A pedal detected while the previous one was still loading waits here (at most one: the
    // polling reports one pedal at a time, alternating detection and removal).
    std::optional<stDeviceData> m_pendingDetection;
};
