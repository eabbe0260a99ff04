#pragma once

#include <QString>

// The pedal's audio: 16-bit PCM WAV at 44100 Hz, one or two channels, with the canonical 44-byte
// header (RIFF, "fmt " of 16 bytes, "data", no other chunk). The pedal and the transfer code read
// the data size at byte 40.
namespace pedalwav {
constexpr int kSampleRate = 44100;
constexpr int kBitsPerSample = 16;
constexpr int kHeaderSize = 44;

// True when the file already is such a WAV (of `iChannels` channels; 0 accepts 1 or 2) whose
// header sizes match the file's length, so it can be sent to the pedal unchanged.
bool isCanonicalPedalWav(const QString& strPath, int iChannels = 0);
} // namespace pedalwav
