#pragma once

#include "device/memoryfigures.h"
#include "ui/worker/jbgthread.h"

#include <QString>

#include <functional>

// The one write of loops into pedal slots (pedalwrite) as a worker operation, for the events
// whose payload is a JBgThread::stWriteToPedal. The pane that plugs it in says where its progress
// and the memory figures go; the worker shows the loop being written and stops at a cancel.
namespace pedalwritejob {

struct stReport {
    std::function<void(int iPercent, const QString& strName)> progress; // a progress source's signal
    std::function<void(const stMemoryFigures& figures)> figures; // after each change of a slot
};

JBgThread::Operation operation(stReport report);

} // namespace pedalwritejob
