/*
 * Finds the tempos at which a loop is a whole number of bars and ranks them against the tempo
 * aubio hears in the audio. candidates looks the file up in a path-keyed cache under a mutex, and
 * a changed size or time counts as a miss. On a miss, analyse reads and downmixes the file,
 * repeats a short loop up to 20 s and estimates its tempo; that work runs outside the lock, and
 * the result is stored afterwards. The candidate list and its ranking are rebuilt on every call.
 */
#include "audio/tempocandidates.h"

#include "audio/aubiolibrary.h"
#include "audio/audioformats.h"
#include "audio/filekey.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace tempo {

// For each bar count, bpm = bars × beats × 60 / seconds. An 8 s loop in 4/4 gives 30 BPM for 1
// bar, which is dropped, then 60 through 240 for 2 to 8 bars. So the list is in ascending order of
// bars.
std::vector<stTempoCandidate> lengthCandidates(double dSeconds, int iBeatsPerBar)
{
    std::vector<stTempoCandidate> out;
    if (dSeconds <= 0.0 || iBeatsPerBar <= 0)
        return out;
    for (int bars = 1; bars <= kMaxBars; ++bars) {
        const double bpm = bars * iBeatsPerBar * 60.0 / dSeconds;
        // A hair of tolerance so that 8.000 s at 240 BPM is not lost to rounding.
        if (bpm >= kMinBpm - 1e-9 && bpm <= kMaxBpm + 1e-9)
            out.push_back({bpm, bars, -1.0});
    }
    return out;
}

// Without an estimate, the order and the -1 distances stay. With an estimate of 120, a candidate
// at 60 scores 0 + 0.25 = 0.25 and one at 100 scores log2 1.2 ≈ 0.263, so 60 ranks first. The
// stable sort keeps fewer bars first on ties.
void rank(std::vector<stTempoCandidate>& candidates, double dEstimate)
{
    if (dEstimate <= 0.0)
        return;
    // An octave off is worse than a near miss at the heard tempo.
    constexpr double kOctavePenalty = 0.25;
    for (stTempoCandidate& c : candidates) {
        const double direct = std::fabs(std::log2(c.dBpm / dEstimate));
        const double octave = std::min(std::fabs(std::log2(c.dBpm / (2.0 * dEstimate))),
                                  std::fabs(std::log2(c.dBpm / (0.5 * dEstimate))))
            + kOctavePenalty;
        c.dDistance = std::min(direct, octave);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const stTempoCandidate& a, const stTempoCandidate& b) { return a.dDistance < b.dDistance; });
}

std::optional<double> estimate(const std::vector<float>& vMono, int iSampleRate)
{
    constexpr uint_t kWindow = 1024;
    constexpr uint_t kHop = 512;
    const aubiolibrary::stFunctions* aubio = aubiolibrary::functions();
    // At least four windows (4096 samples) are required. A trailing part shorter than a hop is
    // never fed to the tracker.
    if (iSampleRate <= 0 || vMono.size() < kWindow * 4 || !aubio)
        return std::nullopt;
    // The aubio objects are owned with aubio's own delete functions, so each return below frees
    // them.
    const std::unique_ptr<aubio_tempo_t, void (*)(aubio_tempo_t*)> tracker(
        aubio->newTempo("default", kWindow, kHop, static_cast<uint_t>(iSampleRate)), aubio->delTempo);
    const std::unique_ptr<fvec_t, void (*)(fvec_t*)> in(aubio->newVector(kHop), aubio->delVector);
    const std::unique_ptr<fvec_t, void (*)(fvec_t*)> out(aubio->newVector(1), aubio->delVector);
    if (!tracker || !in || !out)
        return std::nullopt;
    size_t beats = 0;
    for (size_t at = 0; at + kHop <= vMono.size(); at += kHop) {
        std::copy_n(vMono.begin() + static_cast<std::ptrdiff_t>(at), kHop, in->data);
        aubio->tempoDo(tracker.get(), in.get(), out.get());
        if (out->data[0] != 0.0F)
            ++beats;
    }
    // The tracker's own period estimate is steadier than the spacing of the few beats it marks.
    const double bpm = static_cast<double>(aubio->tempoBpm(tracker.get()));
    const double confidence = static_cast<double>(aubio->tempoConfidence(tracker.get()));
    // The estimate is rejected with fewer than four marked beats or with confidence of 0.1 or
    // below.
    if (beats < 4 || bpm <= 0.0 || confidence <= 0.1)
        return std::nullopt;
    return bpm;
}

