#include "audio/fractionalresampler.h"

#include "audio/stagekernels.h"

FractionalResampler120dB::FractionalResampler120dB(float ratio)
    : m_fStep(1.0f / ratio)
    , m_fRatio(ratio)
{
}

void FractionalResampler120dB::Reset()
{
    m_dPosition = 0.0;
    m_fHistory.fill(0.0f);
}

unsigned long FractionalResampler120dB::Process(const float* input, unsigned long count, float* output)
{
    return stagekernels::fractional(m_dPosition, m_fStep, m_fHistory, input, count, output);
}
