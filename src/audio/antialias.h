#pragma once

#include "audio/dspblocks.h"

#include <array>
#include <cstddef>

// The anti-alias low-pass as the converter runs it: the cheapest prototype whose transition band
// fits, moved so that its stop band starts where asked. Each section's numerator b0 (1 + c z^-1 +
// z^-2) has its zeros on the unit circle; the b0 of all sections are taken out into one gain, so a
// section costs a multiply-add less. The filter runs in double precision: tuned near pi, its
// sharpest poles resonate where single precision leaves rounding noise at -110 dB.
struct sAntiAliasFilter {
    std::size_t iSections = 0;
    std::array<double, cDSPBlocks::kAntiAliasSections> c {};
    std::array<double, cDSPBlocks::kAntiAliasSections> a1 {};
    std::array<double, cDSPBlocks::kAntiAliasSections> a2 {};
    double dGain = 1.0;
};

namespace antialias {

// The low-pass whose stop band starts at `stopRadians` and whose pass band (within +-0.01 dB) reaches
// at least `passRadians`, both at the rate it runs at.
sAntiAliasFilter tuned(float stopRadians, float passRadians);

// The sections of a prototype moved so that its stop band starts at `stopRadians`.
std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> retuned(
    const cDSPBlocks::sAntiAliasPrototype& prototype, float stopRadians);

} // namespace antialias
