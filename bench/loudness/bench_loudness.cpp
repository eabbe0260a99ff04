// The loudness and true peak of a 10-minute stereo loop, and the join of the same loop; baseline:
// reading the file once with libsndfile, in the same run. Medians of five runs each. For
// reference, on one thread over audio already in memory: libebur128's gating loudness (what
// measuring costs at least), the true peak alone, and libebur128 with its own true peak (how
// loudness was measured before).
#include "audio/audioformats.h"
#include "audio/loopjoin.h"
#include "audio/loudness.h"
#include "audio/normlib.h"
#include "audio/truepeak.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {
constexpr int kRate = 44100;
// 10 × 60 × 44,100 = 26,460,000 frames per channel.
constexpr long long kFrames = 10LL * 60 * kRate;

// Writes the test loop as 16-bit stereo WAV in blocks of 65,536 frames. 403 full blocks come to
// 26,411,008 frames, so the last block holds the remaining 48,992.
bool makeLoop(const QString& path)
{
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> block(2 * 65536);
    unsigned seed = 1;
    for (long long done = 0; done < kFrames;) {
        const long long n = std::min<long long>(65536, kFrames - done);
        for (long long i = 0; i < n; ++i) {
            const double t = double(done + i) / kRate;
            // Linear congruential step. seed >> 8 keeps the top 24 bits, and dividing by 2^24 then
            // subtracting 0.5 gives noise in [-0.5, 0.5).
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(seed >> 8) / float(1u << 24) - 0.5f;
            const float tone = float(0.3 * std::sin(2.0 * std::numbers::pi * 110.0 * t));
            // Noise is added on the left and subtracted on the right, so the channels differ.
            // Peaks stay within 0.3 + 0.05 = 0.35, well below full scale, so nothing clips at 16
            // bits.
            block[static_cast<std::size_t>(2 * i)] = tone + 0.1f * noise;
            block[static_cast<std::size_t>(2 * i + 1)] = tone - 0.1f * noise;
        }
        // A short write closes the file and reports failure.
        if (sf_writef_float(file, block.data(), n) != n) {
            sf_close(file);
            return false;
        }
        done += n;
    }
    return sf_close(file) == 0;
}

// Reads the whole file in 65,536-frame blocks until sf_readf_float returns 0. It adds two samples
// of each block to the returned sum, which main stores in a volatile so the results of the reads
// are used.
double readOnce(const QString& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    std::vector<float> block(static_cast<std::size_t>(65536 * info.channels));
    double sum = 0.0;
    while (sf_count_t n = sf_readf_float(file, block.data(), 65536))
        sum += block[0] + block[static_cast<std::size_t>(n - 1)];
    sf_close(file);
    return sum;
}

std::vector<float> readAll(const QString& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    // Allocates frames × channels interleaved floats and reads them in a single call.
    std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
    if (file != nullptr) {
        sf_readf_float(file, all.data(), info.frames);
        sf_close(file);
    }
    return all;
}

// libebur128 in `mode` over the interleaved stereo audio, on this thread.
void meterOnly(const std::vector<float>& audio, int mode)
{
    ebur128_state* state = ebur128_init(2, kRate, mode);
    const std::size_t frames = audio.size() / 2;
    for (std::size_t done = 0; done < frames; done += 65536)
        ebur128_add_frames_float(state, audio.data() + 2 * done, std::min<std::size_t>(65536, frames - done));
    double lufs = 0.0;
    ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
}

// Brackets the audio with kContextFrames of silence before and after, then calls finish. It times
// the true-peak meter alone.
void truePeakOnly(const std::vector<float>& audio)
{
    TruePeakMeter meter(2, kRate);
    const std::vector<float> silence(2 * TruePeakMeter::kContextFrames, 0.0f);
    meter.add(silence.data(), TruePeakMeter::kContextFrames);
    const std::size_t frames = audio.size() / 2;
    for (std::size_t done = 0; done < frames; done += 65536)
        meter.add(
            audio.data() + 2 * done, static_cast<long long>(std::min<std::size_t>(65536, frames - done)));
    meter.add(silence.data(), TruePeakMeter::kContextFrames);
    meter.finish();
}

// Defaults to 5 runs with the median at index 2; with 3 runs the median is at index 1.
double medianMs(const std::function<void()>& action, int runs = 5)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main()
{
    NormLibSetDiagnostics(false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.wav"));
    if (!makeLoop(path)) {
        std::printf("cannot write the loop\n");
        return 1;
    }
    // Adding each read into the volatile sink forces every readOnce result to be stored.
    volatile double sink = readOnce(path); // the file in the page cache for both
    const double read = medianMs([&] { sink = sink + readOnce(path); });
    loudness::stLoudness measured;
    const double loud = medianMs([&] { loudness::measure(path, measured); });
    // The same measurement with a last argument of 1, which the report lists as one thread.
    const double loudOne = medianMs([&] { loudness::measure(path, measured, nullptr, {}, 1); });
    loopjoin::stJoin join;
    const double seam = medianMs([&] { loopjoin::measure(path, join); });
    std::printf("10-minute stereo loop, 16-bit 44.1 kHz WAV (%.2f LUFS, %.2f dBTP)\n",
        measured.dIntegratedLufs, measured.dTruePeakDbtp);
    std::printf("  baseline: reading it with libsndfile        %8.1f ms\n", read);
    std::printf(
        "  loudness and true peak                      %8.1f ms = %5.2f x baseline (aim <= 8 x: %s)\n", loud,
        loud / read, loud <= 8.0 * read ? "met" : "missed");
    std::printf("  the same on one thread                      %8.1f ms = %5.2f x baseline\n", loudOne,
        loudOne / read);
    std::printf("  the loop join                               %8.2f ms\n", seam);
    // Decodes the audio once into memory, so the three reference timings below leave out file
    // reading.
    const std::vector<float> audio = readAll(path);
    std::printf("  one thread, audio in memory:\n");
    const double gating = medianMs([&] { meterOnly(audio, EBUR128_MODE_I); }, 3);
    std::printf(
        "    libebur128's gating loudness            %8.1f ms = %5.2f x baseline\n", gating, gating / read);
    const double peak = medianMs([&] { truePeakOnly(audio); }, 3);
    std::printf(
        "    the true peak                           %8.1f ms = %5.2f x baseline\n", peak, peak / read);
    // Both libebur128 modes at once: gating loudness plus its own true peak.
    const double before = medianMs([&] { meterOnly(audio, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK); }, 3);
    std::printf(
        "    libebur128 with its own true peak       %8.1f ms = %5.2f x baseline\n", before, before / read);
    return 0;
}
