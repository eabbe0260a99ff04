#include "audio/loopjoin.h"

#include "audio/audioformats.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace loopjoin {
namespace {
constexpr double kWindowMs = 10.0; // the audio looked at on each side of the join
constexpr double kRampMs = 5.0; // the length of the smoothing on each side
// Below this the movement around the join counts as silence (-100 dBFS).
constexpr double kSilentMovement = 1e-5;

// The texts of this file, in the "loopjoin" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(loopjoin)
};

// The first and last `frames` frames of a file, interleaved.
struct Ends {
    int channels = 0;
    long long total = 0;
    long long frames = 0;
    std::vector<float> head;
    std::vector<float> tail;
    float at(const std::vector<float>& v, long long i, int c) const
    {
        return v[static_cast<std::size_t>(i * channels + c)];
    }
};

bool readEnds(const QString& strPath, double dMs, Ends& ends, QString* pError)
{
    auto fail = [pError](const QString& strReason) {
        if (pError != nullptr)
            *pError = strReason;
        return false;
    };
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    if (!reader)
        return fail(AudioReader::whyNotOpened(strPath));
    ends.channels = reader->channels();
    ends.total = reader->frames();
    if (ends.total < 4)
        return fail(Texts::tr("the loop is too short to have a join"));
    const long long wanted = std::max<long long>(2, std::llround(reader->sampleRate() * dMs / 1000.0));
    ends.frames = std::min(wanted, ends.total / 2);
    const auto size = static_cast<std::size_t>(ends.frames * ends.channels);
    ends.head.assign(size, 0.0f);
    ends.tail.assign(size, 0.0f);
    if (reader->read(ends.head.data(), ends.frames) != ends.frames || !reader->seek(ends.total - ends.frames)
        || reader->read(ends.tail.data(), ends.frames) != ends.frames)
        return fail(Texts::tr("the audio cannot be read to its end"));
    return true;
}

double toDb(double value)
{
    return value > 0.0 ? 20.0 * std::log10(value) : -std::numeric_limits<double>::infinity();
}

// 1 at the join, falling to 0 at `length` frames from it.
double ramp(long long distance, long long length)
{
    return 0.5
        * (1.0 + std::cos(std::numbers::pi * static_cast<double>(distance) / static_cast<double>(length)));
}
// How well the audio foretells itself: a linear predictor fitted to the samples on both sides of
// the join, its error at the join against its error everywhere else. Audio that flows on through
// the join (a tone cut at whole cycles, noise, a smoothed join) is as predictable there as
// around it; a cut (a jump, a waveform broken off, a start out of silence after a plain
// conversion) is not, however small the step between the two samples that meet.
struct stPrediction {
    double dAtJoin = 0.0; // the larger error of the first two samples after the join
    double dElsewhere = 0.0; // the root mean square of the error over the rest
};

constexpr std::size_t kOrder = 16;
// A cut shows in the first predictions after it; one sample of noise stands out by chance the
// more samples are looked at.
constexpr std::size_t kJoinSamples = 2;

