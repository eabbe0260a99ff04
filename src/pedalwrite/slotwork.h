#pragma once

#include "audio/pedalplan.h"

#include <QString>

#include <functional>

// The files of a slot as they are prepared on this computer before the safe slot write sends them.
namespace slotwork {

// The program's temporary folder, made when it is not there yet.
QString tempRoot();

// The slot's working folder below the program's temporary folder ("Internal/Loop_07", with its
// PhraseA folder), emptied; a folder left from earlier that cannot be emptied gives way to a
// fresh name. Its audio stays after the write as the slot's working copy. Empty with why when
// it cannot be made.
QString workingFolder(bool bInternal, int iSlot, QString& strWhy);

enum class E_AUDIO { Done, Failed, Cancelled };

// The audio of strSource in the pedal's format at strTarget: copied when `plan` says it goes as
// it is, otherwise converted as a loop (its end meets its start on the pedal as in the file; a
// source of more channels than the pedal keeps its first). `keepGoing` returning false stops a
// conversion. Nothing is left at strTarget unless it is Done.
E_AUDIO pedalAudio(const QString& strSource, const pedalplan::stAudioPlan& plan, int iChannels,
    const QString& strTarget, const std::function<bool()>& keepGoing, QString& strWhy);

// The playing time of a WAV in the pedal's format, from its size.
float seconds(const QString& strPedalWav);

} // namespace slotwork
