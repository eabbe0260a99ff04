#include "audio/truepeak.h"

#include "audio/halfband.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Each half-band stage doubles the rate with the two all-pass chains of the converter's
// interpolators, the upper chain giving the even and the lower chain the odd outputs. Their common
// phase, which bends a wave whose harmonics reach the band edge, is taken out by first running the
// input backward through the upper chain: the even outputs are then the input itself and the odd
// ones the points half-way between, delayed as the input is. So only the backward upper chain and
// the forward lower chain run, as many operations as the plain interpolator.
//
// This file is built without fused multiply-adds (see src/audio/CMakeLists.txt): the build for
// processors with AVX2 then rounds every lane exactly as the build for any x86-64 does.
namespace {
constexpr long long kContext = TruePeakMeter::kContextFrames;
// Frames of one stretch: the context on both sides costs 2 * kContext / kSegmentFrames more work.
constexpr long long kSegmentFrames = 16384;
constexpr int kLanes = 16; // lanes of one group of stretches, filtered together

using v4 = float __attribute__((vector_size(16)));
using v8 = float __attribute__((vector_size(32)));

// Denormal states would slow the filters down many times in silence; flushing them to zero also
// lets silence measure as exactly 0.
#if defined(__x86_64__) || defined(__i386__)
class FlushDenormals {
public:
    FlushDenormals()
        : m_saved(_mm_getcsr())
    {
        _mm_setcsr(m_saved | 0x8040); // flush to zero, denormals are zero
    }
    ~FlushDenormals() { _mm_setcsr(m_saved); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned m_saved;
};
#else
struct FlushDenormals { };
#endif

// One group of lanes at twice the input rate: input frame k at [2k] (lanes side by side), the
// point after it at [2k + 1]; `backward` holds the input after the backward pass.
struct Group {
    float* twice = nullptr;
    float* backward = nullptr;
    long long frames = 0; // with context
    long long measuredEnd = 0; // frames kContext .. measuredEnd are measured
    bool bFourTimes = false;
    std::array<float, kLanes> peak {};
};

template <typename V> inline void load(V& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}
template <typename V> inline void store(float* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// The sections of halfband::AllpassChain, y[n] = a (x[n] - y[n-1]) + x[n-1], lane by lane, in the
// form with one multiplication instead of two (a quarter fewer operations). The output of one
// section is the input of the next, so `prev` holds the chain's N + 1 previous values.
template <typename V, std::size_t N>
inline void allpass(std::array<V, N + 1>& prev, V& x, const std::array<float, N>& a)
{
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) {
        const V y = a[i] * (x - prev[i + 1]) + prev[i];
        prev[i] = x;
        x = y;
    }
    prev[N] = x;
}

template <typename V> inline void keepLarger(V& peak, const V& x)
{
    const V zero {};
    const V magnitude = x < zero ? -x : x;
    peak = magnitude > peak ? magnitude : peak;
}

// One half-band stage over n samples, `in` and `out` every `inStride` and `outStride` vectors of
// lanes: the backward pass from `in` into `mid` (which may be `in`), then the forward pass from
// `mid` up to `forwardEnd`, stored in `out` unless it is null. The points it adds between the
// samples count towards the peaks at samples first .. end, and so do the samples themselves when
// `measureInput` is set (they are gone once `mid` is `in`).
template <typename V, int H, std::size_t N, bool measureInput>
inline void stage(const std::array<float, N>& upper, const std::array<float, N>& lower, const float* in,
    long long inStride, float* mid, float* out, long long outStride, long long n, long long forwardEnd,
    long long first, long long end, std::array<V, H>& peak)
{
    constexpr long long W = sizeof(V) / sizeof(float);
    {
        std::array<std::array<V, N + 1>, H> s {};
        for (long long k = n - 1; k >= 0; --k) {
#pragma GCC unroll 4
            for (int h = 0; h < H; ++h) {
                V x;
                load(x, in + k * inStride * kLanes + h * W);
                allpass(s[h], x, upper);
                store(mid + k * kLanes + h * W, x);
            }
        }
    }
    std::array<std::array<V, N + 1>, H> s {};
    auto forward = [&](long long k, auto measured) {
#pragma GCC unroll 4
        for (int h = 0; h < H; ++h) {
            V x;
            load(x, mid + k * kLanes + h * W);
            allpass(s[h], x, lower);
            if constexpr (decltype(measured)::value) {
                keepLarger(peak[h], x);
                if constexpr (measureInput) {
                    V y;
                    load(y, in + k * inStride * kLanes + h * W);
                    keepLarger(peak[h], y);
                }
            }
            if (out != nullptr)
                store(out + k * outStride * kLanes + h * W, x);
        }
    };
    long long k = 0;
    for (; k < first; ++k)
        forward(k, std::false_type {});
    for (; k < end; ++k)
        forward(k, std::true_type {});
    for (; k < forwardEnd; ++k)
        forward(k, std::false_type {});
}

// V holds W lanes; H of them run side by side, which hides the latency of the recurrences, as many
// times over as make the group.
template <typename V, int H> inline void measureGroup(Group& g)
{
    constexpr int W = sizeof(V) / sizeof(float);
    static_assert(kLanes % (W * H) == 0);
    using halfband::Kc2;
    using halfband::Kc3;
    const long long n = g.frames;
    const long long end = g.measuredEnd;
    for (int lane = 0; lane < kLanes; lane += W * H) {
        float* twice = g.twice + lane;
        float* backward = g.backward + lane;
        std::array<V, H> peak {};
        if (!g.bFourTimes) {
            stage<V, H, Kc3::_kc3Upper.size(), true>(
                Kc3::_kc3Upper, Kc3::_kc3Lower, twice, 2, backward, nullptr, 2, n, end, kContext, end, peak);
        } else {
            // The first stage's points are kept for the second over all frames, its context
            // included; the second stage works in place and keeps only its peaks.
            stage<V, H, Kc3::_kc3Upper.size(), true>(Kc3::_kc3Upper, Kc3::_kc3Lower, twice, 2, backward,
                twice + kLanes, 2, n, n, kContext, end, peak);
            stage<V, H, Kc2::_kc2Upper.size(), false>(Kc2::_kc2Upper, Kc2::_kc2Lower, twice, 1, twice,
                nullptr, 1, 2 * n, 2 * end, 2 * kContext, 2 * end, peak);
        }
        for (int h = 0; h < H; ++h)
            std::memcpy(g.peak.data() + lane + h * W, &peak[h], sizeof(V));
    }
}

__attribute__((flatten)) void measureGroupPlain(Group& g)
{
    measureGroup<v4, 2>(g);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"), flatten)) void measureGroupWide(Group& g)
{
    measureGroup<v8, 2>(g);
}
bool wideAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2") != 0;
    return available;
}
#else
void measureGroupWide(Group& g)
{
    measureGroupPlain(g);
}
bool wideAvailable()
{
    return false;
}
#endif

// Lanes first .. first + used of a group, one channel of one stretch each (channel by channel,
// stretch after stretch), into every other vector of `to`; the rest of the group is silence.
// C is the number of channels when known at compile time, 0 for `channels`.
template <int C>
void gather(const float* buffered, long long frames, int segments, int first, int used, long long n,
    float* to, int channels = C)
{
    if constexpr (C > 0)
        channels = C;
    std::array<const float*, kLanes> from {};
    for (int l = 0; l < used; ++l) {
        const int lane = first + l;
        from[static_cast<std::size_t>(l)]
            = buffered + (lane / channels) * frames / segments * channels + lane % channels;
    }
    for (long long k = 0; k < n; ++k) {
        float* out = to + 2 * k * kLanes;
        if constexpr (C > 0) {
            // The lanes of one stretch are its frame's channels side by side.
            for (int l = 0; l + C <= used; l += C)
                std::memcpy(out + l, from[static_cast<std::size_t>(l)] + k * C, C * sizeof(float));
        } else {
            for (int l = 0; l < used; ++l)
                out[l] = from[static_cast<std::size_t>(l)][k * channels];
        }
        std::fill(out + used, out + kLanes, 0.0f);
    }
}
} // namespace

TruePeakMeter::TruePeakMeter(int channels, int sampleRate, bool bWideVectors)
    : m_iChannels(std::max(channels, 1))
    , m_iFactor(sampleRate >= 176400 ? 1
              : sampleRate >= 88200  ? 2
                                     : 4)
    , m_iSegments(std::max(1, kLanes / m_iChannels))
    , m_bWide(bWideVectors && wideAvailable())
    , m_peaks(static_cast<std::size_t>(m_iChannels), 0.0)
{
}

void TruePeakMeter::add(const float* interleaved, long long frames)
{
    const auto c = static_cast<std::size_t>(m_iChannels);
    m_buffered.insert(m_buffered.end(), interleaved, interleaved + static_cast<std::size_t>(frames) * c);
    const long long have = static_cast<long long>(m_buffered.size() / c);
    const long long round = m_iSegments * kSegmentFrames;
    long long done = 0;
    for (; have - done >= round + 2 * kContext; done += round)
        measureRound(m_buffered.data() + static_cast<std::size_t>(done) * c, round);
    m_buffered.erase(
        m_buffered.begin(), m_buffered.begin() + static_cast<std::ptrdiff_t>(done) * m_iChannels);
}

void TruePeakMeter::finish()
{
    const long long have = static_cast<long long>(m_buffered.size()) / m_iChannels;
    if (have > 2 * kContext)
        measureRound(m_buffered.data(), have - 2 * kContext);
    m_buffered.clear();
    m_buffered.shrink_to_fit();
    m_work.clear();
    m_work.shrink_to_fit();
}

// `frames` frames from `buffered + kContext frames`, with kContext frames of context on each side,
// cut into m_iSegments stretches; every lane is one channel of one stretch.
void TruePeakMeter::measureRound(const float* buffered, long long frames)
{
    const int channels = m_iChannels;
    if (m_iFactor == 1) {
        for (long long k = kContext; k < kContext + frames; ++k) {
            for (int c = 0; c < channels; ++c) {
                double& peak = m_peaks[static_cast<std::size_t>(c)];
                peak = std::max(peak, static_cast<double>(std::fabs(buffered[k * channels + c])));
            }
        }
        return;
    }
    const FlushDenormals flush;
    const int segments = m_iSegments;
    // The last stretch is the longest; a shorter one measures the first frame of the next one too.
    const long long longest = frames - (segments - 1) * frames / segments;
    const long long n = longest + 2 * kContext;
    m_work.resize(static_cast<std::size_t>(3 * n * kLanes));
    Group group;
    group.twice = m_work.data();
    group.backward = m_work.data() + 2 * n * kLanes;
    group.frames = n;
    group.measuredEnd = kContext + longest;
    group.bFourTimes = m_iFactor == 4;
    const int lanes = channels * segments;
    for (int first = 0; first < lanes; first += kLanes) {
        const int used = std::min(kLanes, lanes - first);
        if (channels == 1)
            gather<1>(buffered, frames, segments, first, used, n, group.twice);
        else if (channels == 2)
            gather<2>(buffered, frames, segments, first, used, n, group.twice);
        else
            gather<0>(buffered, frames, segments, first, used, n, group.twice, channels);
        if (m_bWide)
            measureGroupWide(group);
        else
            measureGroupPlain(group);
        for (int l = 0; l < kLanes && first + l < lanes; ++l) {
            double& peak = m_peaks[static_cast<std::size_t>((first + l) % channels)];
            peak = std::max(peak, static_cast<double>(group.peak[static_cast<std::size_t>(l)]));
        }
    }
}
