// The converter stages for one or two channels (see pairstages.h), included by exactly two
// translation units: pairstages_plain.cpp and pairstages_fused.cpp, which define PAIRKERNELS_NS
// (the namespace that keeps the two builds' functions apart) and PAIRKERNELS_FUSED (0 or 1).
//
// Every lane performs the operations of the one-channel kernels in stagekernels.h in the same
// order. In the plain build a multiply-add is a multiplication and an addition, each rounded, so the
// samples are exactly those of the one-channel converter; the fused build rounds once.
#if !defined(PAIRKERNELS_NS) || !defined(PAIRKERNELS_FUSED)
#error "pairkernels.h is included by pairstages_plain.cpp and pairstages_fused.cpp only"
#endif

#include "audio/pairstages.h"

#include <cstring>

namespace pairstages::PAIRKERNELS_NS {
namespace {

// a * b + c, and c - a * b.
#if PAIRKERNELS_FUSED
inline v4 madd(v4 a, v4 b, v4 c)
{
    return __builtin_ia32_vfmaddps(a, b, c);
}
inline v4d madd(v4d a, v4d b, v4d c)
{
    return __builtin_ia32_vfmaddpd256(a, b, c);
}
#else
inline v4 madd(v4 a, v4 b, v4 c)
{
    return a * b + c;
}
inline v4d madd(v4d a, v4d b, v4d c)
{
    return a * b + c;
}
#endif
inline v4 nmadd(v4 a, v4 b, v4 c)
{
    return madd(-a, b, c);
}
inline v4d nmadd(v4d a, v4d b, v4d c)
{
    return madd(-a, b, c);
}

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
inline v4d joind(v2d lo, v2d hi)
{
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}
inline v2d lowd(v4d v)
{
    return __builtin_shufflevector(v, v, 0, 1);
}
inline v2d highd(v4d v)
{
    return __builtin_shufflevector(v, v, 2, 3);
}
inline v2d widen(v2 x)
{
    return __builtin_convertvector(x, v2d);
}
inline v2 narrow(v2d x)
{
    return __builtin_convertvector(x, v2);
}
// Two consecutive stream samples; memcpy keeps the access free of aliasing questions.
inline void store2(v2* p, v4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// --- The half-band stages ----------------------------------------------------------------------

// One all-pass section: t = x - a s, y = a t + s, s = t.
template <typename V> inline V section(V& s, V a, V x)
{
    const V t = nmadd(a, s, x);
    const V y = madd(a, t, s);
    s = t;
    return y;
}

// `n` samples through a chain of N sections, skewed: step t feeds sample t - k through section k, so
// the sections of one step are independent and overlap instead of each waiting for the one before
// it; a section's own recurrence (one multiply-add) is all that bounds the speed. Every section still
// sees its samples in order, so the result is that of running them one by one. `in(i)` gives sample
// i; `out(i, y)` takes its output.
template <std::size_t N, typename V, typename In, typename Out>
inline void chain(V (&state)[N], const V (&a)[N], long n, In in, Out out)
{
    V s[N];
    V y[N] {};
    for (std::size_t k = 0; k < N; ++k)
        s[k] = state[k];
    constexpr long K = static_cast<long>(N);
    // Filling and draining the skew: only the sections with a sample in range run.
    auto partial = [&](long t) {
        const long top = t < K - 1 ? t : K - 1;
        const long bottom = t - n + 1 > 0 ? t - n + 1 : 0;
        for (long k = top; k >= bottom; --k)
            y[k] = section(s[k], a[k], k == 0 ? in(t) : y[k - 1]);
        if (t >= K - 1)
            out(t - (K - 1), y[K - 1]);
    };
    long t = 0;
    for (; t < K - 1 && t < n; ++t)
        partial(t);
    for (; t < n; ++t) {
#pragma GCC unroll 8
        for (long k = K - 1; k > 0; --k)
            y[k] = section(s[k], a[k], y[k - 1]);
        y[0] = section(s[0], a[0], in(t));
        out(t - (K - 1), y[K - 1]);
    }
    for (; t < n + K - 1; ++t)
        partial(t);
    for (std::size_t k = 0; k < N; ++k)
        state[k] = s[k];
}

// kc3: every input x gives U3(x + e), L3(x + e), two samples of the doubled stream.
void up2(Kc3Chain& c, const v2* in, unsigned long n, v2* out)
{
    chain(
        c.s, kKc3.a, static_cast<long>(n),
        [&](long i) {
            const v2 xe = in[i] + halfband::kEpsilon;
            return join(xe, xe);
        },
        [&](long i, v4 y) { store2(out + 2 * i, y); });
}

// kc2 or kc1 doubling an already oversampled stream: every input x gives U(x), L(x).
template <std::size_t N>
void upOuter(Chain<N>& c, const PairedSet<N>& set, const v2* in, unsigned long n, v2* out)
{
    chain(
        c.s, set.a, static_cast<long>(n), [&](long i) { return join(in[i], in[i]); },
        [&](long i, v4 y) { store2(out + 2 * i, y); });
}

// One output from each pair x0, x1: (U3(x1 + e) + L3(x0 + e)) / 2, in double precision; an odd
// sample waits in `pending` for the next call.
unsigned long down2(Halving& h, const v2d* in, unsigned long n, v2d* out)
{
    const double e = static_cast<double>(halfband::kEpsilon);
    auto pair = [&](v2d x0, v2d x1) { return joind(x1 + e, x0 + e); };
    auto half = [](v4d r) { return 0.5 * (lowd(r) + highd(r)); };
    unsigned long used = 0;
    unsigned long produced = 0;
    if (h.iPending == 1 && n > 0) {
        chain(
            h.kc3.s, kKc3Wide.a, 1, [&](long) { return pair(h.pending, in[0]); },
            [&](long, v4d r) { out[produced] = half(r); });
        ++produced;
        h.iPending = 0;
        used = 1;
    }
    const long pairs = static_cast<long>((n - used) / 2);
    const v2d* from = in + used;
    v2d* to = out + produced;
    chain(
        h.kc3.s, kKc3Wide.a, pairs, [&](long i) { return pair(from[2 * i], from[2 * i + 1]); },
        [&](long i, v4d r) { to[i] = half(r); });
    produced += static_cast<unsigned long>(pairs);
    used += 2 * static_cast<unsigned long>(pairs);
    if (used < n) {
        h.pending = in[used];
        h.iPending = 1;
    }
    return produced;
}

// --- The anti-alias low-pass, in double precision ---------------------------------------------

using Pf = Prefilter;

// One step of S sections: every section takes its predecessor's latest output (section 0 the new
// sample). w = x + (a1 w1 + (a2 w2 + e)), y = c w1 + (w + w2), as the one-channel sections.
template <int S> inline void prefilterStep(Pf& s, v2d x)
{
    constexpr int V = (S + 1) / 2;
    v4d in[V];
    in[0] = joind(x, lowd(s.y[0]));
#pragma GCC unroll 8
    for (int j = 1; j < V; ++j)
        in[j] = __builtin_shufflevector(s.y[j - 1], s.y[j], 2, 3, 4, 5);
    const v4d e = v4d {} + static_cast<double>(1e-12f);
#pragma GCC unroll 8
    for (int j = 0; j < V; ++j) {
        const v4d w = in[j] + madd(s.a1[j], s.w1[j], madd(s.a2[j], s.w2[j], e));
        s.y[j] = madd(s.c[j], s.w1[j], w + s.w2[j]);
        s.w2[j] = s.w1[j];
        s.w1[j] = w;
    }
}

// The output of section S - 1, times the gain.
template <int S> inline v2d lastOutput(const Pf& s)
{
    constexpr int V = (S + 1) / 2;
    return (S % 2 == 1 ? lowd(s.y[V - 1]) : highd(s.y[V - 1])) * s.gain;
}

inline void put(v2d* out, v2d x)
{
    *out = x;
}
inline void put(v2* out, v2d x)
{
    *out = narrow(x);
}

// Filling and draining the skew: the lanes of sections without a sample in range keep their states.
template <int S, typename Out> void partialStep(Pf& s, const v2d* input, long n, long t, Out* output)
{
    const Pf keep = s;
    prefilterStep<S>(s, t < n ? input[t] : v2d {});
    for (int k = 0; k < 2 * Pf::kVectors; ++k) {
        const long i = t - k;
        if (k < S && i >= 0 && i < n)
            continue;
        const int j = k / 2;
        const int lane = 2 * (k % 2);
        for (int l = lane; l < lane + 2; ++l) {
            s.w1[j][l] = keep.w1[j][l];
            s.w2[j][l] = keep.w2[j][l];
            s.y[j][l] = keep.y[j][l];
        }
    }
    if (t >= S - 1 && t - (S - 1) < n)
        put(output + (t - (S - 1)), lastOutput<S>(s));
}

template <int S, typename Out>
void prefilterOf(Pf& filter, const v2d* input, unsigned long count, Out* output)
{
    const long n = static_cast<long>(count);
    long t = 0;
    for (; t < S - 1 && t < n; ++t)
        partialStep<S>(filter, input, n, t, output);
    if (t < n) {
        // A copy whose address never escapes, so that the compiler keeps it in registers.
        Pf s = filter;
        for (; t < n; ++t) {
            prefilterStep<S>(s, input[t]);
            put(output + (t - (S - 1)), lastOutput<S>(s));
        }
        filter = s;
    }
    for (; t < n + S - 1; ++t)
        partialStep<S>(filter, input, n, t, output);
}

// In place is allowed when Out is v2d: the output lags the input.
template <typename Out> void prefilter(Pf& filter, const v2d* input, unsigned long count, Out* output)
{
    switch (filter.iSections) {
    case 5:
        prefilterOf<5>(filter, input, count, output);
        break;
    case 6:
        prefilterOf<6>(filter, input, count, output);
        break;
    case 7:
        prefilterOf<7>(filter, input, count, output);
        break;
    default:
        prefilterOf<8>(filter, input, count, output);
        break;
    }
}

// --- The fractional stage ------------------------------------------------------------------------

// stagekernels::fractionalPoint with explicit multiply-adds, two points at a time in the halves of a
// vector (z holds each half's point).
inline v4 point(v4 ym2, v4 ym1, v4 y0, v4 y1, v4 y2, v4 y3, v4 z)
{
    auto k = [](float c) { return v4 {c, c, c, c}; };
    const v4 even1 = y1 + y0;
    const v4 odd1 = y1 - y0;
    const v4 even2 = y2 + ym1;
    const v4 odd2 = y2 - ym1;
    const v4 even3 = y3 + ym2;
    const v4 odd3 = y3 - ym2;
    const v4 c0 = nmadd(k(0.00861365255f), even3, nmadd(k(0.0387188122f), even2, k(0.547332466f) * even1));
    const v4 c1 = nmadd(k(0.0366144739f), odd3, madd(k(0.137260988f), odd2, k(0.771289051f) * odd1));
    const v4 c2 = nmadd(k(0.0535141677f), even3, madd(k(0.410510272f), even2, k(-0.356996477f) * even1));
    const v4 c3 = nmadd(k(0.0222102534f), odd3, madd(k(0.277310342f), odd2, k(-0.720904708f) * odd1));
    const v4 c4 = madd(k(0.0227768812f), even3, nmadd(k(0.0681778938f), even2, k(0.0454027131f) * even1));
    const v4 c5 = madd(k(0.0203508139f), odd3, nmadd(k(0.0986314267f), odd2, k(0.194300398f) * odd1));
    return madd(madd(madd(madd(madd(c5, z, c4), z, c3), z, c2), z, c1), z, c0);
}

inline float zOf(const Fraction& f)
{
    return static_cast<float>(static_cast<double>(f.frac) * f.inverse) - 0.5f;
}
inline void advance(Fraction& f)
{
    f.whole += f.step;
    f.frac += f.stepFrac;
    if (f.frac >= f.den) {
        f.frac -= f.den;
        ++f.whole;
    }
}

unsigned long fractional(BackState& state, const v2* input, unsigned long count, v2* output)
{
    constexpr long H = static_cast<long>(stagekernels::kFractionalHistory);
    auto sample = [&](long index) { return index >= 0 ? input[index] : state.history[H + index]; };
    Fraction f = state.position;
    unsigned long produced = 0;
    // Points whose six neighbours reach into the history, one at a time (twice in one vector).
    auto single = [&] {
        const long k = static_cast<long>(f.whole);
        const float z = zOf(f);
        const v4 r = point(join(sample(k - 5), sample(k - 5)), join(sample(k - 4), sample(k - 4)),
            join(sample(k - 3), sample(k - 3)), join(sample(k - 2), sample(k - 2)),
            join(sample(k - 1), sample(k - 1)), join(input[k], input[k]), v4 {z, z, z, z});
        output[produced++] = low(r);
        advance(f);
    };
    while (f.whole < count && f.whole < static_cast<std::uint64_t>(H))
        single();
    for (;;) {
        Fraction g = f;
        advance(g);
        if (g.whole >= count)
            break;
        const long a = static_cast<long>(f.whole);
        const long b = static_cast<long>(g.whole);
        const float za = zOf(f);
        const float zb = zOf(g);
        const v4 r = point(join(input[a - 5], input[b - 5]), join(input[a - 4], input[b - 4]),
            join(input[a - 3], input[b - 3]), join(input[a - 2], input[b - 2]),
            join(input[a - 1], input[b - 1]), join(input[a], input[b]), v4 {za, za, zb, zb});
        output[produced] = low(r);
        output[produced + 1] = high(r);
        produced += 2;
        f = g;
        advance(f);
    }
    if (f.whole < count)
        single();
    if (count >= static_cast<unsigned long>(H)) {
        for (long i = 0; i < H; ++i)
            state.history[i] = input[static_cast<long>(count) - H + i];
    } else {
        for (unsigned long i = 0; i < count; ++i) {
            for (long j = 0; j + 1 < H; ++j)
                state.history[j] = state.history[j + 1];
            state.history[H - 1] = input[i];
        }
    }
    f.whole -= count;
    state.position = f;
    return produced;
}

// --- The two halves ------------------------------------------------------------------------------

unsigned long runFront(FrontState& state, const v2* input, unsigned long count, v2* out)
{
    const bool wide = state.iHalvings > 0 || state.bPrefilter;
    if (!wide) {
        if (state.bDoubles) {
            up2(state.kc3, input, count, out);
            return 2 * count;
        }
        std::memcpy(out, input, count * sizeof(v2));
        return count;
    }
    for (unsigned long i = 0; i < count; ++i)
        state.pWide[i] = widen(input[i]);
    const v2d* source = state.pWide;
    unsigned long k = count;
    v2d* target = state.pPing;
    for (std::size_t i = 0; i < state.iHalvings; ++i) {
        Halving& h = state.pHalvings[i];
        if (h.bPrefilter) {
            v2d* filtered = const_cast<v2d*>(source);
            prefilter(h.prefilter, source, k, filtered); // in place
        }
        k = down2(h, source, k, target);
        source = target;
        target = target == state.pPing ? state.pPong : state.pPing;
    }
    v2* narrowed = state.bDoubles ? state.pFiltered : out;
    if (state.bPrefilter) {
        prefilter(*state.pPrefilter, source, k, narrowed);
    } else {
        for (unsigned long i = 0; i < k; ++i)
            narrowed[i] = narrow(source[i]);
    }
    if (state.bDoubles) {
        up2(state.kc3, narrowed, k, out);
        return 2 * k;
    }
    return k;
}

unsigned long runBack(BackState& state, const v2* input, unsigned long count, v2* out)
{
    unsigned long total = 0;
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = count - done < kBackSlice ? count - done : kBackSlice;
        const v2* staged = input + done;
        unsigned long m = n;
        int doublings = state.iDoublings;
        if (doublings > 0 && state.bKc3) {
            up2(state.kc3, staged, m, state.pStaged2);
            staged = state.pStaged2;
            m *= 2;
            --doublings;
        }
        if (doublings == 2) {
            upOuter(state.kc2, kKc2, staged, m, state.pStaged2);
            upOuter(state.kc1, kKc1, state.pStaged2, 2 * m, state.pStaged);
            staged = state.pStaged;
            m *= 4;
        } else if (doublings == 1) {
            // The last doubling left: kc2 after kc3 (a 4x interpolation), else kc1.
            if (state.iDoublings == 2)
                upOuter(state.kc2, kKc2, staged, m, state.pStaged);
            else
                upOuter(state.kc1, kKc1, staged, m, state.pStaged);
            staged = state.pStaged;
            m *= 2;
        }
        if (state.bFractional) {
            total += fractional(state, staged, m, out + total);
        } else {
            std::memcpy(out + total, staged, m * sizeof(v2));
            total += m;
        }
        done += n;
    }
    return total;
}

} // namespace

const Kernels& kernels()
{
    static const Kernels table {runFront, runBack, PAIRKERNELS_FUSED != 0};
    return table;
}

} // namespace pairstages::PAIRKERNELS_NS
