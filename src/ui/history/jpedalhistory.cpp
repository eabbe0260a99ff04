/*
 * Drives the pedal history from the interface thread: a window created on first use, backups made
 * now or added from a folder, listening to a kept slot, and putting kept slots back onto the
 * connected pedal as an undoable command. Long work goes to the worker jobs that
 * historyjobs::install registers, through a JProgressDialog. Each caller reads the shared job
 * record only after the dialog's block has closed. On pedal detection, the work waits until the
 * busy check reports idle. It then offers to repair interrupted writes and makes at most one
 * automatic backup attempt per pedal per day in this session.
 */
#include "ui/history/jpedalhistory.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/localslot.h"
#include "device/slotfolders.h"
#include "library/jdatabasemanager.h"
#include "ui/history/historyjobs.h"
#include "ui/history/jpedalhistorywindow.h"
#include "ui/history/jpedalrestorecommand.h"
#include "ui/prompt/historylink.h"
#include "ui/prompt/jprompter.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"
#include "update/csettings.h"

#include <QDate>
#include <QDir>
#include <QTimer>
#include <QUndoStack>

namespace {
// The count and byte limits for kept sets, taken from the stored settings on each call.
pedalhistory::stLimits limits()
{
    return {CSettings::storedSnapshotSets(), CSettings::storedSnapshotBytes()};
}

QString kindWords(const pedalhistory::stEntry& entry)
{
    return entry.eKind == pedalhistory::E_KIND::Backup ? JPedalHistory::tr("the backup of %1")
                                                       : JPedalHistory::tr("the snapshot of %1");
}

QString memoryWords(bool bInternal)
{
    return bInternal ? JPedalHistory::tr("the internal memory") : JPedalHistory::tr("the memory card");
}
} // namespace

JPedalHistory::JPedalHistory(stServices services, QObject* pParent)
    : QObject(pParent)
    , m_services(std::move(services))
    , m_roots(pedalhistory::defaultRoots())
{
    historyjobs::install();
    // The opener captures this object. The destructor clears it, so a history link can never call
    // into a destroyed object.
    historylink::setOpener([this](const QString& strId) { showWindow(strId); });
}

JPedalHistory::~JPedalHistory()
{
    historylink::setOpener({});
    // Deleted here because the window is created with the services' parent, not with this object
    // as parent.
    delete m_pWindow.data();
}

void JPedalHistory::setRoots(const pedalhistory::stRoots& roots)
{
    m_roots = roots;
    if (m_pWindow)
        m_pWindow->setRoots(roots);
}

// An empty id stands for "no pedal": callers use emptiness as their connection test.
QString JPedalHistory::connectedPedalId()
{
    const JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected())
        return {};
    return SnapshotStore::pedalId(facade->deviceInfo());
}

JPedalHistoryWindow* JPedalHistory::window()
{
    // Built only once. The signal connections are made only here, so they are never duplicated.
    if (!m_pWindow) {
        auto* window = new JPedalHistoryWindow(m_services.pParent);
        window->setRoots(m_roots);
        connect(window, &JPedalHistoryWindow::listenRequested, this, &JPedalHistory::listen);
        connect(window, &JPedalHistoryWindow::restoreRequested, this,
            [this](const pedalhistory::stEntry& entry, const QList<pedalhistory::stSlot>& lstSlots) {
                restore(entry, lstSlots);
            });
        connect(window, &JPedalHistoryWindow::backupRequested, this, [this] { backUpNow(); });
        connect(window, &JPedalHistoryWindow::addBackupRequested, this, &JPedalHistory::addBackup);
        m_pWindow = window;
    }
    return m_pWindow.data();
}

void JPedalHistory::refreshWindow()
{
    if (JPedalHistoryWindow* window = m_pWindow.data())
        window->reload(connectedPedalId());
}

