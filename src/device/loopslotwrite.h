#pragma once

#include "core/stdevicedata.h"
#include "device/safeslotwrite.h"

#include <QString>

class JDeviceInterface;

// A loop of the library written into a pedal slot: its slot folder (the audio in the pedal's
// format and both descriptions) is prepared in the working folder and handed to the safe slot
// write, so the slot's old loop is snapshotted first and the written one checked.
namespace loopslot {

struct stWritten {
    QString strLocalAudio; // the working copy of the audio, kept for later copies
    QString strRemoteAudio; // the audio's path on the pedal
};

// Writes `loop` (its iLoopNumber names the slot) with the audio file `strAudio`, which must
// already be in the pedal's format, into the memory that `memory` names (bInternal, device
// name). The cached listing follows only a loop that arrived. `bOwnAudio`: the audio is a
// working file of ours (a conversion) and is moved into the slot's working folder, not copied.
bool write(JDeviceInterface& facade, SafeSlotWriter& writer, const stDeviceData& memory, const stLoop& loop,
    const QString& strAudio, const SafeSlotWriter::Progress& progress, stWritten& written, QString& strError,
    bool bOwnAudio = false);

// Empties the slot; an empty slot is left as it is (success). `pErased` tells whether a loop
// was erased.
bool clear(JDeviceInterface& facade, SafeSlotWriter& writer, bool bInternal, int iSlot, QString& strError,
    bool* pErased = nullptr);

// True when the pedal this writer was made for is no longer the connected one.
bool pedalGone(JDeviceInterface& facade, quint64 iGeneration);

} // namespace loopslot