stPrediction predictionAcross(const std::vector<double>& x, std::size_t join)
{
    stPrediction result;
    const std::size_t n = x.size();
    const std::size_t order = std::min(kOrder, join / 4);
    if (order == 0 || n <= join + order)
        return result;
    // Autocorrelation of the Hann-windowed samples, then Levinson-Durbin; a whisper of white noise
    // on the diagonal keeps a pure tone's system solvable.
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (double(i) + 0.5) / double(n)));
    std::vector<double> r(order + 1, 0.0);
    for (std::size_t lag = 0; lag <= order; ++lag) {
        for (std::size_t i = lag; i < n; ++i)
            r[lag] += w[i] * w[i - lag];
    }
    r[0] = r[0] * (1.0 + 1e-9) + 1e-20;
    std::vector<double> a(order + 1, 0.0);
    std::vector<double> previous(order + 1, 0.0);
    a[0] = 1.0;
    double error = r[0];
    for (std::size_t m = 1; m <= order; ++m) {
        double acc = r[m];
        for (std::size_t k = 1; k < m; ++k)
            acc += a[k] * r[m - k];
        const double reflection = -acc / error;
        previous = a;
        for (std::size_t k = 1; k < m; ++k)
            a[k] = previous[k] + reflection * previous[m - k];
        a[m] = reflection;
        error *= 1.0 - reflection * reflection;
        if (error <= 0.0)
            break;
    }
    // The prediction error of every sample from the `order` before it.
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = order; i < n; ++i) {
        double e = x[i];
        for (std::size_t k = 1; k <= order; ++k)
            e += a[k] * x[i - k];
        if (i >= join && i < join + kJoinSamples) {
            result.dAtJoin = std::max(result.dAtJoin, std::fabs(e));
        } else if (i >= join + kJoinSamples && i < join + order) {
            // Predictions that reach back over the join: neither the join nor elsewhere.
            continue;
        } else {
            sum += e * e;
            ++count;
        }
    }
    result.dElsewhere = std::sqrt(sum / double(std::max<std::size_t>(count, 1)));
    return result;
}
// The slope at one end of the loop, from a straight line through its last (or first) samples:
// one step between two samples of noise says nothing of where the audio is heading.
double slope(const Ends& ends, const std::vector<float>& side, int c, bool bAtEnd)
{
    const long long m = std::max<long long>(2, ends.frames / 10);
    const long long from = bAtEnd ? ends.frames - m : 0;
    double meanX = 0.0;
    double meanY = 0.0;
    for (long long i = 0; i < m; ++i) {
        meanX += double(i);
        meanY += ends.at(side, from + i, c);
    }
    meanX /= double(m);
    meanY /= double(m);
    double num = 0.0;
    double den = 0.0;
    for (long long i = 0; i < m; ++i) {
        num += (double(i) - meanX) * (ends.at(side, from + i, c) - meanY);
        den += (double(i) - meanX) * (double(i) - meanX);
    }
    return den > 0.0 ? num / den : 0.0;
}

// What one channel's ends take on at `distance` frames from the join (0: the sample next to it).
struct stOffset {
    double dHalfStep = 0.0;
    double dHalfSlope = 0.0;
    long long iLength = 1;
    // Hermite's cubics: value 1 and slope 0 at the join, or value 0 and slope 1; both with value
    // and slope 0 at the ramp's end.
    double value(long long distance) const
    {
        const double t = double(distance) / double(iLength);
        return 2.0 * t * t * t - 3.0 * t * t + 1.0;
    }
    double rise(long long distance) const
    {
        const double t = double(distance) / double(iLength);
        return (t * t * t - 2.0 * t * t + t) * double(iLength);
    }
    double head(long long distance) const
    {
        return -dHalfStep * value(distance) - dHalfSlope * rise(distance);
    }
    double tail(long long distance) const
    {
        return dHalfStep * value(distance) - dHalfSlope * rise(distance);
    }
};
} // namespace

bool measure(const QString& strPath, stJoin& result, QString* pError)
{
    Ends ends;
    if (!readEnds(strPath, kWindowMs, ends, pError))
        return false;
    result = stJoin();
    result.dJumpDbfs = -std::numeric_limits<double>::infinity();
    result.dRatioDb = -std::numeric_limits<double>::infinity();
    for (int c = 0; c < ends.channels; ++c) {
        // The loop as the pedal plays it across the join: its last milliseconds, then its first.
        std::vector<double> across;
        across.reserve(static_cast<std::size_t>(2 * ends.frames));
        for (const std::vector<float>* side : {&ends.tail, &ends.head}) {
            for (long long i = 0; i < ends.frames; ++i)
                across.push_back(ends.at(*side, i, c));
        }
        const stPrediction surprise = predictionAcross(across, static_cast<std::size_t>(ends.frames));
        const double ratioDb = toDb(surprise.dAtJoin / std::max(surprise.dElsewhere, kSilentMovement));
        const bool audible = ratioDb > kAudibleRatioDb && toDb(surprise.dAtJoin) > kInaudibleJumpDbfs;
        if (audible && !result.bAudible) {
            result.bAudible = true;
            result.dRatioDb = ratioDb;
            result.dJumpDbfs = toDb(surprise.dAtJoin);
        } else if (audible == result.bAudible && ratioDb > result.dRatioDb) {
            result.dRatioDb = ratioDb;
            result.dJumpDbfs = toDb(surprise.dAtJoin);
        }
    }
    return true;
}