void JPedalHistory::showWindow(const QString& strEntryId)
{
    JPedalHistoryWindow* pWindow = window();
    pWindow->reload(connectedPedalId());
    if (!strEntryId.isEmpty())
        pWindow->selectEntry(strEntryId);
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
}

bool JPedalHistory::backUpNow(const QString& strReason)
{
    J_TRACE();
    if (connectedPedalId().isEmpty()) {
        JPrompter::warning(m_services.pParent, tr("Back Up Pedal Now"), tr("No pedal is connected."));
        return false;
    }
    // The record is shared with the worker, and job is a read-only view of it for after the dialog
    // ends.
    const auto pJob = std::make_shared<JBgThread::stBackupPedal>();
    const JBgThread::stBackupPedal& job = *pJob;
    pJob->strRoot = m_roots.strBackups;
    pJob->limits = limits();
    pJob->strReason = strReason;
    {
        // The dialog lives in its own block, so it is gone before the results below are read.
        JProgressDialog dialog(JBgThread::E_BACKUP_PEDAL, pJob, m_services.pParent);
        dialog.showProgessDialog();
    }
    refreshWindow();
    // An empty id means no backup was kept. Only a cancel gets a status message here.
    if (job.strId.isEmpty()) {
        if (job.bCancelled)
            statusline::show(tr("The backup was cancelled; nothing of it was kept."));
        return false;
    }
    statusline::show(tr("The pedal was backed up (%1).").arg(job.strId));
    return true;
}

bool JPedalHistory::addBackup()
{
    J_TRACE();
    JPrompter::stFileRequest request;
    request.eMode = JPrompter::stFileRequest::Mode::ExistingFolder;
    request.strCaption = tr("Add a Pedal Backup");
    request.strFolder = QDir::homePath();
    const QStringList chosen = JPrompter::instance().files(m_services.pParent, request);
    if (chosen.isEmpty())
        return false;
    const auto pJob = std::make_shared<JBgThread::stBackupPedal>();
    const JBgThread::stBackupPedal& job = *pJob;
    pJob->strRoot = m_roots.strBackups;
    pJob->limits = limits();
    // Only the first chosen folder is used.
    pJob->strSource = chosen.first();
    {
        JProgressDialog dialog(JBgThread::E_ADD_BACKUP, pJob, m_services.pParent);
        dialog.showProgessDialog();
    }
    if (job.strId.isEmpty()) {
        if (!job.bCancelled)
            JPrompter::warning(
                m_services.pParent, tr("Add Backup"), tr("The backup was not added: %1.").arg(job.strError));
        return false;
    }
    showWindow(job.strId);
    statusline::show(
        tr("The backup in %1 was added to the history.").arg(QDir::toNativeSeparators(job.strSource)));
    return true;
}

void JPedalHistory::listen(const pedalhistory::stSlot& slot)
{
    stDeviceData details;
    details.bInternal = slot.bInternal;
    stLoop loop = localslot::read(slot.strFolder, slot.iSlot);
    loop.strFilePath = localslot::audioFile(slot.strFolder);
    // The waveform pane takes a row's length, in milliseconds.
    loop.fLength *= 1000.0F;
    details.listLoops = {loop};
    Q_EMIT listenRequested(details);
}

bool JPedalHistory::runRestore(historyjobs::stRestore& job)
{
    {
        // The worker shares a copy; the caller's record takes the results back once it has ended.
        const auto pJob = std::make_shared<historyjobs::stRestore>(std::move(job));
        {
            JProgressDialog dialog(JBgThread::E_RESTORE_SLOTS, pJob, m_services.pParent);
            dialog.setSnapshotLookup([pJob] { return pJob->strSnapshotId; });
            dialog.showProgessDialog();
        }
        // The results come back into the caller's record only after the dialog has closed.
        job = std::move(*pJob);
    }
    Q_EMIT pedalChanged();
    if (job.bFigures)
        Q_EMIT memoryInfo(
            job.figures.iFreeInt, job.figures.iUsedInt, job.figures.iFreeExt, job.figures.iUsedExt);
    refreshWindow();
    // True only when every result is all done and every request ran. For example, with two
    // requests and the pedal gone after the first, there is one result for two requests, which
    // gives false.
    return std::all_of(job.results.cbegin(), job.results.cend(), [](const pedalwrite::stResult& result) {
        return result.allDone();
    }) && job.results.size() == job.requests.size();
}