namespace {

struct Cached {
    stFileKey key;
    std::optional<double> estimate;
    double dSeconds = 0.0;
};

QMutex gMutex; // guards gCache
std::map<QString, Cached> gCache;

// Seconds of material the tracker needs to settle; a shorter loop is heard round and round, as
// the pedal plays it.
constexpr double kMinListenSeconds = 20.0;

// Returns false only when the file cannot be opened or holds no frames. A true return may still
// carry no estimate.
bool analyse(const QString& strPath, Cached& result, QString& strError)
{
    // Through the one reader, which refuses what is not audio as every other path does (a
    // truncated WAV, a sample that is not a number, a FIFO).
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    if (!reader) {
        strError = QStringLiteral("cannot open '%1': %2").arg(strPath, AudioReader::whyNotOpened(strPath));
        return false;
    }
    const int channels = reader->channels();
    if (reader->frames() <= 0) {
        strError = QStringLiteral("'%1' holds no audio").arg(strPath);
        return false;
    }
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(reader->frames()));
    // Reads 16384 frames at a time and averages the channels into one mono sample per frame.
    std::vector<float> block(static_cast<size_t>(16384 * channels));
    for (long long n; (n = reader->read(block.data(), 16384)) > 0;) {
        for (long long i = 0; i < n; ++i) {
            float sum = 0.0F;
            for (int c = 0; c < channels; ++c)
                sum += block[static_cast<size_t>(i * channels + c)];
            mono.push_back(sum / static_cast<float>(channels));
        }
    }
    result.dSeconds = static_cast<double>(reader->frames()) / reader->sampleRate();
    const size_t length = mono.size();
    // For example, a 6 s loop gives ceil(20 / 6) = 4 passes, which is 24 s. Reserving first keeps
    // insert from reallocating while it copies from the vector's own start.
    if (length > 0 && result.dSeconds < kMinListenSeconds) {
        const auto passes = static_cast<size_t>(std::ceil(kMinListenSeconds / result.dSeconds));
        mono.reserve(length * passes);
        for (size_t p = 1; p < passes; ++p)
            mono.insert(mono.end(), mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(length));
    }
    result.estimate = estimate(mono, reader->sampleRate());
    return true;
}

} // namespace

stTempoResult candidates(const QString& strPath, int iBeatsPerBar)
{
    stTempoResult result;
    result.iBeatsPerBar = iBeatsPerBar;
    const stFileKey key = stFileKey::of(strPath);
    Cached analysed;
    bool found = false;
    {
        QMutexLocker lock(&gMutex);
        const auto it = gCache.find(key.strPath);
        // The same path with a different key means the file changed, so it is analysed again and
        // the entry is replaced.
        if (it != gCache.end() && it->second.key == key) {
            analysed = it->second;
            found = true;
        }
    }
    if (!found) {
        // Failures are not cached, so a file that cannot be read is tried again on the next call.
        if (!analyse(strPath, analysed, result.strError))
            return result;
        analysed.key = key;
        QMutexLocker lock(&gMutex);
        gCache[key.strPath] = analysed;
    }
    result.dSeconds = analysed.dSeconds;
    result.estimate = analysed.estimate;
    // Beats per bar is not part of the cache, so the candidates are derived afresh from the cached
    // length and estimate.
    result.candidates = lengthCandidates(analysed.dSeconds, iBeatsPerBar);
    if (analysed.estimate)
        rank(result.candidates, *analysed.estimate);
    return result;
}

QString label(const stTempoCandidate& candidate)
{
    // The BPM is shown with one decimal, and one bar takes the singular.
    return QStringLiteral("%1 — %2 %3")
        .arg(candidate.dBpm, 0, 'f', 1)
        .arg(candidate.iBars)
        .arg(candidate.iBars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"));
}

} // namespace tempo
