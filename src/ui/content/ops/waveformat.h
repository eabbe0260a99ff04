#pragma once

#include <QString>

// The pedal's audio format (16-bit 44100 Hz WAV; one channel for the "Tarvo Kiro", two for the
// other models) and the conversion into it before a loop is written to a pedal.
namespace waveformat {
// Produces the pedal-format file of `strSource` in the temporary folder's "Convert" folder and
// sets `strOutput` to it; 0 on success, else a code of the audio file operations (1 missing,
// 2 unreadable, 3 not writable, 4 format). A source that already is a canonical pedal WAV of
// the wanted channels gives 0 with an empty output: it is sent unchanged.
int convertToWaveFormat(const QString& strSource, QString& strOutput, bool bMono);
// True exactly for the model whose audio is mono.
bool isMonoModel(const QString& strDeviceName);
} // namespace waveformat
