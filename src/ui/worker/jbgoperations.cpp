#include "ui/worker/jbgoperations.h"

// One entry per operation: its diagnostic name, its finish signal, the result reported for a
// null payload, and the operation, which the subsystem that owns it plugs in with
// JBgThread::setOperation. An operation runs on the worker thread; it reports progress by
// emitting progress(int,QString) on the worker or on a registered progress source, and fills the
// outcome. A text in the outcome of an entry that does not finish with one goes out first as
// operationFailed.
//
//  - E_COPY_TARVOLIST_TO_DEVICE, E_SAVE_TO_DEVICE, E_SAVE_TO_DEVICE_LOOP_ONLY: the one write of
//    loops into pedal slots (ui/worker/pedalwritejob, pedalwrite/); whether every slot was done
//    and what was not, with the result per slot in the payload.
//  - E_READ_FROM_DEVICE: JDeviceInterface::ReadRemoteFile, plugged in by readPedalFile
//    (ui/undo); its result, -1 without a facade.
//  - E_CREATE_TARVOLIST: JResourceView::createTarvoList (a list row and its slots in one
//    transaction); the payload, which carries the key obtained.
//  - E_CREATE_DEVICE_NODE: JResourceView::createDeviceNode: load internal loops, write their
//    device rows, then (unless cancelled) load external loops and write theirs; the external
//    load's result. The payload is the stDeviceData itself.
//  - E_SYNCHRONIZE: synchflow's operation (ui/sync), syncapply::apply with the choices gathered
//    from the dialog; false when the pedal was gone.
//  - E_MULTIPLY: the loop appended to itself (content/ops/audioeditjob); its result, with the
//    reason as the text.
//  - E_NORMALIZE: the audio edits of loops (levelling, loudness, the loop join; content/ops/
//    audioeditjob); 0 when every loop was done, else -1 with the reasons.
//  - E_UPDATE_FIRMWARE: CFirmwareUpdate::transferOperation, the download of the image and its
//    transfer to the pedal; true when the image is on the pedal.
//  - E_IMPORT_FILES: JLoopFileService's reading of the files; false when cancelled.
//  - E_ERASE_SLOTS: the content pane's erase of pedal slots through the safe slot write
//    (content/ops/deleteops); true when every slot was erased, with the reasons of those that
//    were not.
//  - E_BACKUP_PEDAL, E_ADD_BACKUP: the pedal history's backups (ui/history, device/pedalhistory);
//    true when the new entry is whole.
//  - E_RESTORE_SLOTS: the pedal history's restore of kept slot folders, the one write of
//    E_SAVE_TO_DEVICE with its own dialog texts.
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
    {{E::E_CREATE_TARVOLIST, "E_CREATE_TARVOLIST", F::Pointer, {}}, {}},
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
