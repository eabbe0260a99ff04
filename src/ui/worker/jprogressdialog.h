#pragma once

#include "ui/worker/jbgthread.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class JTextEdit;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The modal dialog bound to one background operation. Constructing it starts a fresh worker and
// posts the operation to it; showProgessDialog() runs the dialog (main window disabled) until the
// worker reports its result, which the caller then reads with getResult.
//
// The dialog never ends while its operation still runs: a finish from elsewhere (the device
// removed, emitFinished, Cancel) asks the operation to stop and takes effect once the worker has
// reported, so the payload is whole and the pedal free when showProgessDialog() returns.
//
// A dialog whose event runs nothing on the worker is driven from another thread with
// emitProgress(int) and emitFinished().
class JProgressDialog : public QDialog {
    Q_OBJECT
public:
    JProgressDialog(JBgThread::E_USER_EVENT eEvent, JJobPayload payload, QWidget* pParent = nullptr,
        Qt::WindowFlags flags = {});
    ~JProgressDialog() override;

    // Returns once the dialog has been closed by a finish and the operation has stopped.
    void showProgessDialog();

    void getResult(int& iData) const;
    void getResult(bool& bData) const;

    // Thread-safe: queued to the dialog's own slots.
    void emitProgress(int iPercentage);
    void emitFinished();

    // The title and text an event shows, and whether it shows the animation instead of a bar.
    static QString titleFor(int iEvent);
    static QString textFor(int iEvent);
    static bool hasAnimation(int iEvent);

    JTextEdit* textArea() const { return m_pTextEdit; }
    QProgressBar* progressBar() const { return m_pProgressBar; }
    QLabel* animationLabel() const { return m_pAnimationLabel; }
    QMovie* movie() const { return m_pMovie; }
    QPushButton* cancelButton() const { return m_pCancelButton; }
    JBgThread* worker() const { return m_pWorker; }
    // True once a finish has ended (or pre-empted) the modal run.
    bool isFinished() const { return m_bFinished; }
    // True while the worker has not yet reported the end of its operation.
    bool isOperationRunning() const { return m_bAwaitingWorker; }
    // True when the operation was asked to stop (Cancel, the pedal gone, the dialog closed), so
    // that a caller running one dialog per item stops too.
    bool wasCancelled() const { return m_pWorker != nullptr && m_pWorker->isCancelRequested(); }
    // The error text reported with the finish (shown in the "Operation failed." box).
    QString errorText() const { return m_strError; }
    // The snapshot set that keeps what the operation replaced, read once the operation has
    // ended (from its payload): the "Operation failed." box then opens the history at it.
    void setSnapshotLookup(std::function<QString()> lookup) { m_snapshotLookup = std::move(lookup); }

Q_SIGNALS:
    void emitProgress(int iPercentage, QString strText);
    void emitFinished(bool bFinished);

public Q_SLOTS:
    void onOperationFinished(int iData);
    void onOperationFinished(bool bData);
    void onOperationFinished(bool bData, QString strText);
    void onProgress(int iPercentage, QString strText);
    void onProgress(bool bFinished);
    void onDeviceRemoved();
    void onOperationFailed(QString strText);
    // Asks the operation to stop at its next step; the dialog stays until it has.
    void onCancel();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void reject() override;

private:
    // Ends the modal run, or, while the operation runs, asks it to stop and ends once it has.
    void finish(int iResult);
    void operationEnded();
    bool workerRunning() const;
    void disableMainWindow();
    void enableMainWindow();

    JBgThread* m_pWorker = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    JTextEdit* m_pTextEdit = nullptr;
    QString m_strShownText; // the last text a progress report put in m_pTextEdit
    bool m_bCancelling = false; // "Cancelling..." stays until the operation has stopped
    QProgressBar* m_pProgressBar = nullptr;
    QLabel* m_pAnimationLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    int m_iResult = 0;
    bool m_bResult = false;
    bool m_bFinished = false;
    bool m_bAwaitingWorker = false;
    bool m_bDeviceRemoved = false;
    int m_iPendingFinish = -1; // the finish that waits for the operation's end; -1: none
    QString m_strError;
    std::function<QString()> m_snapshotLookup;
    QList<QPointer<QWidget>> m_lstDisabled;
};
