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

void cDSPBlocks::ResampleIIRCornerFreq(sBiquadCoefs* pCoefs, float from, float to)
{
    if (from == to)
        return;
    const float halfDifference = (to - from) / 2.0f;
    const float halfSum = (to + from) / 2.0f;
    const float r = static_cast<float>(
        std::sin(static_cast<double>(halfDifference)) / std::sin(static_cast<double>(halfSum)));
    sBiquadCoefs& c = *pCoefs;
    const float r2 = r * r;
    const float u = 1.0f - c.a1 * r - c.a2 * r2;
    const sBiquadCoefs old = c;
    c.b0 = (old.b0 + old.b1 * r + old.b2 * r2) / u;
    c.b1 = (2.0f * old.b0 * r + old.b1 * (1.0f + r2) + 2.0f * old.b2 * r) / u;
    c.b2 = (old.b0 * r2 + old.b1 * r + old.b2) / u;
    c.a1 = ((1.0f + r2) * old.a1 + 2.0f * old.a2 * r - 2.0f * r) / u;
    c.a2 = (old.a2 + old.a1 * r - r2) / u;
}
