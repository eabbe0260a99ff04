#pragma once

#include "core/jcanceltoken.h"
#include "core/stdevicedata.h"
#include "device/pedalhistory.h"
#include "device/safeslotwrite.h"
#include "pedalwrite/pedalwrite.h"
#include "sync/syncapply.h"
#include "ui/worker/jobpayload.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class JDatabaseManager;
class JTarvoList;

// The background worker: a thread with its own event loop that receives one JEvent, runs the
// matching operation on its own thread (with its own database connection), relays the
// operation's progress and reports the result through one of the operationFinished signals.
//
// Operations are looked up in one table (jbgoperations.cpp), one entry per E_USER_EVENT value;
// a later subsystem plugs its operation into its entry.
class JBgThread : public QThread {
    Q_OBJECT
public:
    enum E_USER_EVENT {
        E_NONE = 1000, // QEvent::User: no operation yet
        E_COPY_TARVOLIST_TO_DEVICE = 1001,
        E_SAVE_TO_DEVICE = 1002,
        E_SAVE_TO_DEVICE_LOOP_ONLY = 1003,
        E_READ_FROM_DEVICE = 1004,
        E_CREATE_TARVOLIST = 1005,
        E_CREATE_DEVICE_NODE = 1006,
        E_SYNCHRONIZE = 1007,
        E_MULTIPLY = 1008,
        E_NORMALIZE = 1009,
        E_UPDATE_FIRMWARE = 1010,
        E_IMPORT_FILES = 1011, // audio files read into library rows
        E_ERASE_SLOTS = 1012, // slots of a pedal memory erased, each kept in a snapshot first
        E_BACKUP_PEDAL = 1013, // both memories of the pedal into a new backup of the history
        E_ADD_BACKUP = 1014, // a backup made elsewhere checked and copied into the history
        E_RESTORE_SLOTS = 1015, // slot folders of a snapshot set or backup put back (pedalwrite)
    };
    Q_ENUM(E_USER_EVENT)

    // Payload records, posted as a JJobPayload (a shared record): the worker reads and fills it,
    // the poster reads the results once the dialog has returned.
    // E_COPY_TARVOLIST_TO_DEVICE, E_SAVE_TO_DEVICE and E_SAVE_TO_DEVICE_LOOP_ONLY: loops put into
    // pedal slots by the one write (pedalwrite); the result, slot by slot, is filled in.
    struct stWriteToPedal {
        pedalwrite::stRequest request;
        pedalwrite::stResult result;
    };
    struct stReadFromDevice {
        QString strDevicePath;
        QString strLocalPath; // replaced if it exists
    };
    // A list's `tarvolists` row and its 200 slots, written in one transaction. Values only: the
    // entry widget stays on the GUI thread.
    struct stCreateTarvolist {
        qint32 iKey = -1; // -1: the database chooses; the key obtained is written back
        qint32 iColor = 0;
        QString strName;
        QList<QSqlRecord> lstRecords; // stored slot rows to write back (all 200 or the filled ones)
        JDatabaseManager* pLibrary = nullptr; // where the list is made
        bool bOk = false; // set by the worker
    };
    // The user's choices, gathered on the GUI thread before the dialog closed, and what became
    // of them (filled by the worker).
    struct stSynchronize {
        syncapply::stRequest request;
        syncapply::stResult result;
    };
    // Values only: the rows stay on the GUI thread, which empties the erased ones.
    struct stEraseSlots {
        bool bInternal = true;
        QList<int> lstSlots; // in the order the user's selection gave them
        // Filled in by the worker:
        QList<int> lstErased; // the slots that no longer hold a loop on the pedal
        QString strSnapshotId; // the set that keeps the erased loops; empty when none was taken
        QString strSnapshotFolder;
        bool bFigures = false; // the memory figures below were read after the last erase
        int iFreeInt = 0;
        int iUsedInt = 0;
        int iFreeExt = 0;
        int iUsedExt = 0;
    };
    // E_BACKUP_PEDAL and E_ADD_BACKUP.
    struct stBackupPedal {
        QString strRoot; // the history's backups
        pedalhistory::stLimits limits;
        QString strReason = QStringLiteral("backup"); // E_BACKUP_PEDAL
        QString strSource; // E_ADD_BACKUP: the backup's folder
        // Filled in by the worker:
        QString strId; // the new entry
        QString strError;
        bool bCancelled = false;
    };
    struct stMultiplyLoop {
        QString strSourcePath;
        QString strTargetPath;
        qint32 iCount = 0;
    };

