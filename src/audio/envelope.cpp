/*
 * Builds and keeps per-file waveform overviews. compute opens a file with libsndfile and lets scan
 * take each channel's minimum and maximum over evenly split buckets, in 16-bit integers for 8- and
 * 16-bit PCM files and in floats otherwise, then stores ±1 floats in an stEnvelope. cached and
 * lookup share one process-wide list of up to 64 overviews, keyed by path, size and modification
 * time and kept most recently used first under one mutex. cached computes outside the lock and
 * then inserts, lookup only searches, and clearCache empties the list.
 */
#include "audio/envelope.h"

#include "audio/filekey.h"

#include <QMutex>
#include <QMutexLocker>

#include <sndfile.h>

#include <algorithm>
#include <limits>
#include <list>
#include <utility>

void stEnvelope::column(int iChannel, int iColumn, int iColumns, float& fMin, float& fMax) const
{
    fMin = 0.0F;
    fMax = 0.0F;
    if (isEmpty() || iColumns <= 0 || iChannel < 0 || iChannel >= iChannels)
        return;
    // Columns map to buckets in proportion, as the range [first, last): with 4096 buckets and 1000
    // columns, column 0 covers buckets 0 to 3 and column 999 covers buckets 4091 to 4095.
    const long long first = static_cast<long long>(iColumn) * iBuckets / iColumns;
    long long last = static_cast<long long>(iColumn + 1) * iBuckets / iColumns;
    last = std::max(last, first + 1); // a pane wider than the overview repeats buckets
    const size_t base = static_cast<size_t>(iChannel) * static_cast<size_t>(iBuckets);
    // Seeding from the first bucket makes a one-bucket column exact: 8192 columns over 4096
    // buckets give column 0 the range [0, 0), which is widened to bucket 0 alone.
    fMin = vMin[base + static_cast<size_t>(first)];
    fMax = vMax[base + static_cast<size_t>(first)];
    for (long long b = first + 1; b < last && b < iBuckets; ++b) {
        fMin = std::min(fMin, vMin[base + static_cast<size_t>(b)]);
        fMax = std::max(fMax, vMax[base + static_cast<size_t>(b)]);
    }
}

namespace envelope {
namespace {

// The overloads pick the libsndfile reader that matches the sample type scan is built for; counts
// are in frames, and each frame fills one sample per channel of the interleaved block.
sf_count_t readFrames(SNDFILE* pFile, float* pBlock, sf_count_t iFrames)
{
    return sf_readf_float(pFile, pBlock, iFrames);
}

sf_count_t readFrames(SNDFILE* pFile, short* pBlock, sf_count_t iFrames)
{
    return sf_readf_short(pFile, pBlock, iFrames);
}

// Minimum and maximum per bucket and channel in the file's own sample type: 16-bit files are
// read as they are stored, which costs less than the read as floats that they are compared with.
template <typename Sample>
long long scan(SNDFILE* pFile, int iChannels, long long iFrames, int iBuckets, std::vector<Sample>& vMins,
    std::vector<Sample>& vMaxs)
{
    constexpr long long kBlock = 16384;
    std::vector<Sample> block(static_cast<size_t>(kBlock * iChannels));
    std::vector<Sample> lo(static_cast<size_t>(iChannels));
    std::vector<Sample> hi(static_cast<size_t>(iChannels));
    long long frame = 0;
    int bucket = 0;
    // The first frame of the next bucket: buckets split the file as evenly as whole frames allow.
    long long nextEdge = iFrames / iBuckets;
    while (frame < iFrames) {
        const sf_count_t got = readFrames(pFile, block.data(), kBlock);
        if (got <= 0)
            break;
        // Runs of frames within one bucket, so the inner loop is a plain min/max.
        for (sf_count_t i = 0; i < got;) {
            // Bucket b ends before frame (b + 1) * iFrames / iBuckets: with 10 frames and 4
            // buckets the edges are 2, 5, 7 and 10, so the buckets hold 2, 3, 2 and 3 frames.
            // Several edges can be passed at once, and the bucket stops at the last one.
            while (frame >= nextEdge && bucket < iBuckets - 1) {
                ++bucket;
                nextEdge = (static_cast<long long>(bucket) + 1) * iFrames / iBuckets;
            }
            // A run ends at the block's end or at the next edge, whichever comes first; the floor
            // of one frame keeps the loop moving once the last bucket's edge has been passed.
            const sf_count_t run = std::min<sf_count_t>(got - i, std::max<long long>(nextEdge - frame, 1));
            const Sample* sample = block.data() + static_cast<size_t>(i) * static_cast<size_t>(iChannels);
            const Sample* const end = sample + static_cast<size_t>(run) * static_cast<size_t>(iChannels);
            if (iChannels == 2) {
                Sample lo0 = sample[0], hi0 = sample[0], lo1 = sample[1], hi1 = sample[1];
                for (; sample < end; sample += 2) {
                    lo0 = std::min(lo0, sample[0]);
                    hi0 = std::max(hi0, sample[0]);
                    lo1 = std::min(lo1, sample[1]);
                    hi1 = std::max(hi1, sample[1]);
                }
                lo[0] = lo0;
                hi[0] = hi0;
                lo[1] = lo1;
                hi[1] = hi1;
            } else {
                std::copy(sample, sample + iChannels, lo.begin());
                std::copy(sample, sample + iChannels, hi.begin());
                for (; sample < end; sample += iChannels) {
                    for (int c = 0; c < iChannels; ++c) {
                        lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], sample[c]);
                        hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], sample[c]);
                    }
                }
            }
            // A bucket can straddle two blocks, so each run's extremes are merged into what the
            // bucket already holds instead of replacing it.
            for (int c = 0; c < iChannels; ++c) {
                const size_t at
                    = static_cast<size_t>(c) * static_cast<size_t>(iBuckets) + static_cast<size_t>(bucket);
                vMins[at] = std::min(vMins[at], lo[static_cast<size_t>(c)]);
                vMaxs[at] = std::max(vMaxs[at], hi[static_cast<size_t>(c)]);
            }
            i += run;
            frame += run;
        }
    }
    return frame;
}

