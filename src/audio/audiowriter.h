#pragma once

#include "audio/audioformats.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

// What a writer is asked to produce.
struct AudioWriterSettings {
    const AudioFileFormat* pFormat = nullptr;
    int iSampleRate = 44100;
    int iChannels = 2;
    int iBitsPerSample = 16;
    bool bFloat = false; // 32-bit float samples where the format has them
    QList<QPair<int, QByteArray>> lstMetadata; // libsndfile string type and text
};

// Writes interleaved float frames; values at or beyond +-1.0 are clipped to full scale, integer
// formats are rounded to the nearest step without dither.
class AudioWriter {
public:
    virtual ~AudioWriter() = default;
    virtual bool write(const float* interleaved, long long frames) = 0;
    // Completes the file; false when it could not be completed.
    virtual bool finish() = 0;

    // Null when the format cannot hold these samples or the file cannot be written. A 16-bit
    // 44100 Hz WAV of one or two channels is always written with the canonical 44-byte header,
    // without metadata, because that is what the pedal reads.
    static std::unique_ptr<AudioWriter> create(const QString& strPath, const AudioWriterSettings& settings);

protected:
    AudioWriter() = default;
    AudioWriter(const AudioWriter&) = default;
    AudioWriter& operator=(const AudioWriter&) = default;
};

namespace pcm {
// The nearest `bits`-bit step, clipped, left-aligned in 32 bits.
int toLeftAlignedInt(float x, int bits);
// The same for `count` samples at once.
void toLeftAlignedInts(const float* x, std::size_t count, int bits, int* out);
} // namespace pcm
