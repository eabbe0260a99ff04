/*
 * Writes two synthetic stereo 16-bit WAV files into a temporary directory and warms the page cache
 * by reading the long one. It then times a plain libsndfile read, two first paints of a JWaveform
 * with the envelope cache cleared just before the first, an average repaint, and tempo::candidates
 * on the short file. Every time is measured in nanoseconds with QElapsedTimer and printed in
 * milliseconds next to its ratio to the read. The order matters: clearCache has to come before the
 * cold paint, and the second first paint follows it directly.
 */
#include "audio/envelope.h"
#include "audio/tempocandidates.h"
#include "ui/waveform/jwaveform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

// Figures of the waveform pane for a 10-minute stereo loop: the first paint with the envelope
// cold (computed) and cached, a repaint, and the tempo candidates of a 30 s loop. The baseline,
// measured in the same run, is reading the file once with libsndfile.
namespace {
constexpr int kRate = 44100;

bool writeLoop(const QString& strPath, double dSeconds)
{
    // Zeroed first so that libsndfile sees only the rate, the channel count and the format set
    // here.
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(strPath.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // 600 s at 44100 Hz is 26,460,000 frames. The loop fills at most 65536 interleaved frames per
    // write, and the last block is shorter.
    const auto frames = static_cast<long long>(dSeconds * kRate);
    std::vector<short> block(2 * 65536);
    for (long long at = 0; at < frames;) {
        const long long n = std::min<long long>(65536, frames - at);
        for (long long i = 0; i < n; ++i) {
            const double t = static_cast<double>(at + i) / kRate;
            // A beat every half second over a tone, so the envelope has shape.
            const double beat = std::exp(-std::fmod(t, 0.5) * 12.0);
            // |v| stays at most 0.7, so scaling by 32767 fits in a short. The right channel is the
            // inverted signal at a slightly lower scale.
            const double v
                = 0.6 * beat * std::sin(2.0 * M_PI * 110.0 * t) + 0.1 * std::sin(2.0 * M_PI * 440.0 * t);
            block[static_cast<size_t>(2 * i)] = static_cast<short>(v * 32767.0);
            block[static_cast<size_t>(2 * i + 1)] = static_cast<short>(-v * 30000.0);
        }
        sf_writef_short(file, block.data(), n);
        at += n;
    }
    sf_close(file);
    return true;
}

// The timer also covers opening the file. Blocks are 16384 frames times the channel count.
double readOnceMs(const QString& strPath)
{
    QElapsedTimer timer;
    timer.start();
    SF_INFO info {};
    SNDFILE* file = sf_open(strPath.toLocal8Bit().constData(), SFM_READ, &info);
    std::vector<float> block(static_cast<size_t>(16384 * info.channels));
    // volatile keeps the compiler from dropping the reads whose data is otherwise unused.
    volatile float sink = 0.0F;
    while (sf_readf_float(file, block.data(), 16384) > 0)
        sink = sink + block[0];
    sf_close(file);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Selecting the file until the first paint with its envelope.
double firstPaintMs(const QString& strPath)
{
    JWaveform waveform;
    waveform.resize(1100, 60);
    QImage image(waveform.size(), QImage::Format_ARGB32_Premultiplied);
    // The spy exists before setCurrentSource, so an overviewReady emitted during that call is
    // still caught. wait(1) runs the event loop in 1 ms steps until it arrives.
    QSignalSpy ready(&waveform, &JWaveform::overviewReady);
    QElapsedTimer timer;
    timer.start();
    waveform.setCurrentSource(strPath);
    while (ready.isEmpty())
        ready.wait(1);
    // Rendering into an offscreen QImage includes the paint in the timed span.
    waveform.render(&image);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double repaintMs(const QString& strPath)
{
    JWaveform waveform;
    waveform.resize(1100, 60);
    QSignalSpy ready(&waveform, &JWaveform::overviewReady);
    // Loading and the wait for the overview stay outside the timer, so only the renders are
    // measured.
    waveform.setCurrentSource(strPath);
    while (ready.isEmpty())
        ready.wait(1);
    QImage image(waveform.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kRuns = 50;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRuns; ++i) {
        // Positions 0, 100, …, 4900 out of 5000 give each render a different play position. The
        // result is the mean per render.
        waveform.setPlayPosition(i * 100, kRuns * 100);
        waveform.render(&image);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRuns;
}
} // namespace

int main(int argc, char** argv)
{
    // Offscreen is forced here, whatever the caller has set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString loop = dir.path() + QStringLiteral("/ten_minutes.wav");
    const QString shortLoop = dir.path() + QStringLiteral("/thirty_seconds.wav");
    if (!writeLoop(loop, 600.0) || !writeLoop(shortLoop, 30.0)) {
        std::fprintf(stderr, "bench_waveform: cannot write the loops\n");
        return 1;
    }
    // The first read only warms the page cache and its time is dropped, so the baseline and the
    // paints both read from memory.
    readOnceMs(loop); // both start from the page cache
    const double baseline = readOnceMs(loop);
    envelope::clearCache();
    const double cold = firstPaintMs(loop);
    const double cached = firstPaintMs(loop);
    const double repaint = repaintMs(loop);
    QElapsedTimer timer;
    timer.start();
    const stTempoResult tempo = tempo::candidates(shortLoop, 4);
    const double tempoMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("10-minute stereo 16-bit WAV, 1100-pixel pane\n");
    std::printf("baseline: read once with libsndfile      %8.1f ms\n", baseline);
    std::printf("first paint, envelope computed (cold)    %8.1f ms  (%.2fx baseline, aim < 1.2x)\n", cold,
        cold / baseline);
    std::printf("first paint, envelope cached             %8.2f ms  (%.4fx baseline, aim < 20 ms)\n", cached,
        cached / baseline);
    std::printf("repaint                                  %8.2f ms  (%.4fx baseline, aim < 5 ms)\n", repaint,
        repaint / baseline);
    std::printf(
        "tempo candidates of a 30 s loop          %8.1f ms  (%.2fx baseline, aim < 300 ms; %zu candidates)\n",
        tempoMs, tempoMs / baseline, tempo.candidates.size());
    return 0;
}
