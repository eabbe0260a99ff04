#pragma once

#include "audio/dspblocks.h"
#include "audio/halfband.h"
#include "audio/stagekernels.h"

#include <array>
#include <cstddef>
#include <cstring>

// The converter stages for one or two channels, laid out so that all four lanes of a vector
// work: a stream sample is a pair (channel 0, channel 1), and the two halves of a vector hold
// two filters that need not wait for each other (the upper and lower chain of a half-band set,
// or two neighbouring sections of the skewed anti-alias cascade). Every lane performs the
// operations of the single-channel kernels in stagekernels.h in the same order; built with fused
// multiply-adds (see pairbundle.cpp) the samples differ from theirs in the rounding only.
namespace pairkernels {

using v2 = float __attribute__((vector_size(8)));
using v4 = float __attribute__((vector_size(16)));

inline v4 join(v2 lo, v2 hi)
{
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}
inline v2 low(v4 v)
{
    return __builtin_shufflevector(v, v, 0, 1);
}
inline v2 high(v4 v)
{
    return __builtin_shufflevector(v, v, 2, 3);
}
// Two consecutive stream samples; memcpy keeps the access free of aliasing questions.
inline v4 load2(const v2* p)
{
    v4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store2(v2* p, v4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// An all-pass chain whose lanes 0-1 run the upper and lanes 2-3 the lower chain of one set.
// With fewer lower than upper sections, the lower lanes skip the extra sections.
template <std::size_t NU, std::size_t NL> struct PairedChain {
    std::array<v4, NU> s {};

    static constexpr std::array<v4, NU> coefficients(
        const std::array<float, NU>& upper, const std::array<float, NL>& lower)
    {
        std::array<v4, NU> a {};
        for (std::size_t i = 0; i < NU; ++i) {
            const float l = i < NL ? lower[i] : 0.0f;
            a[i] = v4 {upper[i], upper[i], l, l};
        }
        return a;
    }

    v4 run(v4 x, const std::array<v4, NU>& a)
    {
        for (std::size_t i = 0; i < NU; ++i) {
            const v4 t = x - a[i] * s[i];
            const v4 y = a[i] * t + s[i];
            s[i] = t;
            x = i < NL ? y : __builtin_shufflevector(y, x, 0, 1, 6, 7);
        }
        return x;
    }
    void reset() { s.fill(v4 {}); }
};

using Kc3Chain = PairedChain<halfband::Kc3::_kc3Upper.size(), halfband::Kc3::_kc3Lower.size()>;
using Kc2Chain = PairedChain<halfband::Kc2::_kc2Upper.size(), halfband::Kc2::_kc2Lower.size()>;
using Kc1Chain = PairedChain<halfband::Kc1::_kc1Upper.size(), halfband::Kc1::_kc1Lower.size()>;

inline const std::array<v4, halfband::Kc3::_kc3Upper.size()> kKc3
    = Kc3Chain::coefficients(halfband::Kc3::_kc3Upper, halfband::Kc3::_kc3Lower);
inline const std::array<v4, halfband::Kc2::_kc2Upper.size()> kKc2
    = Kc2Chain::coefficients(halfband::Kc2::_kc2Upper, halfband::Kc2::_kc2Lower);
inline const std::array<v4, halfband::Kc1::_kc1Upper.size()> kKc1
    = Kc1Chain::coefficients(halfband::Kc1::_kc1Upper, halfband::Kc1::_kc1Lower);

// kc3: every input x gives U3(x + e), L3(x + e), two samples of the doubled stream.
inline void up2(Kc3Chain& chain, const v2* in, unsigned long n, v2* out)
{
    Kc3Chain c = chain;
    for (unsigned long i = 0; i < n; ++i) {
        const v2 xe = in[i] + halfband::kEpsilon;
        store2(out + 2 * i, c.run(join(xe, xe), kKc3));
    }
    chain = c;
}

// kc2 or kc1 doubling an already oversampled stream: every input x gives U(x), L(x).
template <std::size_t NU, std::size_t NL>
void upOuter(PairedChain<NU, NL>& chain, const std::array<v4, NU>& a, const v2* in, unsigned long n, v2* out)
{
    PairedChain<NU, NL> c = chain;
    for (unsigned long i = 0; i < n; ++i)
        store2(out + 2 * i, c.run(join(in[i], in[i]), a));
    chain = c;
}

// The kc1 doubling of the two 4x samples held in `r` (the U2 and the L2 output of one 2x sample).
inline void outerOfPair(Kc1Chain& c1, v4 r, v2* out)
{
    store2(out, c1.run(join(low(r), low(r)), kKc1));
    store2(out + 2, c1.run(join(high(r), high(r)), kKc1));
}

// kc2 then kc1 in one pass: every input x of the 2x stream gives U1(U2(x)), L1(U2(x)), U1(L2(x)),
// L1(L2(x)). Each chain sees its samples in the order of two separate passes, so the samples are
// those of two passes; the kc2 step of the next input is issued before the kc1 steps of this one, so that
// the recurrences of the two sets overlap instead of running one after the other.
inline void up4Outer(Kc2Chain& middle, Kc1Chain& outer, const v2* in, unsigned long n, v2* out)
{
    if (n == 0)
        return;
    Kc2Chain c2 = middle;
    Kc1Chain c1 = outer;
    v4 r = c2.run(join(in[0], in[0]), kKc2);
    for (unsigned long i = 0; i + 1 < n; ++i) {
        const v4 next = c2.run(join(in[i + 1], in[i + 1]), kKc2);
        outerOfPair(c1, r, out + 4 * i);
        r = next;
    }
    outerOfPair(c1, r, out + 4 * (n - 1));
    middle = c2;
    outer = c1;
}

// kc3 then kc2 in one pass (the first two stages of the 8x interpolation), skewed in the same way.
inline void up4(Kc3Chain& first, Kc2Chain& middle, const v2* in, unsigned long n, v2* out)
{
    if (n == 0)
        return;
    Kc3Chain c3 = first;
    Kc2Chain c2 = middle;
    auto doubled = [&](unsigned long i) {
        const v2 xe = in[i] + halfband::kEpsilon;
        return c3.run(join(xe, xe), kKc3);
    };
    auto rest = [&](v4 r3, v2* o) {
        store2(o, c2.run(join(low(r3), low(r3)), kKc2));
        store2(o + 2, c2.run(join(high(r3), high(r3)), kKc2));
    };
    v4 r3 = doubled(0);
    for (unsigned long i = 0; i + 1 < n; ++i) {
        const v4 next = doubled(i + 1);
        rest(r3, out + 4 * i);
        r3 = next;
    }
    rest(r3, out + 4 * (n - 1));
    first = c3;
    middle = c2;
}

// stagekernels::fractional for pairs, two output points at a time in the halves of one vector (each
// half computes what the pair kernel would), so that the polynomial's arithmetic fills all lanes.
inline unsigned long fractional(double& position, float step,
    std::array<v2, stagekernels::kFractionalHistory>& history, const v2* input, unsigned long count,
    v2* output)
{
    constexpr long H = static_cast<long>(stagekernels::kFractionalHistory);
    const double n = static_cast<double>(count);
    const double dstep = static_cast<double>(step);
    auto sample = [&](long index) {
        return index >= 0 ? input[index] : history[static_cast<std::size_t>(H + index)];
    };
    auto zAt = [](double pos, long k) { return static_cast<float>(pos - static_cast<double>(k)) - 0.5f; };
    double pos = position;
    unsigned long produced = 0;
    // Points whose six neighbours reach into the history, one at a time.
    while (pos < n && static_cast<long>(pos) < H) {
        const long k = static_cast<long>(pos);
        output[produced++] = stagekernels::fractionalPoint(
            sample(k - 5), sample(k - 4), sample(k - 3), sample(k - 2), sample(k - 1), input[k], zAt(pos, k));
        pos += dstep;
    }
    for (;;) {
        const double next = pos + dstep;
        if (!(next < n))
            break;
        const long a = static_cast<long>(pos);
        const long b = static_cast<long>(next);
        const float za = zAt(pos, a);
        const float zb = zAt(next, b);
        const v4 r = stagekernels::fractionalPoint(join(input[a - 5], input[b - 5]),
            join(input[a - 4], input[b - 4]), join(input[a - 3], input[b - 3]),
            join(input[a - 2], input[b - 2]), join(input[a - 1], input[b - 1]), join(input[a], input[b]),
            v4 {za, za, zb, zb});
        output[produced] = low(r);
        output[produced + 1] = high(r);
        produced += 2;
        pos = next + dstep;
    }
    if (pos < n) {
        const long k = static_cast<long>(pos);
        output[produced++] = stagekernels::fractionalPoint(
            sample(k - 5), sample(k - 4), sample(k - 3), sample(k - 2), sample(k - 1), input[k], zAt(pos, k));
        pos += dstep;
    }
    if (count >= stagekernels::kFractionalHistory) {
        for (std::size_t i = 0; i < stagekernels::kFractionalHistory; ++i)
            history[i] = input[count - stagekernels::kFractionalHistory + i];
    } else {
        for (unsigned long i = 0; i < count; ++i) {
            for (std::size_t j = 0; j + 1 < stagekernels::kFractionalHistory; ++j)
                history[j] = history[j + 1];
            history[stagekernels::kFractionalHistory - 1] = input[i];
        }
    }
    position = pos - n;
    return produced;
}

// One output from each pair x0, x1: (U3(x1 + e) + L3(x0 + e)) / 2; an odd sample waits in
// `pending` for the next call.
inline unsigned long down2(
    Kc3Chain& chain, int& iPending, v2& pending, const v2* in, unsigned long n, v2* out)
{
    Kc3Chain c = chain;
    auto one = [&](v2 x0, v2 x1) {
        const v4 r = c.run(join(x1 + halfband::kEpsilon, x0 + halfband::kEpsilon), kKc3);
        return 0.5f * (low(r) + high(r));
    };
    unsigned long used = 0;
    unsigned long produced = 0;
    if (iPending == 1 && n > 0) {
        out[produced++] = one(pending, in[0]);
        iPending = 0;
        used = 1;
    }
    for (; n - used >= 2; used += 2)
        out[produced++] = one(in[used], in[used + 1]);
    if (used < n) {
        pending = in[used];
        iPending = 1;
    }
    chain = c;
    return produced;
}

// S consecutive anti-alias sections (all of them, or a part when the cascade is split between two
// threads), skewed as in stagekernels::prefilter (step t feeds sample t - k through section k),
// with sections 2j and 2j + 1 in vector j; for odd S a section with zero coefficients fills the
// last vector.
template <int S> struct PairedPrefilter {
    static constexpr int kSections = S;
    static constexpr int kVectors = (S + 1) / 2;
    std::array<v4, kVectors> b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    std::array<v4, kVectors> w1 {}, w2 {};

    // Takes sections first .. first + S - 1 of `c`.
    void tune(const std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections>& c, int first)
    {
        for (int j = 0; j < kVectors; ++j) {
            const sBiquadCoefs lo = c[static_cast<std::size_t>(first + 2 * j)];
            const sBiquadCoefs hi
                = 2 * j + 1 < kSections ? c[static_cast<std::size_t>(first + 2 * j + 1)] : sBiquadCoefs {};
            const auto k = static_cast<std::size_t>(j);
            b0[k] = v4 {lo.b0, lo.b0, hi.b0, hi.b0};
            b1[k] = v4 {lo.b1, lo.b1, hi.b1, hi.b1};
            b2[k] = v4 {lo.b2, lo.b2, hi.b2, hi.b2};
            a1[k] = v4 {lo.a1, lo.a1, hi.a1, hi.a1};
            a2[k] = v4 {lo.a2, lo.a2, hi.a2, hi.a2};
        }
    }
    void reset()
    {
        w1.fill(v4 {});
        w2.fill(v4 {});
    }

    void run(const v2* input, unsigned long count, v2* output)
    {
        const Coefs c {b0, b1, b2, a1, a2};
        State state {w1, w2, {}};
        const long n = static_cast<long>(count);
        long t = 0;
        for (; t < kSections - 1 && t < n; ++t)
            partialStep(c, state, input, n, t, output);
        if (t < n) {
            // A copy whose address never escapes, so that the compiler keeps it in registers.
            State s = state;
            for (; t < n; ++t) {
                step(c, s, input[t]);
                output[t - (kSections - 1)] = lastOutput(s);
            }
            state = s;
        }
        for (; t < n + kSections - 1; ++t)
            partialStep(c, state, input, n, t, output);
        w1 = state.w1;
        w2 = state.w2;
    }

private:
    using Vectors = std::array<v4, kVectors>;
    struct Coefs {
        Vectors b0, b1, b2, a1, a2;
    };
    struct State {
        Vectors w1, w2;
        Vectors y; // the latest outputs of the sections of each vector
    };

    // The output of section S - 1.
    static v2 lastOutput(const State& s)
    {
        return kSections % 2 == 1 ? low(s.y[kVectors - 1]) : high(s.y[kVectors - 1]);
    }

    // One step: every section takes its predecessor's latest output (section 0 the new sample).
    static void step(const Coefs& c, State& s, v2 x)
    {
        Vectors in;
        in[0] = join(x, low(s.y[0]));
#pragma GCC unroll 8
        for (std::size_t j = 1; j < kVectors; ++j)
            in[j] = __builtin_shufflevector(s.y[j - 1], s.y[j], 2, 3, 4, 5);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kVectors; ++j) {
            const v4 w = in[j] + (1e-12f + c.a2[j] * s.w2[j] + c.a1[j] * s.w1[j]);
            s.y[j] = c.b0[j] * w + (c.b1[j] * s.w1[j] + c.b2[j] * s.w2[j]);
            s.w2[j] = s.w1[j];
            s.w1[j] = w;
        }
    }

    // Filling and draining the skew: the lanes of sections without a sample in range keep their
    // states.
    static void partialStep(const Coefs& c, State& s, const v2* input, long n, long t, v2* output)
    {
        const State keep = s;
        step(c, s, t < n ? input[t] : v2 {});
        for (int k = 0; k < 2 * kVectors; ++k) {
            const long i = t - k;
            if (k < kSections && i >= 0 && i < n)
                continue;
            const auto j = static_cast<std::size_t>(k / 2);
            const int lane = 2 * (k % 2);
            for (int l = lane; l < lane + 2; ++l) {
                s.w1[j][l] = keep.w1[j][l];
                s.w2[j][l] = keep.w2[j][l];
                s.y[j][l] = keep.y[j][l];
            }
        }
        if (t >= kSections - 1 && t - (kSections - 1) < n)
            output[t - (kSections - 1)] = lastOutput(s);
    }
};

} // namespace pairkernels
