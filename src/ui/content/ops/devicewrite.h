#pragma once

#include "core/stdevicedata.h"
#include "device/safeslotwrite.h"

#include <QSqlRecord>
#include <QString>

class JContentView;

// Writing loops from the content pane onto a slot of a pedal memory (E_SAVE_TO_DEVICE), and
// replacing only the audio of a loop on the pedal (E_SAVE_TO_DEVICE_LOOP_ONLY). Both run on the
// worker and change the slot only through the safe slot write.
class SnapshotStore;

namespace devicewrite {

// Plugs both operations into the worker and makes the pane's progress reach its dialogs.
void install(JContentView* pPane);

// Writes the source row's loop into the target slot row's slot of the memory that `device`
// names (strDeviceName, bInternal), then turns the target row into a copy of the loop. False
// with `strError` set when it did not get there (room, conversion, the pedal's refusal).
bool writeToDevice(stDeviceData& device, QSqlRecord& source, QSqlRecord& target, QString& strError,
    E_VERIFY_WRITES eVerify = E_VERIFY_FULL);

// Replaces the audio file at `strRemote` ("…/PatchNN/PhraseA/phrase.wav") by `strLocal`; the
// rest of the slot stays. 0 on success, -1 on failure, with the reason in `pError` when given.
// The slot's old state goes into `pStore`'s current snapshot set when given (one set for the
// loops of one job), else into a set of its own; that set's folder is given back in
// `pSnapshotFolder` (empty when the slot held nothing to keep).
int writeToDeviceLoopOnly(const QString& strLocal, const QString& strRemote,
    E_VERIFY_WRITES eVerify = E_VERIFY_FULL, QString* pError = nullptr, SnapshotStore* pStore = nullptr,
    QString* pSnapshotFolder = nullptr);

// Progress handed to the device facade and the audio operations; they reach the pane's
// progress signal, which the worker relays to its dialog.
void fileProgressCallback(int iPercentage, const char* szName);
bool fileProgressCallback0(int iPercentage);
// Only keeps the calling thread's events moving (a read that shows no progress of its own).
void fileProgressRefresh(int iPercentage, const char* szName);

} // namespace devicewrite
