#include "audio/loudness.h"

#include "audio/audioformats.h"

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

constexpr int kMaxThreads = 8;

QString tr(const char* text)
{
    return QCoreApplication::translate("loudness", text);
}

// One stretch of the file, measured by a meter of its own.
struct Part {
    long long first = 0;
    long long frames = 0;
    State state;
    AudioReader* reader = nullptr; // the caller's, for the first part; others open their own
    QString strError;
};

void measurePart(const QString& strPath, Part& part, std::atomic<long long>& done, std::atomic<bool>& stop,
    const std::function<void()>& afterBlock = {})
{
    std::unique_ptr<AudioReader> own;
    AudioReader* reader = part.reader;
    if (reader == nullptr) {
        // The caller's reader has looked at every sample already.
        own = AudioReader::open(strPath, AudioReader::E_SAMPLES_UNCHECKED);
        reader = own.get();
    }
    if (reader == nullptr || !reader->seek(part.first)) {
        part.strError = tr("the audio cannot be read to its end");
        return;
    }
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * reader->channels()));
    for (long long left = part.frames; left > 0 && !stop;) {
        const long long n = reader->read(block.data(), std::min(left, kBlockFrames));
        if (n <= 0) {
            part.strError = tr("the audio ends before its announced length");
            return;
        }
        if (ebur128_add_frames_float(part.state.get(), block.data(), static_cast<std::size_t>(n))
            != EBUR128_SUCCESS) {
            part.strError = tr("the loudness meter failed");
            return;
        }
        left -= n;
        done += n;
        if (afterBlock)
            afterBlock();
    }
}
} // namespace

bool measure(const QString& strPath, stLoudness& result, QString* pError, const NormLibProgress& progress)
{
    auto fail = [pError](const QString& strReason) {
        if (pError != nullptr)
            *pError = strReason;
        return false;
    };
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    if (!reader)
        return fail(AudioReader::whyNotOpened(strPath));
    const int channels = reader->channels();
    const int rate = reader->sampleRate();
    const long long total = reader->frames();

    // The meter costs many times the reading of the file, so a long file is measured in parts on
    // several threads and the parts' gating blocks are combined. A part's filters start at rest:
    // the few milliseconds that takes, and the blocks that would span two parts, move the result
    // by far less than the 0.1 LU the meter is read to.
    const long long minimumPart = 30LL * rate;
    const int threads = static_cast<int>(std::clamp<long long>(
        std::min<long long>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads), 1,
        std::max<long long>(1, total / minimumPart)));
    std::vector<Part> parts(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        Part& part = parts[static_cast<std::size_t>(i)];
        part.first = total * i / threads;
        part.frames = total * (i + 1) / threads - part.first;
        part.state.reset(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
            EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
        if (!part.state)
            return fail(tr("the loudness meter cannot take %1 channels at %2 Hz").arg(channels).arg(rate));
    }
    std::atomic<long long> done {0};
    std::atomic<bool> stop {false};
    parts[0].reader = reader.get();
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < parts.size(); ++i)
        workers.emplace_back([&, i] { measurePart(strPath, parts[i], done, stop); });
    // The first part on this thread, which also reports progress between blocks.
    measurePart(strPath, parts[0], done, stop, [&] {
        if (progress
            && !progress(total > 0 ? static_cast<int>(std::min<long long>(done * 100 / total, 100)) : 100))
            stop = true;
    });
    for (std::thread& worker : workers)
        worker.join();
    if (stop)
        return fail(tr("stopped"));
    for (const Part& part : parts) {
        if (!part.strError.isEmpty())
            return fail(part.strError);
    }

    std::vector<ebur128_state*> states;
    for (const Part& part : parts)
        states.push_back(part.state.get());
    double lufs = 0.0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
        return fail(tr("the loudness meter failed"));
    double peak = 0.0;
    for (ebur128_state* state : states) {
        for (int c = 0; c < channels; ++c) {
            double channelPeak = 0.0;
            if (ebur128_true_peak(state, static_cast<unsigned>(c), &channelPeak) != EBUR128_SUCCESS)
                return fail(tr("the loudness meter failed"));
            peak = std::max(peak, channelPeak);
        }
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
