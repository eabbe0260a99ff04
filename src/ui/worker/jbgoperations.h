#pragma once

#include "ui/worker/jbgthread.h"

// The worker's table of operations, one entry per dispatched E_USER_EVENT value.
namespace jbgoperations {
struct stEntry {
    JBgThread::stEventInfo info;
    JBgThread::Operation operation; // empty until the subsystem that owns it plugs it in
};
// The entry of `iEvent`, or null when the worker does not dispatch that value.
stEntry* entry(int iEvent);
} // namespace jbgoperations
