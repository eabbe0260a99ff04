#include "ui/worker/jbgoperations.h"

// One entry per operation: its diagnostic name, its finish signal and the result reported for an
// empty payload. The operation itself is plugged in by the subsystem that owns it, beside the code
// it runs (JBgThread::setOperation with JBgThread::typed<Record>), and reports progress by
// emitting progress(int,QString) on the worker or on a registered progress source. A text in the
// outcome of an entry that does not finish with one goes out first as operationFailed.
namespace jbgoperations {
namespace {
using E = JBgThread;
using F = JBgThread::E_FINISH;

JBgThread::stOutcome boolean(bool b)
{
    JBgThread::stOutcome outcome;
    outcome.bData = b;
    return outcome;
}

JBgThread::stOutcome integer(int i)
{
    JBgThread::stOutcome outcome;
    outcome.iData = i;
    return outcome;
}

stEntry gTable[] = {
    {{E::E_COPY_TARVOLIST_TO_DEVICE, "E_COPY_TARVOLIST_TO_DEVICE", F::BooleanText, boolean(true)}, {}},
    {{E::E_SAVE_TO_DEVICE, "E_SAVE_TO_DEVICE", F::BooleanText, boolean(false)}, {}},
    {{E::E_SAVE_TO_DEVICE_LOOP_ONLY, "E_SAVE_TO_DEVICE", F::Integer, {}}, {}},
    {{E::E_READ_FROM_DEVICE, "E_READ_FROM_DEVICE", F::Integer, {}}, {}},
    {{E::E_CREATE_TARVOLIST, "E_CREATE_TARVOLIST", F::Boolean, boolean(false)}, {}},
    {{E::E_CREATE_DEVICE_NODE, "E_CREATE_DEVICE_NODE", F::Boolean, boolean(false)}, {}},
    {{E::E_SYNCHRONIZE, "E_SYNCHRONIZE", F::Boolean, boolean(true)}, {}},
    {{E::E_MULTIPLY, "E_MULTIPLY", F::Integer, {}}, {}},
    {{E::E_NORMALIZE, "E_NORMALIZE", F::Integer, integer(-1)}, {}},
    {{E::E_UPDATE_FIRMWARE, "E_UPDATE_FIRMWARE", F::Boolean, boolean(false)}, {}},
    {{E::E_IMPORT_FILES, "E_IMPORT_FILES", F::Boolean, boolean(false)}, {}},
    {{E::E_ERASE_SLOTS, "E_ERASE_SLOTS", F::BooleanText, boolean(false)}, {}},
    {{E::E_BACKUP_PEDAL, "E_BACKUP_PEDAL", F::BooleanText, boolean(false)}, {}},
    {{E::E_ADD_BACKUP, "E_ADD_BACKUP", F::BooleanText, boolean(false)}, {}},
    {{E::E_RESTORE_SLOTS, "E_RESTORE_SLOTS", F::BooleanText, boolean(false)}, {}},
};
} // namespace

stEntry* entry(int iEvent)
{
    for (stEntry& e : gTable) {
        if (e.info.eEvent == iEvent)
            return &e;
    }
    return nullptr;
}
} // namespace jbgoperations
