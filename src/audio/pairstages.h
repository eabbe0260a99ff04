#pragma once

#include "audio/antialias.h"
#include "audio/converterplan.h"
#include "audio/dspblocks.h"
#include "audio/halfband.h"
#include "audio/stagekernels.h"

#include <array>
#include <cstddef>

// The state of the converter stages for one or two channels, laid out so that all four lanes of a
// vector work: a stream sample is a pair (channel 0, channel 1), and the two halves of a vector hold
// two filters that need not wait for each other (the upper and lower chain of a half-band set, or
// two neighbouring sections of the skewed anti-alias cascade).
//
// The stages themselves (pairkernels.h) are built twice: with separate multiplications and additions
// for any x86-64, and with fused multiply-adds for processors that have them. A converter picks one
// build when it is made and keeps it, so its samples never depend on the thread that runs a stage or
// on what the compiler inlines: the audio library is built with -ffp-contract=off, and every fused
// step is written out as one.
namespace pairstages {

using v2 = float __attribute__((vector_size(8)));
using v4 = float __attribute__((vector_size(16)));
using v2d = double __attribute__((vector_size(16)));
// Aligned by hand: without AVX the compiler would give it 16, and the two builds must agree on
// the layout of every state they share.
using v4d = double __attribute__((vector_size(32), aligned(32)));
static_assert(alignof(v4d) == 32 && alignof(v4) == 16 && alignof(v2) == 8);

// Everything the stages touch is plain data: the stages are compiled twice with different
// instruction sets, and no inline function may be shared between the two builds.

// An all-pass chain whose lanes 0-1 run the upper and lanes 2-3 the lower chain of one set.
template <std::size_t N> struct Chain {
    v4 s[N] {};
};
using Kc3Chain = Chain<halfband::Kc3::_kc3Upper.size()>;
using Kc2Chain = Chain<halfband::Kc2::_kc2Upper.size()>;
using Kc1Chain = Chain<halfband::Kc1::_kc1Upper.size()>;

// The coefficients of such a chain: upper in lanes 0-1, lower in lanes 2-3 (0 where the lower
// chain is shorter: those lanes then skip the section).
template <std::size_t N> struct PairedSet {
    v4 a[N] {};
    std::size_t iLower = N;
};
template <std::size_t NU, std::size_t NL>
constexpr PairedSet<NU> pairedCoefficients(
    const std::array<float, NU>& upper, const std::array<float, NL>& lower)
{
    PairedSet<NU> set;
    for (std::size_t i = 0; i < NU; ++i) {
        const float l = i < NL ? lower[i] : 0.0f;
        set.a[i] = v4 {upper[i], upper[i], l, l};
    }
    set.iLower = NL;
    return set;
}
inline constexpr PairedSet<halfband::Kc3::_kc3Upper.size()> kKc3
    = pairedCoefficients(halfband::Kc3::_kc3Upper, halfband::Kc3::_kc3Lower);

// kc3 in double precision, for the halvings (see Halving).
struct Kc3ChainWide {
    v4d s[halfband::Kc3::_kc3Upper.size()] {};
};
struct Kc3SetWide {
    v4d a[halfband::Kc3::_kc3Upper.size()] {};
};
constexpr Kc3SetWide wideKc3()
{
    Kc3SetWide set;
    for (std::size_t i = 0; i < halfband::Kc3::_kc3Upper.size(); ++i) {
        const double u = halfband::Kc3::_kc3Upper[i];
        const double l = halfband::Kc3::_kc3Lower[i];
        set.a[i] = v4d {u, u, l, l};
    }
    return set;
}
inline constexpr Kc3SetWide kKc3Wide = wideKc3();
inline constexpr PairedSet<halfband::Kc2::_kc2Upper.size()> kKc2
    = pairedCoefficients(halfband::Kc2::_kc2Upper, halfband::Kc2::_kc2Lower);
inline constexpr PairedSet<halfband::Kc1::_kc1Upper.size()> kKc1
    = pairedCoefficients(halfband::Kc1::_kc1Upper, halfband::Kc1::_kc1Lower);

// The anti-alias sections in double precision, skewed (step t feeds sample t - k through section k),
// with sections 2j and 2j + 1 in the halves of vector j.
// An odd count leaves the last vector's upper half idle.
struct Prefilter {
    static constexpr int kMaxSections = static_cast<int>(cDSPBlocks::kAntiAliasSections);
    static constexpr int kVectors = (kMaxSections + 1) / 2;
    int iSections = 0;
    v4d c[kVectors] {}, a1[kVectors] {}, a2[kVectors] {};
    v2d gain {};
    v4d w1[kVectors] {}, w2[kVectors] {};
    v4d y[kVectors] {}; // the sections' latest outputs
};
void tune(Prefilter& filter, const sAntiAliasFilter& coefs);
void reset(Prefilter& filter);

// The read position of the fractional stage: the next output lies `whole` + frac / den samples into
// the current call's input, and each output is step + stepFrac / den after the one before.
struct Fraction {
    std::uint64_t whole = 0;
    std::uint64_t frac = 0;
    std::uint64_t step = 0;
    std::uint64_t stepFrac = 0;
    std::uint64_t den = 1;
    double inverse = 1.0; // 1 / den: the point is frac * inverse
};

// A halving of the rate: the low-pass where the plan asks for it, then the kc3 decimator, both in
// double precision. A tone in the half-band's transition band comes out near the lower rate's
// Nyquist frequency at a high level, and single precision would leave rounding products of it
// 125 dB down across the whole band.
struct Halving {
    bool bPrefilter = false;
    Prefilter prefilter;
    Kc3ChainWide kc3;
    int iPending = 0;
    v2d pending {};
};

// The first part of a conversion: the halvings and the low-pass (in double precision) and, for an 8x
// interpolation, the first doubling. It reads input pairs and writes the stream the back part reads.
struct FrontState {
    Halving* pHalvings = nullptr;
    std::size_t iHalvings = 0;
    bool bPrefilter = false;
    Prefilter* pPrefilter = nullptr;
    bool bDoubles = false;
    Kc3Chain kc3;
    // Scratch: the input in double precision (kFrontPiece pairs), the halvings' outputs (half as
    // many), the low-pass's output (kFrontPiece).
    v2d* pWide = nullptr;
    v2d* pPing = nullptr;
    v2d* pPong = nullptr;
    v2* pFiltered = nullptr;
};

// The rest: the doublings the front did not run, and the fractional stage.
struct BackState {
    int iDoublings = 0; // 0 to 3, of kc3 (when the front did not run it), kc2, kc1
    bool bKc3 = false; // the first of them is kc3
    Kc3Chain kc3;
    Kc2Chain kc2;
    Kc1Chain kc1;
    bool bFractional = false;
    Fraction position;
    v2 history[stagekernels::kFractionalHistory] {};
    v2* pStaged = nullptr; // scratch for the doublings: 8 * kBackSlice pairs
    v2* pStaged2 = nullptr; // and one more stage: 4 * kBackSlice pairs
};

// The front works on pieces of at most this many input pairs; the back on slices of at most this
// many front samples.
inline constexpr unsigned long kFrontPiece = 2048;
inline constexpr unsigned long kBackSlice = 512;

struct Kernels {
    // Returns the samples written to `out` (at most 2 * kFrontPiece).
    unsigned long (*front)(FrontState& state, const v2* input, unsigned long count, v2* out);
    // Returns the pairs written to `out`.
    unsigned long (*back)(BackState& state, const v2* input, unsigned long count, v2* out);
    bool bFused;
};

// Separate multiplications and additions: runs anywhere, the same bits as the one-channel converter.
const Kernels& plainKernels();
// Fused multiply-adds (AVX2 and FMA); only where the processor has them.
const Kernels& fusedKernels();
// The fused build where the processor runs it, else the plain one.
const Kernels& bestKernels();

} // namespace pairstages
