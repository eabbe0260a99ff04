#include "audio/envelope.h"

#include "audio/filekey.h"

#include <QMutex>
#include <QMutexLocker>

#include <sndfile.h>

#include <algorithm>
#include <list>
#include <utility>

void stEnvelope::column(int iChannel, int iColumn, int iColumns, float& fMin, float& fMax) const
{
    fMin = 0.0F;
    fMax = 0.0F;
    if (isEmpty() || iColumns <= 0 || iChannel < 0 || iChannel >= iChannels)
        return;
    const long long first = static_cast<long long>(iColumn) * iBuckets / iColumns;
    long long last = static_cast<long long>(iColumn + 1) * iBuckets / iColumns;
    last = std::max(last, first + 1); // a pane wider than the overview repeats buckets
    const size_t base = static_cast<size_t>(iChannel) * static_cast<size_t>(iBuckets);
    fMin = vMin[base + static_cast<size_t>(first)];
    fMax = vMax[base + static_cast<size_t>(first)];
    for (long long b = first + 1; b < last && b < iBuckets; ++b) {
        fMin = std::min(fMin, vMin[base + static_cast<size_t>(b)]);
        fMax = std::max(fMax, vMax[base + static_cast<size_t>(b)]);
    }
}

namespace envelope {

stEnvelope compute(const QString& strPath, int iBuckets)
{
    stEnvelope env;
    SF_INFO info {};
    SNDFILE* file = sf_open(strPath.toLocal8Bit().constData(), SFM_READ, &info);
    if (file == nullptr)
        return env;
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> guard(file, &sf_close);
    if (info.channels <= 0 || info.frames <= 0 || iBuckets <= 0)
        return env;

    const int channels = info.channels;
    const long long frames = info.frames;
    const int buckets = static_cast<int>(std::min<long long>(iBuckets, frames));
    std::vector<float> mins(static_cast<size_t>(channels) * static_cast<size_t>(buckets), 1.0F);
    std::vector<float> maxs(mins.size(), -1.0F);

    constexpr long long kBlock = 16384;
    std::vector<float> block(static_cast<size_t>(kBlock * channels));
    long long frame = 0;
    int bucket = 0;
    // The first frame of the next bucket: buckets split the file as evenly as whole frames allow.
    long long nextEdge = frames / buckets;
    while (frame < frames) {
        const sf_count_t got = sf_readf_float(file, block.data(), kBlock);
        if (got <= 0)
            break;
        // Runs of frames within one bucket, so the inner loop is a plain min/max.
        for (sf_count_t i = 0; i < got;) {
            while (frame >= nextEdge && bucket < buckets - 1) {
                ++bucket;
                nextEdge = (static_cast<long long>(bucket) + 1) * frames / buckets;
            }
            const sf_count_t run = std::min<sf_count_t>(got - i, std::max<long long>(nextEdge - frame, 1));
            for (int c = 0; c < channels; ++c) {
                const size_t at
                    = static_cast<size_t>(c) * static_cast<size_t>(buckets) + static_cast<size_t>(bucket);
                float lo = mins[at];
                float hi = maxs[at];
                const float* sample
                    = block.data() + static_cast<size_t>(i) * static_cast<size_t>(channels) + c;
                for (sf_count_t k = 0; k < run; ++k, sample += channels) {
                    lo = std::min(lo, *sample);
                    hi = std::max(hi, *sample);
                }
                mins[at] = lo;
                maxs[at] = hi;
            }
            i += run;
            frame += run;
        }
    }
    if (frame == 0)
        return env;
    // Buckets the read never reached (a truncated file) stay silent instead of inverted.
    for (size_t i = 0; i < mins.size(); ++i) {
        if (mins[i] > maxs[i]) {
            mins[i] = 0.0F;
            maxs[i] = 0.0F;
        }
    }
    env.iChannels = channels;
    env.iSampleRate = info.samplerate;
    env.iFrames = frames;
    env.iBuckets = buckets;
    env.vMin = std::move(mins);
    env.vMax = std::move(maxs);
    return env;
}

namespace {

// Most recently used first; a few dozen overviews of 4096 buckets are well under a few MiB.
constexpr size_t kCacheEntries = 64;

struct Cache {
    QMutex mutex; // guards entries
    std::list<std::pair<stFileKey, std::shared_ptr<const stEnvelope>>> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::shared_ptr<const stEnvelope> find(const stFileKey& key)
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
        if (it->first == key) {
            c.entries.splice(c.entries.begin(), c.entries, it);
            return c.entries.front().second;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<const stEnvelope> lookup(const QString& strPath)
{
    return find(stFileKey::of(strPath));
}

std::shared_ptr<const stEnvelope> cached(const QString& strPath)
{
    const stFileKey key = stFileKey::of(strPath);
    if (auto hit = find(key))
        return hit;
    auto computed = std::make_shared<const stEnvelope>(compute(strPath));
    // A file that could not be read is not remembered: it may be complete on the next look.
    if (computed->isEmpty())
        return computed;
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.emplace_front(key, computed);
    if (c.entries.size() > kCacheEntries)
        c.entries.pop_back();
    return computed;
}

void clearCache()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.clear();
}

} // namespace envelope
