#pragma once

#include "core/stdevicedata.h"
#include "device/safeslotwrite.h"

#include <functional>

class JDeviceInterface;
class SnapshotStore;

// A slot's description on the pedal changed: after an edit of a pedal row (name, rating,
// options, ...) or when synchronization gives a loop its identifiers. Only the description
// changes; the audio stays.
//
// A description is rewritten only from one read whole from the pedal in the same operation,
// and only through the safe slot write (the slot snapshotted first, the new file checked): a
// slot whose description could not be read, or was not accepted, is left as it is, for a
// rewrite from anything else would put defaults in place of what the user had there.
namespace slotdescription {
// Which of the slot's two descriptions is written: the patch (name, rhythm, stop mode, ...) or
// the phrase (tempo, measure, looped and reversed playback).
enum E_DESCRIPTION { E_PATCH, E_PHRASE };

// Changes a description as read from the pedal into the one to write.
using Change = std::function<void(stLoop&)>;

// Reads the description of slot iSlot of the memory `memory` names (bInternal, device name),
// changes it and writes it back. False with the reason in strError, which starts with "left as
// it is: its description could not be read" when the slot was left alone for that. `pWritten`
// receives the description as written.
bool rewrite(JDeviceInterface& device, SafeSlotWriter& writer, const stDeviceData& memory, int iSlot,
    E_DESCRIPTION eDescription, const Change& change, QString& strError, stLoop* pWritten = nullptr);

// Writes `loop`'s values (its iLoopNumber names the slot) as the description, on the same
// conditions; a loop whose own description was not read from the pedal (marked unreadable) is
// never written. False when nothing is connected, or with the reason logged.
bool rewrite(JDeviceInterface* pDevice, const stDeviceData& memory, const stLoop& loop,
    E_DESCRIPTION eDescription, SnapshotStore& store, E_VERIFY_WRITES eVerify);
} // namespace slotdescription
