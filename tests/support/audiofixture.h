#pragma once

#include <QString>

#include <sndfile.h>

#include <functional>
#include <vector>

// Audio files made and read by the tests directly through libsndfile, independent of the code
// under test.
namespace audiofixture {

struct Audio {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved
    long long frames() const { return static_cast<long long>(samples.size()) / channels; }
};

// `format` is a full libsndfile format (major | subformat).
bool write(const QString& path, const Audio& audio, int format);
// Samples as floats (16-bit values read as value / 32768).
Audio read(const QString& path, int* format = nullptr);
// 16-bit samples as they are stored.
std::vector<short> readShorts(const QString& path);

// `frames` frames, channel c holding generator(frame, c).
Audio make(int rate, int channels, long long frames, const std::function<float(long long, int)>& generator);

// Everything written to standard error while `action` runs.
QByteArray captureStderr(const std::function<void()>& action);

} // namespace audiofixture
