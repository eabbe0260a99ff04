#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// Fills slots 1..n of a memory folder with valid slot folders: "PatchNN/patch.xml",
// "PatchNN/PhraseA/phrase.xml" and "PatchNN/PhraseA/phrase.wav" (16-bit, 44100 Hz, canonical
// 44-byte header). Returns the number of slots written.
int seedSlots(
    const QString& strMemoryFolder, int iCount, const QString& strDeviceName, int iChannels, double fSeconds);

// A canonical 44-byte-header WAV of 16-bit samples at 44100 Hz.
QByteArray pedalWav(int iChannels, qint64 iFrames, int iSeed);

} // namespace sim