    // Which operationFinished signal an event ends with.
    enum class E_FINISH { None, Integer, Boolean, BooleanText };

    // What an operation hands back; the signal of its event carries the matching fields.
    struct stOutcome {
        int iData = 0;
        bool bData = false;
        // An error text for the user ("Operation failed."); empty when there is nothing to say.
        QString strText;
    };

    // Runs on the worker thread with a non-empty payload and fills the outcome.
    using Operation = std::function<void(JBgThread& worker, const JJobPayload& payload, stOutcome& outcome)>;

    // An operation on records of type T; a payload of another type fails with
    // notAvailableText() instead of running.
    template <typename T, typename Fn> static Operation typed(Fn fn)
    {
        return [fn = std::move(fn)](JBgThread& worker, const JJobPayload& payload, stOutcome& outcome) {
            if (T* pRecord = payload.get<T>()) {
                fn(worker, *pRecord, outcome);
                return;
            }
            outcome = stOutcome();
            outcome.strText = notAvailableText();
            wrongPayload(worker.currentEventType());
        };
    }
    template <typename T> static Operation typed(void (*fn)(JBgThread&, T&, stOutcome&))
    {
        return typed<T>(
            [fn](JBgThread& worker, T& record, stOutcome& outcome) { fn(worker, record, outcome); });
    }

    struct stEventInfo {
        E_USER_EVENT eEvent;
        const char* pszLogName; // the diagnostic "received event ..." name
        E_FINISH eFinish;
        stOutcome nullResult; // reported when the payload is empty
    };

    explicit JBgThread(QObject* pParent = nullptr);
    ~JBgThread() override;

    // The fixed description of a dispatched event (1001..1011); null for any other value.
    static const stEventInfo* eventInfo(int iEvent);
    // Replaces the operation of `eEvent` and returns the one it replaces (tests put theirs in
    // and restore the previous one).
    static Operation setOperation(E_USER_EVENT eEvent, Operation operation);
    static Operation operation(E_USER_EVENT eEvent);

    // Objects whose progress(int,QString) signal the worker relays (the content and resource
    // panes register themselves once). Every worker created afterwards connects to them.
    static void addProgressSource(QObject* pSource);
    static void removeProgressSource(QObject* pSource);

    static void MSleep(unsigned long ulMilliseconds);

    QString currentItemName() const { return m_strCurrentItemName; }
    // The copy names the loop it is working on, so that the progress text shows it.
    void setCurrentItemName(const QString& strName) { m_strCurrentItemName = strName; }
    // A copy of several loops counts them in its text ("2 of 8"); 0 of 0 for one loop.
    void setCurrentItemCount(int iNumber, int iCount)
    {
        m_iCurrentItem = iNumber;
        m_iItemCount = iCount;
    }
    int currentEventType() const { return m_iCurrentEventType; }

    // Cancelling: any thread may ask; an operation checks between its steps and stops at the
    // next one, reporting what it has done (a failure with a text when it did not finish).
    // Lower layers get the token itself, a value that shares the flag.
    void requestCancel() const { m_cancel.requestCancel(); }
    bool isCancelRequested() const { return m_cancel.isCancelRequested(); }
    JCancelToken cancelToken() const { return m_cancel; }

    // The text reported when an event has no operation plugged in.
    static QString notAvailableText();

    // True once run() has returned everything it touched (set last, with release order). The
    // dialog reads it after wait(): QThread's own hand-over happens inside Qt, where
    // ThreadSanitizer cannot see it.
    bool hasStopped() const { return m_bStopped.load(std::memory_order_acquire); }

    bool event(QEvent* pEvent) override;

Q_SIGNALS:
    void operationFinished(int iData);
    void operationFinished(bool bData);
    void operationFinished(bool bData, QString strText);
    // An error text for a finish whose signal carries none; emitted just before that finish.
    void operationFailed(QString strText);
    void progress(int iPercentage, QString strText);

public Q_SLOTS:
    void onProgress(int iPercentage, QString strFileName);

protected:
    void run() override;

private:
    void dispatch(int iEvent, const JJobPayload& payload);
    static void wrongPayload(int iEvent);
    void emitFinished(E_FINISH eFinish, const stOutcome& outcome);

    QString m_strCurrentItemName;
    int m_iCurrentItem = 0;
    int m_iItemCount = 0;
    int m_iCurrentEventType = E_NONE;
    JCancelToken m_cancel;
    std::atomic_bool m_bStopped {false};
};
