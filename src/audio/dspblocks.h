#pragma once

#include <array>
#include <cstddef>

// One biquad section's coefficients. The feedback terms are stored with the sign with which they
// are added: the denominator is 1 - a1 z^-1 - a2 z^-2.
struct sBiquadCoefs {
    float b0;
    float b1;
    float b2;
    float a1;
    float a2;
};

// A direct-form-II biquad section bound to its coefficients.
struct sBiquadSection {
    const sBiquadCoefs* pCoefs = nullptr;
    float w1 = 0.0f;
    float w2 = 0.0f;

    float run(float x)
    {
        const sBiquadCoefs& c = *pCoefs;
        // The terms of the states are summed first, so that the input waits for one addition
        // and one multiplication only (see stagekernels::prefilter).
        const float w = x + (1e-12f + c.a2 * w2 + c.a1 * w1);
        const float y = c.b0 * w + (c.b1 * w1 + c.b2 * w2);
        w2 = w1;
        w1 = w;
        return y;
    }
    void reset() { w1 = w2 = 0.0f; }
};

class cDSPBlocks {
public:
    // Moves a low-pass section's corner from `from` to `to` (radians at the filter's rate) with the
    // low-pass to low-pass all-pass substitution z^-1 -> (z^-1 + r) / (1 + r z^-1).
    static void ResampleIIRCornerFreq(sBiquadCoefs* pCoefs, float from, float to);

    // The 16th-order elliptic anti-alias low-pass: within +-0.01 dB up to pi/2, at least 134.5 dB
    // down from 1.7132352 rad to pi. Retuned so that its stop band starts at the output's Nyquist
    // frequency, it still passes 20 kHz flat at every rate it runs at, and alias products of
    // -1 dBFS tones stay below -125 dBFS.
    static constexpr std::size_t kAntiAliasSections = 8;
    static const std::array<sBiquadCoefs, kAntiAliasSections> _antiAliasFilterPrototype;
    static constexpr float _aafPrototypePassBandFreqRadians = 1.5707964f;
    static constexpr float _aafPrototypeStopBandFreqRadians = 1.7132352f;

    // Cheaper designs of the same kind for wider transition bands: elliptic low-passes of order 10,
    // 12 and 14 (within +-0.0075 dB up to pi/2, 136.5 dB down from their stop-band edge), and the
    // 16th-order one above. A converter takes the cheapest whose transition band fits.
    struct sAntiAliasPrototype {
        std::size_t iSections;
        float fStopBandRadians; // the pass band ends at pi/2
        std::array<sBiquadCoefs, kAntiAliasSections> coefs;
    };
    static const std::array<sAntiAliasPrototype, 4> _antiAliasPrototypes;
};