bool JPedalHistory::restore(
    const pedalhistory::stEntry& entry, const QList<pedalhistory::stSlot>& lstSlots, bool bAsk)
{
    J_TRACE();
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    const QString connected = connectedPedalId();
    if (facade == nullptr || connected.isEmpty()) {
        JPrompter::warning(m_services.pParent, tr("Restore"), tr("No pedal is connected."));
        return false;
    }
    // An unusable entry or an empty slot list returns false without a message.
    if (!entry.usable() || lstSlots.isEmpty())
        return false;
    const QString model = facade->deviceInfo().name;
    // Kept loops from a different pedal need the same model, and then the user's consent.
    if (entry.strPedalId != connected) {
        // Slot folders carry the model's audio format and slot numbers: only its own kind takes them.
        if (entry.manifest.strDeviceName != model) {
            JPrompter::warning(m_services.pParent, tr("Restore"),
                tr("These loops were kept from a %1; the connected pedal is a %2. They can only be restored "
                   "onto a pedal of the same model.")
                    .arg(entry.manifest.strDeviceName, model));
            return false;
        }
        if (JPrompter::question(m_services.pParent, tr("Restore"),
                tr("These loops were kept from another %1 (%2), not from the connected one (%3). Restore "
                   "them "
                   "onto the connected pedal?")
                    .arg(model, entry.strPedalId, connected))
            != QMessageBox::Yes)
            return false;
    }
    // For example, "the backup of …" filled in with the entry's time text, which is used in the
    // question, the status line and the undo text.
    const QString source = kindWords(entry).arg(JPedalHistoryWindow::whenText(entry));
    if (bAsk) {
        const QString question = lstSlots.size() == 1
            ? tr("Put slot %1 of %2 back from %3? What the slot holds now is kept in a new snapshot first, "
                 "and "
                 "Undo puts it back.")
                  .arg(lstSlots.first().iSlot)
                  .arg(memoryWords(lstSlots.first().bInternal), source)
            : tr("Put %1 slots back from %2? What the slots hold now is kept in a new snapshot first, and "
                 "Undo "
                 "puts it back.")
                  .arg(lstSlots.size())
                  .arg(source);
        if (JPrompter::question(m_services.pParent, tr("Restore"), question) != QMessageBox::Yes)
            return false;
    }

    historyjobs::stRestore job;
    // Internal memory first, then the card. Each memory that has chosen slots gets one request,
    // whose settings carry a reason naming the entry and the snapshot root.
    for (const bool internal : {true, false}) {
        pedalwrite::stRequest request;
        request.memory.strDeviceName = model;
        request.memory.strDeviceId = facade->devicePath();
        request.memory.bInternal = internal;
        request.settings = writesettings::pedalSettings(
            QStringLiteral("restore from %1").arg(entry.strId), m_services.pLibrary);
        request.settings.strSnapshotRoot = m_roots.strSnapshots;
        for (const pedalhistory::stSlot& slot : lstSlots) {
            if (slot.bInternal == internal)
                request.items << pedalwrite::stItem::slotFolder(slot.iSlot, slot.strFolder, slot.files);
        }
        if (!request.items.isEmpty())
            job.requests << request;
    }
    // A partial restore still gets an undo command below, as long as any slot changed.
    const bool done = runRestore(job);
    const QStringList changed = historyjobs::changedWords(job);
    if (!changed.isEmpty()) {
        const QString slots = changed.join(QStringLiteral(", "));
        statusline::show(tr("Put back from %1: %2.").arg(source, slots));
        // The Edit menu and the status bar name the slots an undo or redo writes.
        auto command = std::make_unique<JPedalRestoreCommand>(
            tr("Restore %1 from %2").arg(slots, source), job, [this](historyjobs::stRestore& again) {
                const bool ok = runRestore(again);
                const QStringList written = historyjobs::changedWords(again);
                if (!written.isEmpty())
                    statusline::show(tr("Written to the pedal: %1.").arg(written.join(QStringLiteral(", "))));
                return ok;
            });
        // Without an undo stack, the unique_ptr destroys the command here.
        if (m_services.pUndoStack != nullptr)
            m_services.pUndoStack->push(command.release()); // its first redo does nothing
    }
    return done;
}

