#include "ui/worker/jprogressdialog.h"

#include "core/logging.h"
#include "ui/prompt/historylink.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/jtextedit.h"
#include "ui/worker/jevent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 150;
constexpr int kAnimationSize = 32;
} // namespace

QString JProgressDialog::titleFor(int iEvent)
{
    switch (iEvent) {
    case JBgThread::E_COPY_TARVOLIST_TO_DEVICE:
    case JBgThread::E_SAVE_TO_DEVICE:
    case JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY:
        return tr("Copying to device");
    case JBgThread::E_READ_FROM_DEVICE:
        return tr("Reading loop from device");
    case JBgThread::E_CREATE_TARVOLIST:
        return tr("Creating TarvoList");
    case JBgThread::E_CREATE_DEVICE_NODE:
        return tr("Connecting to device");
    case JBgThread::E_SYNCHRONIZE:
        return tr("Synchronize");
    case JBgThread::E_MULTIPLY:
        return tr("Multiplying");
    case JBgThread::E_NORMALIZE:
        return tr("Normalizing/Attenuating");
    case JBgThread::E_UPDATE_FIRMWARE:
        return tr("Updating Firmware");
    case JBgThread::E_IMPORT_FILES:
        return tr("Adding to Library");
    case JBgThread::E_ERASE_SLOTS:
        return tr("Deleting from device");
    case JBgThread::E_BACKUP_PEDAL:
        return tr("Backing up pedal");
    case JBgThread::E_ADD_BACKUP:
        return tr("Adding backup");
    case JBgThread::E_RESTORE_SLOTS:
        return tr("Restoring to device");
    default:
        return {};
    }
}

QString JProgressDialog::textFor(int iEvent)
{
    switch (iEvent) {
    case JBgThread::E_COPY_TARVOLIST_TO_DEVICE:
    case JBgThread::E_SAVE_TO_DEVICE:
        return tr("Copying to device...");
    case JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY:
        return tr("Updating loop...");
    case JBgThread::E_READ_FROM_DEVICE:
        return tr("Reading loop from device...");
    case JBgThread::E_CREATE_TARVOLIST:
        return tr("Creating TarvoList...");
    case JBgThread::E_CREATE_DEVICE_NODE:
        return tr("Connecting to device...");
    case JBgThread::E_SYNCHRONIZE:
        return tr("Synchronizing...");
    case JBgThread::E_MULTIPLY:
        return tr("Multiplying loop...");
    case JBgThread::E_NORMALIZE:
        return tr("Normalizing/Attenuating loop...");
    case JBgThread::E_IMPORT_FILES:
        return tr("Adding files to Library...");
    case JBgThread::E_ERASE_SLOTS:
        return tr("Deleting loops from device...");
    case JBgThread::E_BACKUP_PEDAL:
        return tr("Backing up both memories of the pedal...");
    case JBgThread::E_ADD_BACKUP:
        return tr("Checking and copying the backup...");
    case JBgThread::E_RESTORE_SLOTS:
        return tr("Restoring loops to device...");
    default:
        return {};
    }
}

bool JProgressDialog::hasAnimation(int iEvent)
{
    switch (iEvent) {
    case JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY:
    case JBgThread::E_CREATE_TARVOLIST:
    case JBgThread::E_CREATE_DEVICE_NODE:
    case JBgThread::E_SYNCHRONIZE:
    case JBgThread::E_ERASE_SLOTS:
        return true;
    default:
        return false;
    }
}

