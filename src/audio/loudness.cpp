#include "audio/loudness.h"

#include "audio/audioformats.h"
#include "audio/truepeak.h"

#include <ebur128.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace loudness {
namespace {
constexpr long long kBlockFrames = 65536;

struct StateDeleter {
    void operator()(ebur128_state* p) const { ebur128_destroy(&p); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

// A long file is measured in parts of at least this length, at most kMaxParts of them. The parts
// depend on the file alone, so the result does not depend on the number of threads.
constexpr long long kMinimumPartSeconds = 30;
constexpr long long kMaxParts = 16;

// The texts of this file, in the "loudness" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(loudness)
};

struct Audio {
    QString strPath;
    int channels = 0;
    long long frames = 0;
    long long step = 0; // the meter's gating step, 100 ms in frames, as the meter rounds it
};

// One stretch of the file, measured by meters of its own.
struct Part {
    long long first = 0; // the frames it measures: first .. end
    long long end = 0;
    State state;
    std::unique_ptr<TruePeakMeter> truePeak;
    QString strError;
};

// The part's frames, and around them what the meters need to measure them as in one pass over the
// file: the loudness meter also reads the three gating steps before the part, so that its blocks
// of four steps include the three that span the cut (the previous part's meter stops short of
// them), and the true-peak meter reads context on both sides, silence beyond the file's ends. The
// file's first and last part also measure the true peak in the silence just outside the file,
// where the waveform still rings after an abrupt start or end.
void measurePart(const Audio& audio, Part& part, std::atomic<long long>& done, const std::atomic<bool>& stop,
    const std::function<void()>& afterBlock)
{
    constexpr long long context = TruePeakMeter::kContextFrames;
    const int channels = audio.channels;
    const long long meterFrom = std::max(0LL, part.first - 3 * audio.step);
    const long long peakFrom = part.first - context - (part.first == 0 ? context : 0);
    const long long peakTo = part.end + context + (part.end == audio.frames ? context : 0);
    const std::vector<float> silence(static_cast<std::size_t>(context * channels), 0.0f);
    auto addSilence = [&](long long frames) {
        for (long long n = 0; n < frames; n += context)
            part.truePeak->add(silence.data(), std::min(context, frames - n));
    };
    if (peakFrom < 0)
        addSilence(-peakFrom);

    // measure() has looked at every sample already.
    const std::unique_ptr<AudioReader> reader
        = AudioReader::open(audio.strPath, AudioReader::E_SAMPLES_UNCHECKED);
    const long long readFrom = std::max(0LL, std::min(meterFrom, peakFrom));
    const long long readTo = std::min(audio.frames, peakTo);
    if (!reader || !reader->seek(readFrom)) {
        part.strError = Texts::tr("the audio cannot be read to its end");
        return;
    }
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * channels));
    for (long long at = readFrom; at < readTo && !stop;) {
        const long long n = reader->read(block.data(), std::min(readTo - at, kBlockFrames));
        if (n <= 0) {
            part.strError = Texts::tr("the audio ends before its announced length");
            return;
        }
        // The frames of [from, to) within this block.
        auto share
            = [&](long long from, long long to, const std::function<void(const float*, long long)>& use) {
                  const long long a = std::max(at, from);
                  const long long b = std::min(at + n, to);
                  if (b > a)
                      use(block.data() + (a - at) * channels, b - a);
              };
        bool failed = false;
        share(meterFrom, part.end, [&](const float* p, long long frames) {
            failed = ebur128_add_frames_float(part.state.get(), p, static_cast<std::size_t>(frames))
                != EBUR128_SUCCESS;
        });
        if (failed) {
            part.strError = Texts::tr("the loudness meter failed");
            return;
        }
        share(peakFrom, peakTo, [&](const float* p, long long frames) { part.truePeak->add(p, frames); });
        share(part.first, part.end, [&](const float*, long long frames) { done += frames; });
        at += n;
        if (afterBlock)
            afterBlock();
    }
    if (stop)
        return;
    if (peakTo > audio.frames)
        addSilence(peakTo - std::max(audio.frames, peakFrom));
    part.truePeak->finish();
}
} // namespace

