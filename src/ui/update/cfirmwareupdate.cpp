/*
 * Runs one firmware check and install at a time, guarded by a file-wide flag that update() sets
 * and clears on every return. firmwarecheck::check reads the catalogue and, through a callback,
 * the connected pedal's info, noting which connection answered. Each failure becomes a box, or a
 * status line for an automatic check. When the user accepts a newer revision, update() registers
 * transferOperation for E_UPDATE_FIRMWARE and hands a shared stTransfer to the progress dialog,
 * with device polling paused meanwhile. The worker writes its result into that payload, which
 * update() turns into one closing box.
 */
#include "ui/update/cfirmwareupdate.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "update/updateconfig.h"
#include "update/versions.h"

namespace {
// True from the start of update() until its Reset guard runs; only update() writes it, and
// isRunning() and the second-call check read it.
bool g_bRunning = false;

using C = firmwarecheck::E_CHECK;
using I = firmwarecheck::E_INSTALL;

// Device polling stays off the line for the length of the transfer.
class PollingPause {
public:
    // Pauses the device manager thread, if there is one, and resumes it in the destructor, so
    // polling is off for exactly the scope of the object. With no thread both ends do nothing.
    PollingPause()
        : m_pThread(shellservices::deviceManagerThread())
    {
        if (m_pThread != nullptr)
            m_pThread->pause();
    }
    ~PollingPause()
    {
        if (m_pThread != nullptr)
            m_pThread->resume();
    }
    // Not copyable, so each pause has exactly one resume.
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    JDeviceManagerThread* m_pThread;
};

QString connectionErrorText()
{
    return QObject::tr(
        "There was an error connecting to the internet to check for updates. Please check your "
        "internet connection and try again.");
}

QString downloadFailedText()
{
    return QObject::tr("There was an error downloading the firmware update. Please check your internet "
                       "connection and try again.");
}
} // namespace

CFirmwareUpdate::CFirmwareUpdate(QWidget* pParent)
    : m_pParent(pParent)
    , m_bHadParent(pParent != nullptr)
{
}

CFirmwareUpdate::~CFirmwareUpdate() = default;

bool CFirmwareUpdate::isRunning()
{
    return g_bRunning;
}

// A parent given at construction is used while it lives, since the QPointer turns null once it is
// destroyed; without one, the shell's dialog parent is used.
QWidget* CFirmwareUpdate::parentWidget() const
{
    if (m_bHadParent)
        return m_pParent.data();
    return shellservices::dialogParent();
}

// A null product and the case of no newer revision both give nullopt; otherwise the revision's
// version text is returned.
std::optional<QString> CFirmwareUpdate::getLatestNewerRevision(
    const ProductInfo* pProduct, unsigned short sFirmware)
{
    if (pProduct == nullptr)
        return std::nullopt;
    const std::optional<RevisionInfo> revision = versions::getLatestNewerRevision(*pProduct, sFirmware);
    if (!revision)
        return std::nullopt;
    return revision->strVersion;
}

int CFirmwareUpdate::update()
{
    J_TRACE();
    // The check waits in an event loop of its own: a second one started meanwhile (Check Now
    // during the check at detection) would ask the same questions twice.
    if (g_bRunning) {
        J_LOG_DEBUG("Firmware check already running");
        return 0;
    }
    // The local Reset's destructor clears the flag on every return below, early or late.
    g_bRunning = true;
    struct Reset {
        ~Reset() { g_bRunning = false; }
    } reset;

    // The facade is looked up once the catalogue is in: the window may have closed (and the
    // facade gone with it) while the catalogue downloaded.
    quint64 generation = 0;
    // The callback runs inside the check. It fails when there is no facade or the facade is not
    // connected, and it succeeds only when RequestDeviceInfo returns 0. It first stores the
    // connection generation, which transferOperation compares later so that an image chosen for
    // one pedal is not sent to a pedal plugged in since.
    const firmwarecheck::stCheck check
        = firmwarecheck::check(updateconfig::catalogueUrl(), [&generation](ZentrelClient::sDeviceInfo& info) {
              JDeviceInterface* facade = JDeviceInterface::GetInstance();
              if (facade == nullptr || !facade->isConnected())
                  return false;
              generation = facade->connectionGeneration();
              return facade->client()->RequestDeviceInfo(&info) == 0;
          });
    // The window that asked has gone, or the program is closing.
    if ((m_bHadParent && m_pParent.isNull()) || shellservices::isShuttingDown())
        return 0;
    if (!check.strDetail.isEmpty())
        J_LOG_DEBUG("Firmware check: %s", qUtf8Printable(check.strDetail));

    QWidget* parent = parentWidget();
    switch (check.eResult) {
    case C::E_CANCELLED:
        return 0;
    // Only this case and the format or unlisted-hardware case return 1, matching the header; every
    // other case returns 0.
    case C::E_CATALOGUE_UNREACHABLE:
        tellFailure(parent, tr("Internet Connection Error"), connectionErrorText());
        return 1;
    case C::E_DEVICE_UNREADABLE:
        tellFailure(parent, tr("Firmware Update"),
            tr("Could not read firmware version of device. Please make sure a device is connected and retry "
               "the "
               "update."));
        return 0;
    case C::E_CATALOGUE_UNREADABLE:
        tellFailure(parent, tr("Firmware Download Failed"), downloadFailedText());
        return 0;
    case C::E_CATALOGUE_FORMAT:
    case C::E_HARDWARE_NOT_LISTED:
        tellFailure(parent, tr("Targets File Error"),
            tr("There was an error finding your hardware in the targets XML file. Please contact Velmora for "
               "suuport."));
        return 1;
    case C::E_UP_TO_DATE:
        JPrompter::information(parent, tr("No New Updates Available"),
            tr("There are no new updates available for your Tarvo hardware at this time."));
        return 0;
    case C::E_NEWER:
        break;
    }

    const QString question = tr("Firmware Version ") + check.revision.strVersion
        + tr(" is available for your Tarvo hardware.\nWould you like to continue and update your device?");
    if (JPrompter::question(parent, tr("Update Found"), question) != QMessageBox::Yes)
        return 0;

    // This must come before the dialog: the dialog starts the worker for E_UPDATE_FIRMWARE, and
    // the worker calls transferOperation with the payload built below.
    JBgThread::setOperation(
        JBgThread::E_UPDATE_FIRMWARE, JBgThread::typed(&CFirmwareUpdate::transferOperation));
    // The dialog shares ownership of the payload, and the local reference reads the result
    // afterwards. The result starts as E_CANCELLED and stays so unless transferOperation
    // overwrites it.
    const auto pTransfer = std::make_shared<stTransfer>();
    stTransfer& transfer = *pTransfer;
    transfer.catalogue = check.catalogue;
    transfer.revision = check.revision;
    transfer.iGeneration = generation;
    transfer.result.eResult = I::E_CANCELLED;
    {
        // The block ends the pause as soon as the dialog returns, before the log line and the
        // outcome box.
        const PollingPause pause;
        JProgressDialog dialog(JBgThread::E_UPDATE_FIRMWARE, pTransfer, shellservices::dialogParent());
        dialog.showProgessDialog();
    }
    if (!transfer.result.strDetail.isEmpty())
        J_LOG_DEBUG("Firmware update: %s", qUtf8Printable(transfer.result.strDetail));
    showInstallOutcome(transfer.result);
    return 0;
}