JProgressDialog::JProgressDialog(
    JBgThread::E_USER_EVENT eEvent, JJobPayload payload, QWidget* pParent, Qt::WindowFlags flags)
    : QDialog(pParent, flags | Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    J_TRACE();
    setObjectName(QStringLiteral("JProgressDialog"));
    setFixedSize(kWidth, kHeight);

    m_pLayout = new QVBoxLayout(this);
    m_pTextEdit = new JTextEdit(QString(), this);
    m_pTextEdit->setAcceptRichText(true);
    m_pTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTextEdit->setFocusPolicy(Qt::NoFocus);
    m_pProgressBar = new QProgressBar(this);

    setWindowTitle(titleFor(eEvent));
    m_pTextEdit->setHtml(textFor(eEvent).toHtmlEscaped());
    if (hasAnimation(eEvent)) {
        m_pAnimationLabel = new QLabel(this);
        m_pAnimationLabel->setFixedSize(kAnimationSize, kAnimationSize);
        m_pAnimationLabel->setAlignment(Qt::AlignCenter);
        m_pMovie = new QMovie(QStringLiteral(":/images/progress.gif"), QByteArray(), this);
        m_pMovie->setCacheMode(QMovie::CacheAll);
        m_pMovie->setScaledSize(QSize(kAnimationSize, kAnimationSize));
    }

    const JBgThread::stEventInfo* info = JBgThread::eventInfo(eEvent);
    // Events without a finish of their own run nothing on the worker.
    m_bAwaitingWorker = info != nullptr && info->eFinish != JBgThread::E_FINISH::None;
    m_pCancelButton = new QPushButton(tr("Cancel"), this);
    m_pCancelButton->setObjectName(QStringLiteral("JProgressDialogCancel"));
    m_pCancelButton->setAutoDefault(false);
    m_pCancelButton->setVisible(m_bAwaitingWorker);
    connect(m_pCancelButton, &QPushButton::clicked, this, &JProgressDialog::onCancel);

    m_pWorker = new JBgThread();
    auto event = std::make_unique<JEvent>(static_cast<QEvent::Type>(eEvent), std::move(payload));
    // The worker handles its events on its own thread; moved before it starts so that nothing
    // can reach it on the wrong one.
    m_pWorker->moveToThread(m_pWorker);
    m_pWorker->start(QThread::InheritPriority);
    J_LOG_DEBUG("Thread id: %d", static_cast<int>(::gettid()));

    connect(m_pWorker, qOverload<int>(&JBgThread::operationFinished), this,
        qOverload<int>(&JProgressDialog::onOperationFinished), Qt::QueuedConnection);
    connect(m_pWorker, qOverload<bool>(&JBgThread::operationFinished), this,
        qOverload<bool>(&JProgressDialog::onOperationFinished), Qt::QueuedConnection);
    connect(m_pWorker, qOverload<bool, QString>(&JBgThread::operationFinished), this,
        qOverload<bool, QString>(&JProgressDialog::onOperationFinished), Qt::QueuedConnection);
    connect(m_pWorker, &JBgThread::operationFailed, this, &JProgressDialog::onOperationFailed,
        Qt::QueuedConnection);
    connect(m_pWorker, &JBgThread::progress, this, qOverload<int, QString>(&JProgressDialog::onProgress),
        Qt::QueuedConnection);
    connect(this, qOverload<int, QString>(&JProgressDialog::emitProgress), this,
        qOverload<int, QString>(&JProgressDialog::onProgress), Qt::QueuedConnection);
    connect(this, qOverload<bool>(&JProgressDialog::emitFinished), this,
        qOverload<bool>(&JProgressDialog::onProgress), Qt::QueuedConnection);

    // Connected before posting: a worker that finishes at once still reaches the dialog.
    QCoreApplication::postEvent(m_pWorker, event.release());
}

JProgressDialog::~JProgressDialog()
{
    J_TRACE();
    // A worker never outlives its dialog: an idle loop (a dialog finished from outside) is
    // stopped here, a running operation is asked to stop and waited for because it may still be
    // talking to the pedal.
    if (m_bAwaitingWorker)
        m_pWorker->requestCancel();
    m_pWorker->quit();
    m_pWorker->wait();
    if (!m_pWorker->hasStopped())
        J_LOG_WARNING("Worker ended without finishing its run");
    delete m_pWorker;
}

void JProgressDialog::showProgessDialog()
{
    J_TRACE();
    const int width = kWidth * 95 / 100;
    m_pTextEdit->setFixedWidth(width);
    m_pProgressBar->setFixedWidth(width);
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setValue(0);
    QTextOption option = m_pTextEdit->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    m_pTextEdit->document()->setDefaultTextOption(option);
    // Lay the text out at its final width now, so the area's height is right before the first
    // layout pass rather than that of the narrow default width.
    m_pTextEdit->document()->setTextWidth(width);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_pProgressBar);
    m_pLayout->setContentsMargins(5, 5, 5, 5);
    m_pLayout->setSpacing(10);
    m_pLayout->addStretch(1);
    m_pLayout->addWidget(m_pTextEdit, 0, Qt::AlignHCenter);
    m_pLayout->addLayout(row);
    if (m_bAwaitingWorker) {
        auto* buttons = new QHBoxLayout();
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addStretch(1);
        buttons->addWidget(m_pCancelButton);
        m_pLayout->addLayout(buttons);
    }
    m_pLayout->addStretch(1);

    if (m_pAnimationLabel != nullptr) {
        row->addWidget(m_pAnimationLabel);
        m_pProgressBar->hide();
        if (m_pMovie != nullptr && m_pMovie->isValid()) {
            m_pAnimationLabel->setMovie(m_pMovie);
            m_pMovie->start();
        } else {
            m_pAnimationLabel->hide();
        }
    }

    // A finish that arrived before the dialog was shown has already ended it.
    if (m_bFinished)
        return;
    // The keyboard focus goes back where the user put it (the table whose row started a fetch),
    // so that the next key (Delete, Space) reaches it.
    const FocusKeeper focus;
    disableMainWindow();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // Hidden from outside while the operation still runs: it is asked to stop, and the dialog
    // comes back until it has, so that nobody reaches the payload or the pedal meanwhile.
    while (m_bAwaitingWorker) {
        m_pWorker->requestCancel();
        exec();
    }
    enableMainWindow();
    // Nothing is left for the worker once the modal run is over (a dialog finished from outside
    // never told it): let its idle loop end now rather than when the dialog is destroyed.
    m_pWorker->quit();
}

