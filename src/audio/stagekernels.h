#pragma once

#include "audio/antialias.h"
#include "audio/dspblocks.h"
#include "audio/halfband.h"

#include <array>
#include <cstdint>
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

// The anti-alias sections, run skewed: step t feeds sample t - k through section k, so the sections
// of one step are independent and overlap instead of waiting for each other. Every section still
// sees its samples in order, so the result is that of running them one by one. Per section:
// w = x + (a1 w1 + (a2 w2 + e)), y = c w1 + (w + w2); the cascade's output times the gain. T is
// double (the filter's precision); `output` may be `input`, since the output lags the input.
template <typename T>
void prefilter(const sAntiAliasFilter& f, std::array<T, cDSPBlocks::kAntiAliasSections>& state1,
    std::array<T, cDSPBlocks::kAntiAliasSections>& state2, const T* input, unsigned long count, T* output)
{
    const int K = static_cast<int>(f.iSections);
    std::array<T, cDSPBlocks::kAntiAliasSections> w1 = state1;
    std::array<T, cDSPBlocks::kAntiAliasSections> w2 = state2;
    std::array<T, cDSPBlocks::kAntiAliasSections> y {}; // y[k]: section k's latest output
    const T e = static_cast<T>(1e-12f);
    auto step = [&](int k, T x) {
        const auto i = static_cast<std::size_t>(k);
        const T w = x + (f.a1[i] * w1[i] + (f.a2[i] * w2[i] + e));
        y[i] = f.c[i] * w1[i] + (w + w2[i]);
        w2[i] = w1[i];
        w1[i] = w;
    };
    const auto last = static_cast<std::size_t>(K - 1);
    const long n = static_cast<long>(count);
    // Filling and draining the skew: only the sections with a sample in range run.
    auto partialStep = [&](long t) {
        for (int k = K - 1; k >= 0; --k) {
            const long i = t - k;
            if (i < 0 || i >= n)
                continue;
            step(k, k == 0 ? input[i] : y[static_cast<std::size_t>(k - 1)]);
            if (k == K - 1)
                output[i] = y[last] * f.dGain;
        }
    };
    long t = 0;
    for (; t < K - 1 && t < n; ++t)
        partialStep(t);
    for (; t < n; ++t) {
        for (int k = K - 1; k > 0; --k)
            step(k, y[static_cast<std::size_t>(k - 1)]);
        step(0, input[t]);
        output[t - (K - 1)] = y[last] * f.dGain;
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

// The distance between two outputs of the fractional stage, in samples of the stream it reads:
// whole + frac / den.
struct FractionalStep {
    std::uint64_t whole = 0;
    std::uint64_t frac = 0;
    std::uint64_t den = 1;
    double inverse = 1.0; // 1 / den, so that a point costs a multiplication rather than a division

    static FractionalStep of(std::uint64_t num, std::uint64_t den)
    {
        return {num / den, num % den, den, 1.0 / static_cast<double>(den)};
    }
};

// The next output's place: `whole` samples into the current call's input, plus frac / den. Kept
// exact, so that every output lies where one call with the whole stream would put it.
struct FractionalPosition {
    std::uint64_t whole = 0;
    std::uint64_t frac = 0;

    static FractionalPosition at(std::uint64_t position, const FractionalStep& step)
    {
        return {position / step.den, position % step.den};
    }
    void advance(const FractionalStep& step)
    {
        whole += step.whole;
        frac += step.frac;
        if (frac >= step.den) {
            frac -= step.den;
            ++whole;
        }
    }
    // The interpolation point: -0.5 at y0, 0.5 at y1.
    float z(const FractionalStep& step) const
    {
        return static_cast<float>(static_cast<double>(frac) * step.inverse) - 0.5f;
    }
    bool operator==(const FractionalPosition&) const = default;
};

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

// The stream's last samples, oldest first, after `count` more samples of `input`.
template <typename T>
void keepHistory(std::array<T, kFractionalHistory>& history, const T* input, unsigned long count)
{
    if (count >= kFractionalHistory) {
        for (std::size_t i = 0; i < kFractionalHistory; ++i)
            history[i] = input[count - kFractionalHistory + i];
        return;
    }
    // A short call shifts its samples into the history.
    for (unsigned long i = 0; i < count; ++i) {
        for (std::size_t j = 0; j + 1 < kFractionalHistory; ++j)
            history[j] = history[j + 1];
        history[kFractionalHistory - 1] = input[i];
    }
}

template <typename T>
unsigned long fractional(FractionalPosition& position, const FractionalStep& step,
    std::array<T, kFractionalHistory>& history, const T* input, unsigned long count, T* output)
{
    constexpr long H = static_cast<long>(kFractionalHistory);
    auto sample = [&](long index) {
        return index >= 0 ? input[index] : history[static_cast<std::size_t>(H + index)];
    };
    FractionalPosition pos = position;
    unsigned long produced = 0;
    while (pos.whole < count) {
        const long k = static_cast<long>(pos.whole);
        // y-2 .. y3; the point lies between y0 and y1.
        output[produced++] = fractionalPoint(
            sample(k - 5), sample(k - 4), sample(k - 3), sample(k - 2), sample(k - 1), input[k], pos.z(step));
        pos.advance(step);
    }
    keepHistory(history, input, count);
    pos.whole -= count;
    position = pos;
    return produced;
}

} // namespace stagekernels
