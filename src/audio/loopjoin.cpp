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

QString tr(const char* text)
{
    return QCoreApplication::translate("loopjoin", text);
}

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
        return fail(tr("the loop is too short to have a join"));
    const long long wanted = std::max<long long>(2, std::llround(reader->sampleRate() * dMs / 1000.0));
    ends.frames = std::min(wanted, ends.total / 2);
    const auto size = static_cast<std::size_t>(ends.frames * ends.channels);
    ends.head.assign(size, 0.0f);
    ends.tail.assign(size, 0.0f);
    if (reader->read(ends.head.data(), ends.frames) != ends.frames || !reader->seek(ends.total - ends.frames)
        || reader->read(ends.tail.data(), ends.frames) != ends.frames)
        return fail(tr("the audio cannot be read to its end"));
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
        // The audio's own movement: the steps between neighbouring samples on both sides.
        double sum = 0.0;
        long long steps = 0;
        for (const std::vector<float>* side : {&ends.head, &ends.tail}) {
            for (long long i = 1; i < ends.frames; ++i) {
                const double step = ends.at(*side, i, c) - ends.at(*side, i - 1, c);
                sum += step * step;
                ++steps;
            }
        }
        const double movement
            = std::max(std::sqrt(sum / static_cast<double>(std::max<long long>(steps, 1))), kSilentMovement);
        const double jump = std::fabs(ends.at(ends.head, 0, c) - ends.at(ends.tail, ends.frames - 1, c));
        const double ratioDb = toDb(jump / movement);
        const bool audible = ratioDb > kAudibleRatioDb && toDb(jump) > kInaudibleJumpDbfs;
        if (audible && !result.bAudible) {
            result.bAudible = true;
            result.dRatioDb = ratioDb;
            result.dJumpDbfs = toDb(jump);
        } else if (audible == result.bAudible && ratioDb > result.dRatioDb) {
            result.dRatioDb = ratioDb;
            result.dJumpDbfs = toDb(jump);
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
    // Per channel: the half of the jump each side takes on, or 0 where the two ends fade instead.
    // Ramping both sides to meet half-way keeps the level through the join, but on audio that
    // swings within the ramp it can lift the peaks (by up to half the jump): the ends fade
    // instead wherever the ramps would go beyond the peak already there, so the edit never
    // makes a loop louder or clip.
    std::vector<double> halfJump(static_cast<std::size_t>(ends.channels), 0.0);
    std::vector<bool> fade(static_cast<std::size_t>(ends.channels), false);
    for (int c = 0; c < ends.channels; ++c) {
        const double half = 0.5 * (ends.at(ends.head, 0, c) - ends.at(ends.tail, length - 1, c));
        double peak = 0.0;
        for (long long d = 0; d < length; ++d)
            peak = std::max({peak, double(std::fabs(ends.at(ends.head, d, c))),
                double(std::fabs(ends.at(ends.tail, d, c)))});
        const double limit = std::min(peak, 0.999) + 1e-6;
        bool lifts = false;
        for (long long d = 0; d < length && !lifts; ++d) {
            const double w = ramp(d, length) * half;
            lifts = std::fabs(ends.at(ends.head, d, c) - w) > limit
                || std::fabs(ends.at(ends.tail, length - 1 - d, c) + w) > limit;
        }
        fade[static_cast<std::size_t>(c)] = lifts;
        halfJump[static_cast<std::size_t>(c)] = half;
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
                        x = static_cast<float>(x - ramp(fromStart, length) * halfJump[k]);
                    } else {
                        x = static_cast<float>(x + ramp(fromEnd, length) * halfJump[k]);
                    }
                }
            }
        });
}

} // namespace loopjoin
