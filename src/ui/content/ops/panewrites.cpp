/*
 * Keeps the installed pane in an atomic that the worker thread reads, and clears it when the pane
 * is destroyed. Both pedal-save operations are registered with the same report. That report
 * forwards progress and memory figures to the pane only while one is installed.
 */
#include "ui/content/ops/panewrites.h"

#include "ui/content/jcontentview.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/pedalwritejob.h"

#include <atomic>

namespace panewrites {

namespace {
// The pane whose progress and memory figures the writes report; read on the worker thread.
std::atomic<JContentView*>& pane()
{
    static std::atomic<JContentView*> pPane {nullptr};
    return pPane;
}
} // namespace

void install(JContentView* pPane)
{
    pane() = pPane;
    QObject::connect(pPane, &QObject::destroyed, [pPane]() {
        JContentView* expected = pPane;
        // The exchange clears the pointer only if it still holds this pane, so a pane installed
        // later is not wiped when an older one is destroyed.
        pane().compare_exchange_strong(expected, nullptr);
    });
    // Registers the pane as a progress source with the worker.
    JBgThread::addProgressSource(pPane);
    pedalwritejob::stReport report;
    report.progress = &reportProgress;
    report.figures = [](const stMemoryFigures& figures) {
        // The pane is loaded anew on each report, so figures that arrive after the pane is gone
        // are dropped.
        if (JContentView* pCurrent = pane().load())
            Q_EMIT pCurrent->memoryInfo(
                figures.iFreeInt, figures.iUsedInt, figures.iFreeExt, figures.iUsedExt);
    };
    JBgThread::setOperation(JBgThread::E_SAVE_TO_DEVICE, pedalwritejob::operation(report));
    // Both operations get their own operation object built from the same report.
    JBgThread::setOperation(JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY, pedalwritejob::operation(report));
}

void reportProgress(int iPercent, const QString& strName)
{
    if (JContentView* pPane = pane().load())
        pPane->emitProgress(iPercent, strName);
}

} // namespace panewrites
