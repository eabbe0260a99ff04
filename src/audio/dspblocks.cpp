/*
 * Holds anti-alias low-pass prototypes as cascades of biquad sections and retunes a section to a
 * new corner frequency. Each sAntiAliasPrototype entry pairs a section count with a stop-band
 * frequency and its sections; the last entry reuses the eight-section prototype.
 * ResampleIIRCornerFreq() maps a section designed for one corner onto another, so a prototype can
 * serve other stop bands.
 */
#include "audio/dspblocks.h"

#include <cmath>

// Sections in order of rising pole radius; the overall gain sits in the first one and centres the
// pass-band ripple on 0 dB.
const std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> cDSPBlocks::_antiAliasFilterPrototype {{
    {0.000463757198f, 0.000902747386f, 0.000463757198f, 1.05556417f, -0.307693958f},
    {1.0f, 1.59649706f, 1.0f, 0.874062419f, -0.41344589f},
    {1.0f, 1.15490961f, 1.0f, 0.615932584f, -0.56440866f},
    {1.0f, 0.798208296f, 1.0f, 0.378923208f, -0.704387188f},
    {1.0f, 0.557550013f, 1.0f, 0.201850876f, -0.811631441f},
    {1.0f, 0.40928176f, 1.0f, 0.0847339407f, -0.887376308f},
    {1.0f, 0.325825095f, 1.0f, 0.0155939274f, -0.94067204f},
    {1.0f, 0.288536459f, 1.0f, -0.0164456218f, -0.981417418f},
}};

// Designed as the 16th-order one: sections in order of rising pole radius, the overall gain in the
// first, the ripple centred on 0 dB.
const std::array<cDSPBlocks::sAntiAliasPrototype, 4> cDSPBlocks::_antiAliasPrototypes {{
    {5, 2.2068274f,
        {{
            {0.00207948196f, 0.00409978209f, 0.00207948196f, 0.841382265f, -0.212468415f},
            {1.0f, 1.77804255f, 1.0f, 0.60787636f, -0.353611559f},
            {1.0f, 1.51942694f, 1.0f, 0.300739378f, -0.551508904f},
            {1.0f, 1.31148446f, 1.0f, 0.0538646653f, -0.741226792f},
            {1.0f, 1.20238078f, 1.0f, -0.0824738443f, -0.913149714f},
        }}},
    {6, 1.9742868f,
        {{
            {0.000960167614f, 0.00188329758f, 0.000960167614f, 0.940015674f, -0.252489001f},
            {1.0f, 1.70171738f, 1.0f, 0.735542655f, -0.372875482f},
            {1.0f, 1.35778892f, 1.0f, 0.452661932f, -0.54387939f},
            {1.0f, 1.07107866f, 1.0f, 0.204601184f, -0.704707623f},
            {1.0f, 0.885081351f, 1.0f, 0.0354005136f, -0.836319208f},
            {1.0f, 0.796546102f, 1.0f, -0.0503325351f, -0.946743071f},
        }}},
    {7, 1.8208357f,
        {{
            {0.000586252601f, 0.00114558334f, 0.000586252601f, 0.999706328f, -0.279093087f},
            {1.0f, 1.64817178f, 1.0f, 0.814171731f, -0.388682038f},
            {1.0f, 1.2502104f, 1.0f, 0.550707161f, -0.545956731f},
            {1.0f, 0.919752598f, 1.0f, 0.310028225f, -0.693647683f},
            {1.0f, 0.695328474f, 1.0f, 0.133207038f, -0.810028732f},
            {1.0f, 0.562938452f, 1.0f, 0.0224881824f, -0.897449255f},
            {1.0f, 0.502487421f, 1.0f, -0.0308430232f, -0.96730715f},
        }}},
    {kAntiAliasSections, _aafPrototypeStopBandFreqRadians, _antiAliasFilterPrototype},
}};

// Lowpass-to-lowpass transformation: z^-1 is replaced by (z^-1 + r) / (1 + r z^-1), and the result
// is renormalised so the leading denominator term is 1.
void cDSPBlocks::ResampleIIRCornerFreq(sBiquadCoefs* pCoefs, float from, float to)
{
    // Equal corners would give r = 0, which maps every coefficient to itself.
    if (from == to)
        return;
    const float halfDifference = (to - from) / 2.0f;
    const float halfSum = (to + from) / 2.0f;
    // Going from 1.0 to 1.2 radians gives sin(0.1) / sin(1.1), about 0.112; the sines are taken in
    // double.
    const float r = static_cast<float>(
        std::sin(static_cast<double>(halfDifference)) / std::sin(static_cast<double>(halfSum)));
    sBiquadCoefs& c = *pCoefs;
    const float r2 = r * r;
    // Feedback coefficients are stored with the sign that makes the denominator 1 - a1 z^-1 - a2
    // z^-2; u is its constant term after the substitution, and every new coefficient is divided by
    // it.
    const float u = 1.0f - c.a1 * r - c.a2 * r2;
    // The old values are copied because each new coefficient reads several of them.
    const sBiquadCoefs old = c;
    c.b0 = (old.b0 + old.b1 * r + old.b2 * r2) / u;
    c.b1 = (2.0f * old.b0 * r + old.b1 * (1.0f + r2) + 2.0f * old.b2 * r) / u;
    c.b2 = (old.b0 * r2 + old.b1 * r + old.b2) / u;
    c.a1 = ((1.0f + r2) * old.a1 + 2.0f * old.a2 * r - 2.0f * r) / u;
    c.a2 = (old.a2 + old.a1 * r - r2) / u;
}
