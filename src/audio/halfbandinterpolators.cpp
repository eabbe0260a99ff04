#include "audio/halfbandinterpolators.h"

using namespace halfband;

void Upsampler2x120dB::up2(float x, float* out)
{
    const float xe = x + kEpsilon;
    out[0] = m_kc3Upper.run(xe, Kc3::_kc3Upper);
    out[1] = m_kc3Lower.run(xe, Kc3::_kc3Lower);
}

void Upsampler2x120dB::Reset()
{
    m_kc3Lower.reset();
    m_kc3Upper.reset();
}

unsigned long Upsampler2x120dB::Process(const float* input, unsigned long count, float* output)
{
    for (unsigned long i = 0; i < count; ++i)
        up2(input[i], output + 2 * i);
    return 2 * count;
}

void Upsampler4x120dB::UpFilter(float x, float* out)
{
    float ul[2];
    up2(x, ul);
    out[0] = m_kc2Upper.run(ul[0], Kc2::_kc2Upper);
    out[1] = m_kc2Lower.run(ul[0], Kc2::_kc2Lower);
    out[2] = m_kc2Upper.run(ul[1], Kc2::_kc2Upper);
    out[3] = m_kc2Lower.run(ul[1], Kc2::_kc2Lower);
}

void Upsampler4x120dB::Reset()
{
    m_kc2Lower.reset();
    m_kc2Upper.reset();
    Upsampler2x120dB::Reset();
}

unsigned long Upsampler4x120dB::Process(const float* input, unsigned long count, float* output)
{
    for (unsigned long i = 0; i < count; ++i)
        UpFilter(input[i], output + 4 * i);
    return 4 * count;
}

void Upsampler8x120dB::Reset()
{
    m_kc1Lower.reset();
    m_kc1Upper.reset();
    Upsampler4x120dB::Reset();
}

unsigned long Upsampler8x120dB::Process(const float* input, unsigned long count, float* output)
{
    for (unsigned long i = 0; i < count; ++i) {
        float q[4];
        UpFilter(input[i], q);
        float* out = output + 8 * i;
        for (int j = 0; j < 4; ++j) {
            out[2 * j] = m_kc1Upper.run(q[j], Kc1::_kc1Upper);
            out[2 * j + 1] = m_kc1Lower.run(q[j], Kc1::_kc1Lower);
        }
    }
    return 8 * count;
}

void UpsamplerResidual4xto8x120dB::up2Outer(float x, float* out)
{
    out[0] = m_kc1Upper.run(x, Kc1::_kc1Upper);
    out[1] = m_kc1Lower.run(x, Kc1::_kc1Lower);
}

void UpsamplerResidual4xto8x120dB::Reset()
{
    m_kc1Lower.reset();
    m_kc1Upper.reset();
}

unsigned long UpsamplerResidual4xto8x120dB::Process(const float* input, unsigned long count, float* output)
{
    for (unsigned long i = 0; i < count; ++i)
        up2Outer(input[i] + kEpsilon, output + 2 * i);
    return 2 * count;
}

void UpsamplerResidual2xto8x120dB::Reset()
{
    m_kc2Lower.reset();
    m_kc2Upper.reset();
    UpsamplerResidual4xto8x120dB::Reset();
}

unsigned long UpsamplerResidual2xto8x120dB::Process(const float* input, unsigned long count, float* output)
{
    for (unsigned long i = 0; i < count; ++i) {
        const float xe = input[i] + kEpsilon;
        const float u = m_kc2Upper.run(xe, Kc2::_kc2Upper);
        const float l = m_kc2Lower.run(xe, Kc2::_kc2Lower);
        float* out = output + 4 * i;
        up2Outer(u, out);
        up2Outer(l, out + 2);
    }
    return 4 * count;
}
