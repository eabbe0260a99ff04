/*
 * Wraps one pedal write as a typed worker operation: the callable marks job and outcome as failed,
 * stops with a message when no connected device is found, and otherwise runs pedalwrite::write
 * with progress and figure hooks and the worker's cancel token, then sets the outcome from
 * allDone.
 */
#include "ui/worker/pedalwritejob.h"

#include "device/jdeviceinterface.h"
#include "ui/worker/progressthrottle.h"

#include <QCoreApplication>

namespace pedalwritejob {

JBgThread::Operation operation(stReport report)
{
    return JBgThread::typed<JBgThread::stWriteToPedal>(
        [report](JBgThread& worker, JBgThread::stWriteToPedal& job, JBgThread::stOutcome& outcome) {
            job.result = pedalwrite::stResult();
            // Failure until the write says otherwise, so the early return below reports false and
            // -1.
            outcome.bData = false;
            outcome.iData = -1;
            JDeviceInterface* facade = JDeviceInterface::GetInstance();
            if (facade == nullptr || !facade->isConnected()) {
                job.result.bPedalGone = true;
                outcome.strText = QCoreApplication::translate("pedalwritejob", "The pedal is not connected.");
                return;
            }
            ProgressThrottle throttle;
            int shownItem = -1;
            pedalwrite::stHooks hooks;
            hooks.progress = [&](int iItem, int iItems, int /*iSlot*/, const QString& strName, int iPercent) {
                // The bar runs once over the whole copy; the text counts the loops and names each
                // one as it begins.
                worker.setCurrentItemName(strName);
                worker.setCurrentItemCount(iItem + 1, iItems);
                // One bar over all items: with 4 items, item 2 at 50% gives (200 + 50) / 4 = 62; a
                // single item passes its percent unchanged.
                const int whole = iItems > 1 ? (iItem * 100 + iPercent) / iItems : iPercent;
                const bool due = throttle.due(whole);
                // A new item's first report passes even when the throttle holds it back, so the
                // text names each loop as it starts.
                const bool begins = iItem != shownItem;
                shownItem = iItem;
                if (report.progress && (due || begins))
                    report.progress(whole, strName);
            };
            hooks.figures = report.figures;
            const JCancelToken token = worker.cancelToken();
            job.result = pedalwrite::write(*facade, job.request, hooks, &token);
            worker.setCurrentItemName(QString());
            const bool done = job.result.allDone();
            outcome.bData = done;
            outcome.iData = done ? 0 : -1;
            if (!done)
                outcome.strText = job.result.problems(true, false).join(QStringLiteral("<br>"));
        });
}

} // namespace pedalwritejob
