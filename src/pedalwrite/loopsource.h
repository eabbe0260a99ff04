#pragma once

#include "pedalwrite/pedalwrite.h"

#include <QString>

class JDatabaseManager;
class JDeviceInterface;

// Where a loop written to a pedal comes from: its values, its audio and its identifiers.
namespace loopsource {

struct stSource {
    stLoop loop; // the values the slot's descriptions take (iLoopNumber is the slot)
    QString strAudio; // the audio file planned, converted and sent
    QString strShownFile; // the file named to the user
    int iRowId = -1; // a library loop or list slot: its row, whose identifiers the loop carries
    bool bFromPedal = false; // a slot of a pedal memory
    bool bSelf = false; // the slot written is the one it comes from
};

// The loop of a Loop item. A loop of a pedal memory takes its audio from `strFetched` (the copy
// the run took beforehand) or its working copy; an audio file from outside is the library loop
// of that file when the library holds one, else a new loop that plays looped when
// `bNewLoopsLoop`, once otherwise.
stSource resolve(JDatabaseManager* pLibrary, bool bNewLoopsLoop, const pedalwrite::stItem& item,
    const pedalwrite::stMemory& memory, const QString& strFetched);

// A pedal slot's audio as the audio to plan from: the working copy when it is there, else the
// file on the pedal, which is in this pedal's format already. Without either, a plan that says
// why.
pedalplan::stAudioPlan planPedalAudio(JDeviceInterface& facade, const QSqlRecord& row, int iChannels);

// Reads a pedal slot's audio (as a row of a pedal memory names it) into strLocal; false with
// why when the pedal did not give it whole.
bool fetch(JDeviceInterface& facade, const QSqlRecord& row, const QString& strLocal, QString& strWhy);

// The identifiers the loop goes to the pedal with. A library loop or list slot keeps or gets
// them in the library (libraryloops::identityForPedal); a loop of a pedal keeps its own; any
// loop without gets fresh ones (and so does every loop when there is no library). False with why on a
// database error.
bool giveIdentity(JDatabaseManager* pLibrary, stSource& source, QString& strWhy);

// Whether a row is one of a pedal memory.
bool isPedalRow(const QSqlRecord& row);

} // namespace loopsource
