#pragma once

#include "core/stloop.h"
#include "device/backupmanifest.h"

#include <QString>

// A slot folder kept on this computer (in a snapshot set or a backup), read the way a scan reads
// one on the pedal: its loop's values from the two descriptions and its length from the audio.
namespace localslot {

// The loop of the folder; a description that cannot be read leaves the name "Loop_NN" and marks
// the loop "description unreadable", as the scan of the pedal does.
stLoop read(const QString& strFolder, int iSlot);

// The folder's audio file ("…/PhraseA/phrase.wav").
QString audioFile(const QString& strFolder);

// The playing time of a pedal WAV, from its header and size; 0 when it is not one.
float seconds(const QString& strWav);

// Every file of the manifest's slot is in strFolder with its size and hash, and nothing else is:
// what a restore checks before a byte goes to the pedal. False with why.
bool check(const QString& strFolder, const QList<stBackupFile>& lstFiles, QString& strWhy);

} // namespace localslot
