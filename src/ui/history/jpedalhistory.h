#pragma once

#include "core/stdevicedata.h"
#include "device/pedalhistory.h"

#include <QObject>
#include <QPointer>

#include <functional>

class JDatabaseManager;
class JPedalHistoryWindow;
class QUndoStack;
class QWidget;
namespace historyjobs {
struct stRestore;
}

// What the Pedal History does: its window, a backup of the pedal now (or once a day at the first
// connection, when the preference asks for it), a backup made elsewhere added, kept slots
// listened to and restored through the one write (an undo step of its own), and a write the
// pedal's removal interrupted offered to be put right when the pedal is back.
class JPedalHistory : public QObject {
    Q_OBJECT
public:
    struct stServices {
        QWidget* pParent = nullptr; // of its window and boxes
        QUndoStack* pUndoStack = nullptr; // restores are pushed here
        std::function<bool()> busy; // another dialog runs, or a pedal is still being read
        JDatabaseManager* pLibrary = nullptr; // whose pedal rows follow a restore
    };
    static constexpr int kRetryMs = 250;

    explicit JPedalHistory(stServices services, QObject* pParent = nullptr);
    ~JPedalHistory() override;

    void setRoots(const pedalhistory::stRoots& roots);
    const pedalhistory::stRoots& roots() const { return m_roots; }
    // Made on first use.
    JPedalHistoryWindow* window();
    // Shows the window, at the entry of that id when given.
    void showWindow(const QString& strEntryId = {});

    // Both memories of the connected pedal into a new backup, with the progress dialog and
    // Cancel; false when nothing was kept.
    bool backUpNow(const QString& strReason = QStringLiteral("backup"));
    // Asks for a backup's folder, checks it and copies it in; false when nothing was added.
    bool addBackup();
    // Puts the chosen slots of an entry back onto the connected pedal, after the questions
    // (bAsk false: the caller asked already). False when nothing was restored.
    bool restore(
        const pedalhistory::stEntry& entry, const QList<pedalhistory::stSlot>& lstSlots, bool bAsk = true);
    // The kept loop played in the waveform pane, from this computer.
    void listen(const pedalhistory::stSlot& slot);

    // A pedal was detected: once nothing else runs, an interrupted write is offered to be put
    // right, then the day's automatic backup is made when it is due.
    void pedalDetected();
    bool isPending() const { return m_bPending; }
    // One question per interrupted slot; false when there was none.
    bool offerInterrupted();
    // The automatic backup of the day (preference), when the pedal has none of today.
    bool backUpIfDue();

    // The connected pedal's folder name in the history; empty when none is connected.
    static QString connectedPedalId();

Q_SIGNALS:
    void listenRequested(const stDeviceData& details);
    // Slots of the pedal changed: device rows to read again.
    void pedalChanged();
    void memoryInfo(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);

private:
    void tryDetected();
    bool runRestore(historyjobs::stRestore& job);
    void refreshWindow();

    stServices m_services;
    pedalhistory::stRoots m_roots;
    QPointer<JPedalHistoryWindow> m_pWindow;
    bool m_bPending = false;
    QStringList m_lstAutoTried; // "<pedal>@<date>" of the automatic backups tried in this run
};
