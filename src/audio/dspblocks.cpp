#include "audio/dspblocks.h"

#include <cmath>

const std::array<sBiquadCoefs, 7> cDSPBlocks::_antiAliasFilterPrototype {{
    {0.0010589897f, 0.0020462256f, 0.0010589897f, 1.0880072f, -0.33465633f},
    {1.0f, 1.5096714f, 1.0f, 0.8522583f, -0.46277827f},
    {1.0f, 1.0271904f, 1.0f, 0.5459411f, -0.63017523f},
    {1.0f, 0.6777551f, 1.0f, 0.29427063f, -0.7699713f},
    {1.0f, 0.4654709f, 1.0f, 0.12680875f, -0.86755806f},
    {1.0f, 0.34998837f, 1.0f, 0.030210903f, -0.9326063f},
    {1.0f, 0.29983246f, 1.0f, -0.0134682795f, -0.9793069f},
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