// The window's contents are greyed while the dialog runs, all but the part it was opened over.
void JProgressDialog::disableMainWindow()
{
    if (JShellServices* pServices = JShellServices::current())
        m_lstDisabled = pServices->greyContents(parentWidget());
}

void JProgressDialog::enableMainWindow()
{
    shellservices::ungrey(std::exchange(m_lstDisabled, {}));
}

void JProgressDialog::getResult(int& iData) const
{
    iData = m_iResult;
}

void JProgressDialog::getResult(bool& bData) const
{
    bData = m_bResult;
}

void JProgressDialog::emitProgress(int iPercentage)
{
    Q_EMIT emitProgress(iPercentage, QString());
}

void JProgressDialog::emitFinished()
{
    Q_EMIT emitFinished(true);
}

void JProgressDialog::finish(int iResult)
{
    if (m_bAwaitingWorker) {
        if (m_iPendingFinish < 0)
            m_iPendingFinish = iResult;
        m_pWorker->requestCancel();
        return;
    }
    m_bFinished = true;
    if (m_pMovie != nullptr)
        m_pMovie->stop();
    done(iResult);
}

bool JProgressDialog::workerRunning() const
{
    return m_pWorker != nullptr && m_pWorker->isRunning();
}

void JProgressDialog::operationEnded()
{
    m_bAwaitingWorker = false;
    m_pWorker->quit();
    m_pCancelButton->setEnabled(false);
    // What the user stopped is said as stopped, not as a failure.
    const bool stopped = m_bCancelling;
    if (!m_strError.isEmpty())
        historylink::inform(shellservices::dialogParent(), stopped ? tr("Stopped") : tr("Operation failed."),
            m_strError, m_snapshotLookup ? m_snapshotLookup() : QString(), !stopped);
    finish(m_iPendingFinish >= 0 ? m_iPendingFinish : 0);
}

void JProgressDialog::onOperationFinished(int iData)
{
    J_TRACE();
    m_iResult = iData;
    operationEnded();
}

void JProgressDialog::onOperationFinished(bool bData)
{
    J_TRACE();
    // A pedal removed during the operation never ends in success.
    m_bResult = bData && !m_bDeviceRemoved;
    operationEnded();
}

void JProgressDialog::onOperationFinished(bool bData, QString strText)
{
    J_TRACE();
    m_bResult = bData && !m_bDeviceRemoved;
    if (!strText.isEmpty())
        m_strError = strText;
    operationEnded();
}

void JProgressDialog::onOperationFailed(QString strText)
{
    J_TRACE();
    m_strError = strText;
}

void JProgressDialog::onCancel()
{
    J_TRACE();
    if (!m_bAwaitingWorker)
        return;
    m_pWorker->requestCancel();
    m_pCancelButton->setEnabled(false);
    // The operation stops at its next step, which on a slow line may take a while: the user sees
    // at once that the click was heard.
    m_bCancelling = true;
    m_pTextEdit->setHtml(tr("Cancelling...").toHtmlEscaped());
}

void JProgressDialog::onProgress(int iPercentage, QString strText)
{
    J_TRACE();
    m_pProgressBar->setValue(iPercentage);
    // Every percent of a transfer arrives with the same name: laying the text out anew each
    // time cost the GUI thread more than the transfer's own bookkeeping.
    if (!strText.isEmpty() && strText != m_strShownText && !m_bCancelling) {
        m_strShownText = strText;
        m_pTextEdit->setHtml(strText);
    }
}

void JProgressDialog::onProgress(bool bFinished)
{
    J_TRACE();
    Q_UNUSED(bFinished);
    finish(1);
}

void JProgressDialog::onDeviceRemoved()
{
    J_TRACE();
    // Result false as for a failed finish; a running operation is stopped first.
    m_bDeviceRemoved = true;
    m_bResult = false;
    finish(0);
}

void JProgressDialog::closeEvent(QCloseEvent* pEvent)
{
    // The operation cannot be interrupted halfway: closing waits until the worker has stopped.
    if (m_bAwaitingWorker || (workerRunning() && !m_bFinished)) {
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

void JProgressDialog::reject()
{
    if (m_bAwaitingWorker || (workerRunning() && !m_bFinished))
        return;
    QDialog::reject();
}