bool measure(
    const QString& strPath, stLoudness& result, QString* pError, const NormLibProgress& progress, int threads)
{
    auto fail = [pError](const QString& strReason) {
        if (pError != nullptr)
            *pError = strReason;
        return false;
    };
    Audio audio;
    audio.strPath = strPath;
    int rate = 0;
    {
        const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
        if (!reader)
            return fail(AudioReader::whyNotOpened(strPath));
        audio.channels = reader->channels();
        rate = reader->sampleRate();
        audio.frames = reader->frames();
    }
    audio.step = std::max(1, (rate + 5) / 10);

    // Libebur128's gating loudness costs about ten times the reading of the file, so a long file
    // is measured in parts on several threads and the parts' gating blocks are combined. Every cut
    // falls on a gating step, which lets the parts' blocks be exactly those of one pass.
    const long long total = audio.frames;
    const long long count = std::clamp(total / std::max(1LL, kMinimumPartSeconds * rate), 1LL, kMaxParts);
    std::vector<Part> parts(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        Part& part = parts[static_cast<std::size_t>(i)];
        part.first = i == 0 ? 0 : total * i / count / audio.step * audio.step;
        part.end = i + 1 == count ? total : total * (i + 1) / count / audio.step * audio.step;
        part.state.reset(ebur128_init(
            static_cast<unsigned>(audio.channels), static_cast<unsigned long>(rate), EBUR128_MODE_I));
        if (!part.state)
            return fail(Texts::tr("the loudness meter cannot take %1 channels at %2 Hz")
                            .arg(audio.channels)
                            .arg(rate));
        part.truePeak = std::make_unique<TruePeakMeter>(audio.channels, rate);
    }

    std::atomic<long long> done {0};
    std::atomic<bool> stop {false};
    std::atomic<long long> next {0};
    auto work = [&](const std::function<void()>& afterBlock) {
        for (long long i = next++; i < count && !stop; i = next++)
            measurePart(audio, parts[static_cast<std::size_t>(i)], done, stop, afterBlock);
    };
    const long long available = threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (long long i = 1; i < std::min(available, count); ++i)
        workers.emplace_back([&] { work({}); });
    // This thread also reports progress between its blocks.
    work([&] {
        if (progress
            && !progress(total > 0 ? static_cast<int>(std::min<long long>(done * 100 / total, 100)) : 100))
            stop = true;
    });
    for (std::thread& worker : workers)
        worker.join();
    if (stop)
        return fail(Texts::tr("stopped"));
    for (const Part& part : parts) {
        if (!part.strError.isEmpty())
            return fail(part.strError);
    }

    std::vector<ebur128_state*> states;
    for (const Part& part : parts)
        states.push_back(part.state.get());
    double lufs = 0.0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
        return fail(Texts::tr("the loudness meter failed"));
    double peak = 0.0;
    for (const Part& part : parts) {
        for (const double channelPeak : part.truePeak->peaks())
            peak = std::max(peak, channelPeak);
    }
    result.dIntegratedLufs = lufs; // the meter gives -HUGE_VAL for silence
    result.dTruePeakDbtp = peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    result.dSeconds = static_cast<double>(total) / rate;
    return true;
}

double matchGainDb(const stLoudness& measured, double dTargetLufs, double dCeilingDbtp)
{
    if (!std::isfinite(measured.dIntegratedLufs) || !std::isfinite(measured.dTruePeakDbtp))
        return 0.0;
    const double wanted = dTargetLufs - measured.dIntegratedLufs;
    const double room = dCeilingDbtp - measured.dTruePeakDbtp;
    return std::min(wanted, room);
}

int applyGain(const QString& strIn, const QString& strOut, double dGainDb, const NormLibProgress& progress)
{
    const float gain = static_cast<float>(std::pow(10.0, dGainDb / 20.0));
    return EditAudioFile(strIn.toUtf8().constData(), strOut.toUtf8().constData(), progress,
        [gain](float* p, long long, long long n, int c) {
            for (long long i = 0; i < n * c; ++i)
                p[i] *= gain;
        });
}

} // namespace loudness
