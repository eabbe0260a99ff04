/*
 * Writes, reads and synthesizes interleaved float audio through libsndfile, and captures what a
 * callback prints to standard error. make fills an Audio from a per-frame, per-channel generator.
 * write stores it in a caller-chosen format, and read or readShorts load it back as floats or as
 * raw 16-bit values.
 */
#include "support/audiofixture.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace audiofixture {

bool write(const QString& path, const Audio& audio, int format)
{
    SF_INFO info {};
    info.samplerate = audio.rate;
    info.channels = audio.channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // With clipping on, floats beyond ±1.0 saturate rather than wrap when converted to integer
    // subformats.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Succeeds only if every frame is accepted; for example, 3 stereo frames (6 floats) must
    // return 3.
    const bool ok = sf_writef_float(f, audio.samples.data(), audio.frames()) == audio.frames();
    // A failed close fails the write even when all frames were accepted.
    return sf_close(f) == 0 && ok;
}

Audio read(const QString& path, int* format)
{
    SF_INFO info {};
    Audio audio;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return audio;
    audio.rate = info.samplerate;
    audio.channels = info.channels;
    // Sized from the header's frame count, then shrunk to the frames actually read: 100 stereo
    // frames give 200 slots, and 90 frames read keep 180.
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    audio.samples.resize(
        static_cast<std::size_t>(sf_readf_float(f, audio.samples.data(), info.frames) * info.channels));
    if (format)
        *format = info.format;
    sf_close(f);
    return audio;
}

std::vector<short> readShorts(const QString& path)
{
    SF_INFO info {};
    std::vector<short> samples;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return samples;
    samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // sf_read_short counts items, not frames, so its result is already the sample count.
    samples.resize(static_cast<std::size_t>(sf_read_short(f, samples.data(), info.frames * info.channels)));
    sf_close(f);
    return samples;
}

Audio make(int rate, int channels, long long frames, const std::function<float(long long, int)>& generator)
{
    Audio audio;
    audio.rate = rate;
    audio.channels = channels;
    // Sample of frame i, channel c sits at i * channels + c; in stereo, frame 2's second channel
    // is index 5.
    audio.samples.resize(static_cast<std::size_t>(frames * channels));
    for (long long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            audio.samples[static_cast<std::size_t>(i * channels + c)] = generator(i, c);
    return audio;
}

QByteArray captureStderr(const std::function<void()>& action)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Flushing before the swap keeps earlier buffered output out of the file; the second flush
    // pushes the action's output in before the original is restored.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Writes through descriptor 2 share this file's offset, so reading starts back at the
    // beginning.
    file.seek(0);
    return file.readAll();
}

} // namespace audiofixture