// A manual check warns in a box over pParent. An automatic one only logs the title and shows it on
// the status line, pointing to Check Now.
void CFirmwareUpdate::tellFailure(QWidget* pParent, const QString& strTitle, const QString& strText) const
{
    if (!m_bAutomatic) {
        JPrompter::warning(pParent, strTitle, strText);
        return;
    }
    // Most studios cannot reach the catalogue: a box at every start would only be in the way.
    J_LOG_WARNING("Automatic firmware check: %s", qUtf8Printable(strTitle));
    statusline::show(
        tr("Firmware check not possible (%1). Preferences > Check Now tries again.").arg(strTitle), 60000);
}

// Runs on the worker. A missing facade, a lost connection or a generation other than the one the
// check recorded all end as E_TRANSFER_FAILED with no data, before anything is sent.
void CFirmwareUpdate::transferOperation(
    JBgThread& worker, stTransfer& transfer, JBgThread::stOutcome& outcome)
{
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // The image is for the pedal the catalogue was asked about, never one plugged in since.
    if (facade == nullptr || !facade->isConnected()
        || facade->connectionGeneration() != transfer.iGeneration) {
        transfer.result.eResult = I::E_TRANSFER_FAILED;
        transfer.result.strDetail = QStringLiteral("the pedal is no longer connected");
        outcome.bData = false;
        return;
    }
    // Captured by pointer so the progress callback can emit on the worker while install runs;
    // install also gets the worker's cancel token.
    JBgThread* pWorker = &worker;
    transfer.result = firmwarecheck::install(
        *facade->client(), transfer.catalogue, transfer.revision,
        [pWorker](int iPercent, const QString& strText) {
            // The install's text is HTML-escaped so that characters such as < show as typed rather
            // than as markup, and "..." is appended.
            Q_EMIT pWorker->progress(iPercent, strText.toHtmlEscaped() + QStringLiteral("..."));
        },
        worker.cancelToken());
    // bData is true only for a completed install.
    outcome.bData = transfer.result.eResult == I::E_DONE;
}

// Maps each install result to exactly one box over parentWidget(); only E_NO_ROOM puts the
// result's detail into its text.
void CFirmwareUpdate::showInstallOutcome(const firmwarecheck::stInstall& result)
{
    QWidget* parent = parentWidget();
    switch (result.eResult) {
    case I::E_DONE:
        JPrompter::information(parent, tr("Update Transfer Succeeded"),
            tr("Please power-cycle your Tarvo device to apply the update."));
        return;
    case I::E_TRANSFER_FAILED:
        JPrompter::warning(parent, tr("Update Transfer Failed"),
            tr("There was an error while transfering the update file to your device."));
        return;
    case I::E_NO_ROOM:
        JPrompter::warning(parent, tr("Update Transfer Failed"),
            tr("There is not enough room on your Tarvo device for the update (%1). Nothing was sent; free "
               "some space on the device and try again.")
                .arg(result.strDetail));
        return;
    case I::E_CANCELLED:
        JPrompter::information(parent, tr("Firmware Update"),
            tr("The update was cancelled. Nothing was changed on your Tarvo device."));
        return;
    case I::E_REJECTED:
        JPrompter::warning(parent, tr("Firmware Download Failed"),
            tr("The downloaded file is not a firmware image for your Tarvo hardware. Nothing was sent to "
               "your "
               "device."));
        return;
    case I::E_TOO_LARGE:
        JPrompter::warning(parent, tr("Firmware Download Failed"),
            tr("The firmware image is larger than allowed. Nothing was sent to your device."));
        return;
    case I::E_LOCAL_WRITE_FAILED:
        JPrompter::warning(parent, tr("Firmware Download Failed"),
            tr("The firmware image could not be saved on this computer. Nothing was sent to your device."));
        return;
    case I::E_BAD_ADDRESS:
    case I::E_NO_DATA:
    case I::E_DOWNLOAD_FAILED:
        JPrompter::warning(parent, tr("Firmware Download Failed"),
            downloadFailedText() + tr("\nNothing was sent to your device."));
        return;
    }
}
