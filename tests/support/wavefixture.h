/*
 * Writes test WAV files through libsndfile from a per-sample generator function, and offers a sine
 * generator to feed it.
 */
#pragma once

#include <QString>

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <vector>

// A WAV (16-bit unless told) written straight through libsndfile, channel c of frame i holding
// gen(i, c).
inline bool writeWav(const QString& strPath, int iChannels, long long iFrames,
    const std::function<float(long long, int)>& gen, int iRate = 44100, int iSubtype = SF_FORMAT_PCM_16)
{
    SF_INFO info {};
    info.samplerate = iRate;
    info.channels = iChannels;
    info.format = SF_FORMAT_WAV | iSubtype;
    SNDFILE* file = sf_open(strPath.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Samples are interleaved frame by frame: channel c of frame i sits at i × iChannels + c.
    std::vector<float> frames(static_cast<size_t>(iFrames * iChannels));
    for (long long i = 0; i < iFrames; ++i) {
        for (int c = 0; c < iChannels; ++c)
            frames[static_cast<size_t>(i * iChannels + c)] = gen(i, c);
    }
    // Success needs every frame to be written; the file is closed either way.
    const bool ok = sf_writef_float(file, frames.data(), iFrames) == iFrames;
    sf_close(file);
    return ok;
}

inline float sine(long long i, double dHz, double dAmplitude, int iRate = 44100)
{
    // One period takes iRate / dHz samples. For example, 441 Hz at 44100 Hz repeats every 100
    // samples.
    return static_cast<float>(dAmplitude * std::sin(2.0 * M_PI * dHz * static_cast<double>(i) / iRate));
}