void JPedalHistory::pedalDetected()
{
    // Several detections before the timer fires lead to a single check.
    if (m_bPending)
        return;
    m_bPending = true;
    QTimer::singleShot(0, this, &JPedalHistory::tryDetected);
}

void JPedalHistory::tryDetected()
{
    // Never on top of another operation: the pedal's own reading goes first.
    if (m_services.busy && m_services.busy()) {
        // m_bPending stays true while retrying, so new detections do not start a second retry
        // chain.
        QTimer::singleShot(kRetryMs, this, &JPedalHistory::tryDetected);
        return;
    }
    m_bPending = false;
    if (connectedPedalId().isEmpty())
        return;
    offerInterrupted();
    backUpIfDue();
    refreshWindow();
}

bool JPedalHistory::offerInterrupted()
{
    const QString pedal = connectedPedalId();
    if (pedal.isEmpty())
        return false;
    const QList<pedalhistory::stInterrupted> found = pedalhistory::interrupted(m_roots.strSnapshots, pedal);
    // Each interrupted slot is asked about in turn. Putting it back skips the restore question,
    // since this prompt already asked.
    for (const pedalhistory::stInterrupted& cut : found) {
        JPrompter::stPrompt prompt;
        prompt.eIcon = QMessageBox::Warning;
        prompt.strTitle = tr("Interrupted write");
        prompt.strText
            = tr("Slot %1 of %2 was being written (%3) when the pedal went away on %4, and may hold "
                 "part of a loop. Its old loop “%5” is kept in snapshot %6.")
                  .arg(cut.slot.iSlot)
                  .arg(memoryWords(cut.slot.bInternal),
                      JPedalHistoryWindow::whyText(cut.entry).isEmpty()
                          ? tr("a copy")
                          : JPedalHistoryWindow::whyText(cut.entry),
                      JPedalHistoryWindow::whenText(cut.entry), cut.slot.strName, cut.entry.strId);
        prompt.lstButtons = {tr("Put Old Loop Back"), tr("Keep Slot As It Is")};
        const int answer = JPrompter::instance().prompt(m_services.pParent, prompt).iButton;
        if (answer == 0)
            restore(cut.entry, {cut.slot}, false);
        else if (answer == 1)
            pedalhistory::keepInterrupted(m_roots.strSnapshots, pedal, cut.slot.bInternal, cut.slot.iSlot);
        // Closed without an answer: asked again at the next connection.
    }
    return !found.isEmpty();
}

bool JPedalHistory::backUpIfDue()
{
    const QString pedal = connectedPedalId();
    // The key is the pedal id, "@", and today's ISO date, so one attempt is made per pedal per day
    // in this session.
    const QString today = pedal + QLatin1Char('@') + QDate::currentDate().toString(Qt::ISODate);
    // Skips when no pedal is connected, automatic backup is off, today was already tried, or a
    // backup of this pedal is already dated today.
    if (pedal.isEmpty() || !CSettings::storedAutoBackup() || m_lstAutoTried.contains(today)
        || pedalhistory::hasBackupOn(m_roots.strBackups, pedal, QDate::currentDate()))
        return false;
    // Tried once a day: a backup the user cancelled is not forced on them again.
    m_lstAutoTried << today;
    return backUpNow(QStringLiteral("automatic backup"));
}
