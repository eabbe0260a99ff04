#pragma once

#include "core/stdevicedata.h"

class JDeviceInterface;

// A slot's patch description on the pedal follows the loop's values: used after an edit of a
// pedal row (name, rating, options, ...). Only the description changes; the audio stays.
namespace slotdescription {
// Which of the slot's two descriptions is written: the patch (name, rhythm, stop mode, ...) or
// the phrase (tempo, measure, looped and reversed playback).
enum E_DESCRIPTION { E_PATCH, E_PHRASE };
// Writes `loop` (its iLoopNumber names the slot) as the patch or phrase description into the
// slot of the memory that `memory` names (bInternal, device name). False when nothing is
// connected or the write failed.
bool rewrite(JDeviceInterface* pDevice, const stDeviceData& memory, const stLoop& loop,
    E_DESCRIPTION eDescription = E_PATCH);
} // namespace slotdescription
