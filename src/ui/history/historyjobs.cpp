/*
 * Carries out the pedal history's three worker jobs, each of which fills its job record and an
 * outcome. install registers them once and creates the shared ProgressSource. The backup jobs give
 * pedalhistory a throttled percentage callback and the worker's cancel token, then record whether
 * a cancel was asked for. restoreSlots runs one PedalWrite over the requests in order and keeps
 * the snapshot that write made. changedWords turns the restore's results into slot phrases for
 * messages.
 */
#include "ui/history/historyjobs.h"

#include "device/jdeviceinterface.h"
#include "device/pedalhistory.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/progressthrottle.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>

namespace historyjobs {
namespace {
// The texts of this file, in the "historyjobs" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(historyjobs)
};

ProgressSource& source()
{
    // Created once on first use and never deleted. It is moved to the application's thread and
    // registered with the worker, so that its progress signal can reach the dialogs.
    static ProgressSource* pSource = [] {
        auto* p = new ProgressSource;
        p->moveToThread(QCoreApplication::instance()->thread());
        JBgThread::addProgressSource(p);
        return p;
    }();
    return *pSource;
}

// Bytes as a percentage of the whole, at most once per whole percent.
pedalstore::Progress percentOf(JBgThread& worker, ProgressThrottle& throttle)
{
    // The callback holds references to worker and throttle, so both must outlive it. Each caller
    // keeps its throttle local for the length of the call that uses the callback.
    return [&worker, &throttle](qint64 iDone, qint64 iTotal) {
        // Integer percentage: 3 of 8 bytes gives 37. A total of 0 gives 0 rather than a division
        // by zero.
        const int percent = iTotal > 0 ? static_cast<int>(iDone * 100 / iTotal) : 0;
        if (throttle.due(percent))
            Q_EMIT source().progress(percent, worker.currentItemName());
    };
}

void backupPedal(JBgThread& worker, JBgThread::stBackupPedal& job, JBgThread::stOutcome& outcome)
{
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected()) {
        job.strError = Texts::tr("The pedal is not connected.");
        outcome.strText = job.strError;
        return;
    }
    ProgressThrottle throttle;
    const JCancelToken token = worker.cancelToken();
    outcome.bData = pedalhistory::backup(*facade, job.strRoot, job.limits, job.strReason,
        percentOf(worker, throttle), &token, job.strId, job.strError);
    // Read after the call returns, so the caller can tell a cancelled run from a failed one.
    job.bCancelled = worker.isCancelRequested();
    // A cancel the user asked for is no failure to report.
    if (!outcome.bData && !job.bCancelled)
        outcome.strText
            = Texts::tr("The backup failed: %1. Nothing of it was kept.").arg(job.strError.toHtmlEscaped());
}

void addBackup(JBgThread& worker, JBgThread::stBackupPedal& job, JBgThread::stOutcome& outcome)
{
    ProgressThrottle throttle;
    const JCancelToken token = worker.cancelToken();
    outcome.bData = pedalhistory::addBackup(
        job.strSource, job.strRoot, job.limits, percentOf(worker, throttle), &token, job.strId, job.strError);
    job.bCancelled = worker.isCancelRequested();
}

void restoreSlots(JBgThread& worker, stRestore& job, JBgThread::stOutcome& outcome)
{
    job.results.clear();
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // An empty request list is reported with the same text as a missing pedal.
    if (facade == nullptr || !facade->isConnected() || job.requests.isEmpty()) {
        outcome.strText = Texts::tr("The pedal is not connected.");
        return;
    }
    ProgressThrottle throttle;
    int shownItem = -1;
    pedalwrite::stHooks hooks;
    hooks.progress = [&](int iItem, int /*iItems*/, int /*iSlot*/, const QString& strName, int iPercent) {
        // When a new item starts, the throttle is replaced, so the previous item's throttle state
        // does not hold back the new item's percentages.
        if (iItem != shownItem) {
            shownItem = iItem;
            throttle = ProgressThrottle();
        }
        worker.setCurrentItemName(strName);
        if (throttle.due(iPercent))
            Q_EMIT source().progress(iPercent, strName);
    };
    // Keeps the last memory figures reported, and marks them present so the caller knows whether
    // to pass them on.
    hooks.figures = [&job](const stMemoryFigures& figures) {
        job.figures = figures;
        job.bFigures = true;
    };
    const JCancelToken token = worker.cancelToken();
    // One PedalWrite, with the first request's settings, runs every request, so each loop the
    // restore replaces ends up in the one snapshot set.
    pedalwrite::PedalWrite operation(*facade, job.requests.first().settings);
    QStringList problems;
    for (const pedalwrite::stRequest& request : std::as_const(job.requests)) {
        const pedalwrite::stResult result = operation.run(request.memory, request.items, hooks, &token);
        job.results << result;
        problems << result.problems(true);
        // Stopping early leaves fewer results than requests, which JPedalHistory::runRestore
        // treats as not done.
        if (result.bCancelled || result.bPedalGone)
            break;
    }
    job.strSnapshotId = operation.snapshotId();
    job.strSnapshotFolder = operation.snapshotFolder();
    worker.setCurrentItemName(QString());
    // Success means no request reported a problem. The problems are joined with line breaks into
    // the outcome text.
    outcome.bData = problems.isEmpty();
    outcome.strText = problems.join(QStringLiteral("<br>"));
}
} // namespace

void install()
{
    // Later calls return here, so the operations are never registered twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Called for its side effect: the progress source exists before any job can emit on it.
    source();
    JBgThread::setOperation(JBgThread::E_BACKUP_PEDAL, JBgThread::typed(&backupPedal));
    JBgThread::setOperation(JBgThread::E_ADD_BACKUP, JBgThread::typed(&addBackup));
    JBgThread::setOperation(JBgThread::E_RESTORE_SLOTS, JBgThread::typed(&restoreSlots));
}

QStringList changedWords(const stRestore& restore)
{
    QStringList words;
    for (const pedalwrite::stResult& result : restore.results) {
        const QList<int> changed = result.changedSlots();
        // A memory with no changed slot adds no phrase, so an empty list means nothing was
        // written.
        if (changed.isEmpty())
            continue;
        words << (result.bInternalMemory ? Texts::tr("slot %1 of the internal memory")
                                         : Texts::tr("slot %1 of the memory card"))
                     .arg(pedalwrite::slotRanges(changed));
    }
    return words;
}

} // namespace historyjobs
