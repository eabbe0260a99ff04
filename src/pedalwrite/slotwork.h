#pragma once

#include "audio/pedalplan.h"
#include "core/stloop.h"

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

// A loop's slot made ready on this computer in strFolder (made, and emptied first): the audio in
// the pedal's format (as pedalAudio makes it) and the two descriptions, which carry the loop's
// values and the length of that audio. Touches nothing but that folder, so that it can run on
// another thread while the slot before goes over the line.
struct stSlotFiles {
    E_AUDIO eAudio = E_AUDIO::Failed;
    bool bFolderFailed = false; // Failed for want of the folder, not for the audio
    QString strWhy;
    QString strFolder;
    stLoop loop; // the loop as described, its length taken from the audio
};
stSlotFiles prepareSlot(const stLoop& loop, const QString& strDeviceName, const QString& strFolder,
    const QString& strSource, const pedalplan::stAudioPlan& plan, int iChannels,
    const std::function<bool()>& keepGoing);

// The prepared folder becomes the slot's working folder (see workingFolder); the one it replaces
// is moved to strAside, for whoever has time to remove it. Empty with why when it cannot be.
QString takeWorkingFolder(
    const QString& strPrepared, bool bInternal, int iSlot, const QString& strAside, QString& strWhy);

} // namespace slotwork
