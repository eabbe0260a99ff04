#pragma once

#include "ui/worker/jbgthread.h"

#include <QDialog>
#include <QPointer>

class JTextEdit;
class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;

// The modal dialog bound to one background operation. Constructing it starts a fresh worker and
// posts the operation to it; showProgessDialog() runs the dialog (main window disabled) until the
// worker reports its result, which the caller then reads with getResult.
//
// The firmware update drives the same dialog from its own threads with emitProgress(int) and
// emitFinished().
class JProgressDialog : public QDialog {
    Q_OBJECT
public:
    JProgressDialog(JBgThread::E_USER_EVENT eEvent, void* pPayload, QWidget* pParent = nullptr,
        Qt::WindowFlags flags = {});
    ~JProgressDialog() override;

    // Returns once the dialog has been closed by a finish.
    void showProgessDialog();

    void getResult(void** ppData) const;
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
    JBgThread* worker() const { return m_pWorker; }
    // True once a finish has ended (or pre-empted) the modal run.
    bool isFinished() const { return m_bFinished; }

Q_SIGNALS:
    void emitProgress(int iPercentage, QString strText);
    void emitFinished(bool bFinished);

public Q_SLOTS:
    void onOperationFinished(void* pData);
    void onOperationFinished(int iData);
    void onOperationFinished(bool bData);
    void onOperationFinished(bool bData, QString strText);
    void onProgress(int iPercentage, QString strText);
    void onProgress(bool bFinished);
    void onDeviceRemoved();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void reject() override;

private:
    void finish(int iResult);
    bool workerRunning() const;
    void disableMainWindow();
    void enableMainWindow();

    JBgThread* m_pWorker = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    JTextEdit* m_pTextEdit = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
    QLabel* m_pAnimationLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    void* m_pResult = nullptr;
    int m_iResult = 0;
    bool m_bResult = false;
    bool m_bFinished = false;
    QList<QPointer<QWidget>> m_lstDisabled;
};