int smooth(const QString& strIn, const QString& strOut, const NormLibProgress& progress)
{
    Ends ends;
    QString error;
    if (!readEnds(strIn, kRampMs, ends, &error))
        return QFileInfo::exists(strIn) ? NormLibResult::NoReader : NormLibResult::InputMissing;
    const long long length = ends.frames;
    const long long total = ends.total;
    // Per channel: what each side takes on, or nothing where the two ends fade instead. Both
    // sides move towards each other so that the loop flows on through the join: half of the step
    // the audio does not take there and half of the change of slope, each fading out over the
    // ramp with a cubic whose value and slope both reach zero. Meeting half-way keeps the level
    // through the join, but on audio that swings within the ramp it can lift the peaks: the ends
    // fade instead wherever the offsets would go beyond the peak already there, so the edit never
    // makes a loop louder or clip.
    std::vector<stOffset> offsets(static_cast<std::size_t>(ends.channels));
    std::vector<bool> fade(static_cast<std::size_t>(ends.channels), false);
    for (int c = 0; c < ends.channels; ++c) {
        stOffset& offset = offsets[static_cast<std::size_t>(c)];
        const double headSlope = slope(ends, ends.head, c, false);
        const double tailSlope = slope(ends, ends.tail, c, true);
        const double step = ends.at(ends.head, 0, c) - ends.at(ends.tail, length - 1, c);
        offset.dHalfStep = 0.5 * (step - 0.5 * (headSlope + tailSlope));
        offset.dHalfSlope = 0.5 * (headSlope - tailSlope);
        offset.iLength = length;
        double peak = 0.0;
        for (long long d = 0; d < length; ++d)
            peak = std::max({peak, double(std::fabs(ends.at(ends.head, d, c))),
                double(std::fabs(ends.at(ends.tail, d, c)))});
        const double limit = std::min(peak, 0.999) + 1e-6;
        bool lifts = false;
        for (long long d = 0; d < length && !lifts; ++d) {
            lifts = std::fabs(ends.at(ends.head, d, c) + offset.head(d)) > limit
                || std::fabs(ends.at(ends.tail, length - 1 - d, c) + offset.tail(d)) > limit;
        }
        fade[static_cast<std::size_t>(c)] = lifts;
    }
    return EditAudioFile(strIn.toUtf8().constData(), strOut.toUtf8().constData(), progress,
        [&](float* p, long long first, long long n, int channels) {
            for (long long i = 0; i < n; ++i) {
                const long long frame = first + i;
                const long long fromStart = frame;
                const long long fromEnd = total - 1 - frame;
                const bool bHead = fromStart < length;
                const bool bTail = fromEnd < length;
                if (!bHead && !bTail)
                    continue;
                for (int c = 0; c < channels; ++c) {
                    float& x = p[i * channels + c];
                    const auto k = static_cast<std::size_t>(c);
                    if (fade[k]) {
                        // Raised-cosine fades through zero at the join.
                        const double g = 1.0 - ramp(bHead ? fromStart : fromEnd, length);
                        x = static_cast<float>(x * g);
                    } else if (bHead) {
                        x = static_cast<float>(x + offsets[k].head(fromStart));
                    } else {
                        x = static_cast<float>(x + offsets[k].tail(fromEnd));
                    }
                }
            }
        });
}

} // namespace loopjoin
