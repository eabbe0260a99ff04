#include "audio/fractionalresampler.h"

FractionalResampler120dB::FractionalResampler120dB(float ratio)
    : m_fStep(1.0f / ratio)
    , m_fRatio(ratio)
{
}

void FractionalResampler120dB::Reset()
{
    m_dPosition = 0.0;
    m_fHistory[0] = m_fHistory[1] = m_fHistory[2] = 0.0f;
}

unsigned long FractionalResampler120dB::Process(const float* input, unsigned long count, float* output)
{
    // Index -1..-3 reach back into the previous call's last samples.
    auto sample = [&](long index) { return index >= 0 ? input[index] : m_fHistory[3 + index]; };
    const double n = static_cast<double>(count);
    const double step = static_cast<double>(m_fStep);
    unsigned long produced = 0;
    while (m_dPosition < n) {
        const long k = static_cast<long>(m_dPosition);
        const float z = static_cast<float>(m_dPosition - static_cast<double>(k)) - 0.5f;
        const float ym1 = sample(k - 3);
        const float y0 = sample(k - 2);
        const float y1 = sample(k - 1);
        const float y2 = input[k];
        const float even1 = y1 + y0;
        const float odd1 = y1 - y0;
        const float even2 = y2 + ym1;
        const float odd2 = y2 - ym1;
        const float c0 = 0.46771532f * even1 + 0.03228467f * even2;
        const float c1 = 0.5544866f * odd1 + 0.14851181f * odd2;
        const float c2 = -0.25058728f * even1 + 0.25058764f * even2;
        const float c3 = -0.4920902f * odd1 + 0.16399415f * odd2;
        const float c4 = 0.0025507454f * even1 - 0.002552269f * even2;
        output[produced++] = (((c4 * z + c3) * z + c2) * z + c1) * z + c0;
        m_dPosition += step;
    }
    if (count >= 3) {
        for (int i = 0; i < 3; ++i)
            m_fHistory[i] = input[count - 3 + static_cast<unsigned long>(i)];
    } else {
        // A short call shifts its samples into the history.
        for (unsigned long i = 0; i < count; ++i) {
            m_fHistory[0] = m_fHistory[1];
            m_fHistory[1] = m_fHistory[2];
            m_fHistory[2] = input[i];
        }
    }
    m_dPosition -= n;
    return produced;
}
