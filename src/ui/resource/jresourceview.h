#pragma once

#include "core/stdevicedata.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jtarvolist.h"
#include "ui/worker/jbgthread.h"

#include <QDockWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUndoStack>

#include <atomic>
#include <optional>

class JDeviceMemoryNode;
class JProgressDialog;
class JDatabaseManager;
class JShellServices;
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
    static JResourceView* GetInstance(const QString& strTitle = QString(), QWidget* pParent = nullptr,
        Qt::WindowFlags flags = {}, JShellServices* pServices = nullptr);

    // Without `pServices` the pane uses the running window's.
    explicit JResourceView(const QString& strTitle = QString(), QWidget* pParent = nullptr,
        Qt::WindowFlags flags = {}, JShellServices* pServices = nullptr);
    ~JResourceView() override;

    void initializeUIComponents();

    // What the pane needs from the window holding it; null without one.
    JShellServices* services() const;
    // The library whose lists the pane shows and whose rows its pedals' memories fill.
    JDatabaseManager* library() const;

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

    // --- Copying a list onto a memory (listops) -------------------------------------------------
    // Asks, shows the pre-flight check and runs the copy of list `iKey` onto `pMemory` behind
    // the progress dialog; the views are refreshed after it (deviceContentChanged).
    void copyListOntoMemory(qint32 iKey, JDeviceMemoryNode* pMemory);

    // --- Lists (jresourceview_lists.cpp) ----------------------------------------------------
    // The plain operations the list commands call; they do not push anything themselves.
    //
    // Shows `pTarvoList` again (or makes a new entry when null) at `iWidgetIndex` (appended when
    // out of range), named `strName`, keyed `iPrimaryKey` until its row is stored.
    JTarvoList* createEmptyTarvoList(
        JTarvoList* pTarvoList, int iWidgetIndex, const QString& strName, int iPrimaryKey);
    // Stores the entry's list row and its slots (the stored rows written back) through the worker
    // (E_CREATE_TARVOLIST), in one transaction. On failure the entry is taken out again, the user
    // is told and false is returned.
    bool createTarvoListWithRecords(JTarvoList* pTarvoList, const QList<QSqlRecord>& lstRecords);
    void postCreateTarvolist(JTarvoList* pTarvoList);
    // A copy of `pTarvoListToDuplicate` with all its slots: shown in `pCopy` when given (under the
    // key it had, if free), else in a new entry. Null (and the user told) on failure.
    JTarvoList* onClickedDuplicateTarvoList(JTarvoList* pTarvoListToDuplicate, JTarvoList* pCopy);
    // Takes the list out: the content pane and the memory nodes hear of it first, the entry is
    // hidden and kept for undo, the rows go in one transaction (the removed slot rows into
    // `pRemoved`). Returns the entry's former position, or -1 when the database refused (the
    // entry then stays, and the user is told).
    int onClickedRemoveTarvoList(JTarvoList* pSender, QList<QSqlRecord>* pRemoved = nullptr);
    // Stores `strName` for the entry's list (key `iKey` when the entry has none), shows it and
    // announces it. False when the database refused.
    bool renameTarvoList(JTarvoList* pTarvoList, int iKey, const QString& strName);
    void emitTarvolistRenamed(JTarvoList* pTarvoList);
    // A hidden entry that no command can show again any more: gone (the panes were told when it
    // was removed).
    // Commands hold the entries they may show again; a hidden entry no command holds any more is
    // deleted (later, as the panes were told when it was removed).
    void holdTarvoList(JTarvoList* pTarvoList);
    void releaseTarvoList(JTarvoList* pTarvoList);
    bool isParked(const JTarvoList* pTarvoList) const;

    // Set while a list command runs: a rename committed meanwhile (an entry leaving edit mode)
    // is pushed once the command has ended, never into the running one.
    void setCommandRunning(bool bRunning) { m_bCommandRunning = bRunning; }
    bool isCommandRunning() const { return m_bCommandRunning; }

    // The stack the list commands go on: the one given, else the shell's.
    void setUndoStack(QUndoStack* pStack) { m_pUndoStack = pStack; }
    QUndoStack* undoStack() const;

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
    // Loops of a pedal memory changed: the content pane re-reads its views.
    void deviceContentChanged();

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
    // Triggers of the list commands: the add button and the toolbar, an entry's rename, its
    // delete, and the toolbar's duplicate of the selected list.
    void onClickedAddTarvoList();
    void onRenamedTarvoList();
    void onDeleteTarvoList(JTarvoList* pTarvoList);
    void onDuplicateSelectedTarvoList();
    void onChangedTarvoListColor(int iColorCode);

private:
    // Plugs the pane's worker operations in.
    static void registerOperations();
    static void createDeviceNode(JBgThread& worker, stDeviceData& device, JBgThread::stOutcome& outcome);
    static void createTarvoList(
        JBgThread& worker, JBgThread::stCreateTarvolist& payload, JBgThread::stOutcome& outcome);
    void placeListEntry(JTarvoList* pEntry, int iWidgetIndex);
    void tellUser(const QString& strText);
    // The shell's parent for the pane's boxes and dialogs, or null.
    QWidget* dialogParent() const;
    void loadStoredLists();
    void connectListEntry(JTarvoList* pEntry);
    void connectDeviceNode(JDeviceNode* pNode);
    void loadDevice(const stDeviceData& device);
    void selectLibrary();
    // False once the loading worker was asked to stop or its pedal's connection changed.
    bool loadingStillWanted() const;

    static JResourceView* m_pInstance;

    JShellServices* m_pServices = nullptr;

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
    QPointer<QUndoStack> m_pUndoStack;
    QHash<JTarvoList*, int> m_holds;
    bool m_bCommandRunning = false;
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