bool storedAs16Bits(const SF_INFO& info)
{
    const int sub = info.format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
}

} // namespace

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
    // There are never more buckets than frames, so each bucket gets at least one frame: a
    // 100-frame file asked for 4096 buckets gets 100.
    const int buckets = static_cast<int>(std::min<long long>(iBuckets, frames));
    const size_t size = static_cast<size_t>(channels) * static_cast<size_t>(buckets);
    std::vector<float> mins(size);
    std::vector<float> maxs(size);
    long long read = 0;
    if (storedAs16Bits(info)) {
        // The seeds start at the opposite extremes, so a bucket's first sample replaces both.
        std::vector<short> lo(size, std::numeric_limits<short>::max());
        std::vector<short> hi(size, std::numeric_limits<short>::min());
        read = scan(file, channels, frames, buckets, lo, hi);
        for (size_t i = 0; i < size; ++i) {
            // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
            mins[i] = static_cast<float>(lo[i]) / 32768.0F;
            maxs[i] = static_cast<float>(hi[i]) / 32768.0F;
        }
    } else {
        // The float path uses the same inverted seed, so a bucket that no sample reached still has
        // its minimum of 1 above its maximum of -1.
        std::fill(mins.begin(), mins.end(), 1.0F);
        std::fill(maxs.begin(), maxs.end(), -1.0F);
        read = scan(file, channels, frames, buckets, mins, maxs);
    }
    if (read == 0)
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
            // splice moves the found node to the front without copying it, so the entry returned
            // is the one that was found.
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
    // The file is read with no lock held, so other threads' lookups and hits are not held up while
    // it is decoded.
    auto computed = std::make_shared<const stEnvelope>(compute(strPath));
    // A file that could not be read is not remembered: it may be complete on the next look.
    if (computed->isEmpty())
        return computed;
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.emplace_front(key, computed);
    // Eviction drops the least recently used entry; callers that still hold its shared_ptr keep
    // that overview alive.
    if (c.entries.size() > kCacheEntries)
        c.entries.pop_back();
    return computed;
}

void clearCache()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    // This drops only the cache's references; overviews already handed out stay valid for as long
    // as their holders keep them.
    c.entries.clear();
}

} // namespace envelope
