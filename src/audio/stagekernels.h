#pragma once

#include "audio/dspblocks.h"
#include "audio/halfband.h"

#include <array>
#include <type_traits>

// The inner loops of the converter stages, written once for T = float (one channel) and for
// vectors of floats (one channel per lane). Each loop copies the filter states into locals so that
// they stay in registers while the output is stored, and writes them back at the end.
namespace stagekernels {

template <typename T> using Chain3 = halfband::Kc3Allpass<T>;
template <typename T> using Chain2 = halfband::Kc2Allpass<T>;
template <typename T> using Chain1 = halfband::Kc1Allpass<T>;

// kc3: every input gives U3(x + e), L3(x + e).
template <typename T> void up2(Chain3<T>& upper, Chain3<T>& lower, const T* in, unsigned long n, T* out)
{
    using namespace halfband;
    Chain3<T> u3 = upper;
    Chain3<T> l3 = lower;
    for (unsigned long i = 0; i < n; ++i) {
        const T xe = in[i] + kEpsilon;
        out[2 * i] = u3.run(xe, Kc3::_kc3Upper);
        out[2 * i + 1] = l3.run(xe, Kc3::_kc3Lower);
    }
    upper = u3;
    lower = l3;
}

// kc2 or kc1 doubling an already oversampled stream: every input gives U(x), L(x).
template <typename T, std::size_t NU, std::size_t NL>
void upOuter(halfband::AllpassChain<NU, T>& upper, halfband::AllpassChain<NL, T>& lower,
    const std::array<float, NU>& a, const std::array<float, NL>& b, const T* in, unsigned long n, T* out)
{
    halfband::AllpassChain<NU, T> u = upper;
    halfband::AllpassChain<NL, T> l = lower;
    for (unsigned long i = 0; i < n; ++i) {
        out[2 * i] = u.run(in[i], a);
        out[2 * i + 1] = l.run(in[i], b);
    }
    upper = u;
    lower = l;
}

template <typename T> void up2Middle(Chain2<T>& upper, Chain2<T>& lower, const T* in, unsigned long n, T* out)
{
    upOuter(upper, lower, halfband::Kc2::_kc2Upper, halfband::Kc2::_kc2Lower, in, n, out);
}

template <typename T> void up2Outer(Chain1<T>& upper, Chain1<T>& lower, const T* in, unsigned long n, T* out)
{
    upOuter(upper, lower, halfband::Kc1::_kc1Upper, halfband::Kc1::_kc1Lower, in, n, out);
}

// One output from each pair x0, x1: (U3(x1 + e) + L3(x0 + e)) / 2; an odd sample waits in
// `pending` for the next call.
template <typename T>
unsigned long down2(
    Chain3<T>& upper, Chain3<T>& lower, int& iPending, T& pending, const T* in, unsigned long n, T* out)
{
    using namespace halfband;
    Chain3<T> u3 = upper;
    Chain3<T> l3 = lower;
    unsigned long used = 0;
    unsigned long produced = 0;
    if (iPending == 1 && n > 0) {
        out[produced++]
            = 0.5f * (u3.run(in[0] + kEpsilon, Kc3::_kc3Upper) + l3.run(pending + kEpsilon, Kc3::_kc3Lower));
        iPending = 0;
        used = 1;
    }
    for (; n - used >= 2; used += 2)
        out[produced++] = 0.5f
            * (u3.run(in[used + 1] + kEpsilon, Kc3::_kc3Upper) + l3.run(in[used] + kEpsilon, Kc3::_kc3Lower));
    if (used < n) {
        pending = in[used];
        iPending = 1;
    }
    upper = u3;
    lower = l3;
    return produced;
}

// The anti-alias sections, run skewed: step t feeds sample t - k through section k, so the
// sections of one step are independent and overlap instead of waiting for each other. Every
// section still sees its samples in order, so the result is that of running them one by one.
// A sample still travels through all sections, one per step, so the time from a section's input
// to its output bounds the speed: the state terms are therefore summed before the input arrives
// (one addition, one multiplication and one addition from input to output instead of three
// additions, a multiplication and two additions). The newest state's term is added last: a
// section's own recurrence from one step to the next is then one multiplication and two
// additions (or a fused multiply-add and an addition), not one more.
template <typename T>
void prefilter(const std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections>& coefs,
    std::array<T, cDSPBlocks::kAntiAliasSections>& state1,
    std::array<T, cDSPBlocks::kAntiAliasSections>& state2, const T* input, unsigned long count, T* output)
{
    constexpr int K = static_cast<int>(cDSPBlocks::kAntiAliasSections);
    const std::array<sBiquadCoefs, K> c = coefs;
    std::array<T, K> w1 = state1;
    std::array<T, K> w2 = state2;
    std::array<T, K> y {}; // y[k]: section k's latest output
    auto step = [&](int k, T x) {
        const T w = x + (1e-12f + c[k].a2 * w2[k] + c[k].a1 * w1[k]);
        y[k] = c[k].b0 * w + (c[k].b1 * w1[k] + c[k].b2 * w2[k]);
        w2[k] = w1[k];
        w1[k] = w;
    };
    const long n = static_cast<long>(count);
    // Filling and draining the skew: only the sections with a sample in range run.
    auto partialStep = [&](long t) {
        for (int k = K - 1; k >= 0; --k) {
            const long i = t - k;
            if (i < 0 || i >= n)
                continue;
            step(k, k == 0 ? input[i] : y[k - 1]);
            if (k == K - 1)
                output[i] = y[K - 1];
        }
    };
    long t = 0;
    for (; t < K - 1 && t < n; ++t)
        partialStep(t);
    for (; t < n; ++t) {
        for (int k = K - 1; k > 0; --k)
            step(k, y[k - 1]);
        step(0, input[t]);
        output[t - (K - 1)] = y[K - 1];
    }
    for (; t < n + K - 1; ++t)
        partialStep(t);
    state1 = w1;
    state2 = w2;
}

// 6-point, 5th-order polynomial interpolation at positions position, position + step, ... below n;
// `history` holds the stream's five samples before `input`, oldest first. The polynomial is fitted
// to the 8x oversampled stream it always reads: flat within 0.002 dB up to 0.06 of its rate, and
// its images of anything below 0.075 of its rate at least 150 dB down, so neither droop nor
// folded images reach the output band.
inline constexpr std::size_t kFractionalHistory = 5;

// The interpolated value between y0 and y1 at z (-0.5 at y0, 0.5 at y1). Z is float, or a vector of
// the same width as T carrying each lane's own point.
template <typename T, typename Z> T fractionalPoint(T ym2, T ym1, T y0, T y1, T y2, T y3, Z z)
{
    const T even1 = y1 + y0;
    const T odd1 = y1 - y0;
    const T even2 = y2 + ym1;
    const T odd2 = y2 - ym1;
    const T even3 = y3 + ym2;
    const T odd3 = y3 - ym2;
    const T c0 = 0.547332466f * even1 - 0.0387188122f * even2 - 0.00861365255f * even3;
    const T c1 = 0.771289051f * odd1 + 0.137260988f * odd2 - 0.0366144739f * odd3;
    const T c2 = -0.356996477f * even1 + 0.410510272f * even2 - 0.0535141677f * even3;
    const T c3 = -0.720904708f * odd1 + 0.277310342f * odd2 - 0.0222102534f * odd3;
    const T c4 = 0.0454027131f * even1 - 0.0681778938f * even2 + 0.0227768812f * even3;
    const T c5 = 0.194300398f * odd1 - 0.0986314267f * odd2 + 0.0203508139f * odd3;
    return ((((c5 * z + c4) * z + c3) * z + c2) * z + c1) * z + c0;
}

template <typename T>
unsigned long fractional(double& position, float step, std::array<T, kFractionalHistory>& history,
    const T* input, unsigned long count, T* output)
{
    constexpr long H = static_cast<long>(kFractionalHistory);
    auto sample = [&](long index) {
        return index >= 0 ? input[index] : history[static_cast<std::size_t>(H + index)];
    };
    const double n = static_cast<double>(count);
    const double dstep = static_cast<double>(step);
    double pos = position;
    unsigned long produced = 0;
    while (pos < n) {
        const long k = static_cast<long>(pos);
        const float z = static_cast<float>(pos - static_cast<double>(k)) - 0.5f;
        // y-2 .. y3; the point lies between y0 and y1.
        const T ym2 = sample(k - 5);
        const T ym1 = sample(k - 4);
        const T y0 = sample(k - 3);
        const T y1 = sample(k - 2);
        const T y2 = sample(k - 1);
        const T y3 = input[k];
        output[produced++] = fractionalPoint(ym2, ym1, y0, y1, y2, y3, z);
        pos += dstep;
    }
    if (count >= kFractionalHistory) {
        for (std::size_t i = 0; i < kFractionalHistory; ++i)
            history[i] = input[count - kFractionalHistory + i];
    } else {
        // A short call shifts its samples into the history.
        for (unsigned long i = 0; i < count; ++i) {
            for (std::size_t j = 0; j + 1 < kFractionalHistory; ++j)
                history[j] = history[j + 1];
            history[kFractionalHistory - 1] = input[i];
        }
    }
    position = pos - n;
    return produced;
}

// The anti-alias low-pass in double precision, for a low-pass tuned near pi/2 (in front of a
// halving of the rate): its sharpest poles then resonate inside the pass band, where single
// precision leaves rounding noise at about -119 dB. W is double, or a vector of doubles as wide as
// T; `scratch` holds `count` of them.
template <typename T, typename W>
void widePrefilter(const std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections>& coefs,
    std::array<W, cDSPBlocks::kAntiAliasSections>& state1,
    std::array<W, cDSPBlocks::kAntiAliasSections>& state2, const T* input, unsigned long count, T* output,
    W* scratch)
{
    if constexpr (std::is_same_v<T, float>) {
        for (unsigned long i = 0; i < count; ++i)
            scratch[i] = static_cast<W>(input[i]);
    } else {
        for (unsigned long i = 0; i < count; ++i)
            scratch[i] = __builtin_convertvector(input[i], W);
    }
    prefilter(coefs, state1, state2, scratch, count, scratch); // in place: output lags input
    if constexpr (std::is_same_v<T, float>) {
        for (unsigned long i = 0; i < count; ++i)
            output[i] = static_cast<T>(scratch[i]);
    } else {
        for (unsigned long i = 0; i < count; ++i)
            output[i] = __builtin_convertvector(scratch[i], T);
    }
}

} // namespace stagekernels
