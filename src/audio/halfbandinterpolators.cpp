#include "audio/halfbandinterpolators.h"

#include <algorithm>

using namespace halfband;

// The filter states are copied into locals for the length of a call: the compiler keeps them in
// registers instead of reloading them after every store to the output, which might alias them.
namespace {
using Chain5 = AllpassChain<5>;
using Chain2 = AllpassChain<2>;
using Chain1 = AllpassChain<1>;

inline void up2(Chain5& u3, Chain5& l3, float x, float* out)
{
    const float xe = x + kEpsilon;
    out[0] = u3.run(xe, Kc3::_kc3Upper);
    out[1] = l3.run(xe, Kc3::_kc3Lower);
}

inline void up4(Chain5& u3, Chain5& l3, Chain2& u2, Chain2& l2, float x, float* out)
{
    float ul[2];
    up2(u3, l3, x, ul);
    out[0] = u2.run(ul[0], Kc2::_kc2Upper);
    out[1] = l2.run(ul[0], Kc2::_kc2Lower);
    out[2] = u2.run(ul[1], Kc2::_kc2Upper);
    out[3] = l2.run(ul[1], Kc2::_kc2Lower);
}

inline void up2Outer(Chain2& u1, Chain1& l1, float x, float* out)
{
    out[0] = u1.run(x, Kc1::_kc1Upper);
    out[1] = l1.run(x, Kc1::_kc1Lower);
}
} // namespace

void Upsampler2x120dB::Reset()
{
    m_kc3Lower.reset();
    m_kc3Upper.reset();
}

unsigned long Upsampler2x120dB::Process(const float* input, unsigned long count, float* output)
{
    Chain5 u3 = m_kc3Upper;
    Chain5 l3 = m_kc3Lower;
    for (unsigned long i = 0; i < count; ++i)
        ::up2(u3, l3, input[i], output + 2 * i);
    m_kc3Upper = u3;
    m_kc3Lower = l3;
    return 2 * count;
}

void Upsampler4x120dB::Reset()
{
    m_kc2Lower.reset();
    m_kc2Upper.reset();
    Upsampler2x120dB::Reset();
}

unsigned long Upsampler4x120dB::Process(const float* input, unsigned long count, float* output)
{
    Chain5 u3 = m_kc3Upper;
    Chain5 l3 = m_kc3Lower;
    Chain2 u2 = m_kc2Upper;
    Chain2 l2 = m_kc2Lower;
    for (unsigned long i = 0; i < count; ++i)
        up4(u3, l3, u2, l2, input[i], output + 4 * i);
    m_kc3Upper = u3;
    m_kc3Lower = l3;
    m_kc2Upper = u2;
    m_kc2Lower = l2;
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
    Chain5 u3 = m_kc3Upper;
    Chain5 l3 = m_kc3Lower;
    Chain2 u2 = m_kc2Upper;
    Chain2 l2 = m_kc2Lower;
    Chain2 u1 = m_kc1Upper;
    Chain1 l1 = m_kc1Lower;
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = std::min(kSlice, count - done);
        const float* in = input + done;
        float* s2 = m_stage2x.data();
        float* s4 = m_stage4x.data();
        for (unsigned long i = 0; i < n; ++i)
            ::up2(u3, l3, in[i], s2 + 2 * i);
        for (unsigned long i = 0; i < 2 * n; ++i) {
            s4[2 * i] = u2.run(s2[i], Kc2::_kc2Upper);
            s4[2 * i + 1] = l2.run(s2[i], Kc2::_kc2Lower);
        }
        float* out = output + 8 * done;
        for (unsigned long i = 0; i < 4 * n; ++i)
            ::up2Outer(u1, l1, s4[i], out + 2 * i);
        done += n;
    }
    m_kc3Upper = u3;
    m_kc3Lower = l3;
    m_kc2Upper = u2;
    m_kc2Lower = l2;
    m_kc1Upper = u1;
    m_kc1Lower = l1;
    return 8 * count;
}

void UpsamplerResidual4xto8x120dB::Reset()
{
    m_kc1Lower.reset();
    m_kc1Upper.reset();
}

unsigned long UpsamplerResidual4xto8x120dB::Process(const float* input, unsigned long count, float* output)
{
    Chain2 u1 = m_kc1Upper;
    Chain1 l1 = m_kc1Lower;
    for (unsigned long i = 0; i < count; ++i)
        ::up2Outer(u1, l1, input[i] + kEpsilon, output + 2 * i);
    m_kc1Upper = u1;
    m_kc1Lower = l1;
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
    Chain2 u2 = m_kc2Upper;
    Chain2 l2 = m_kc2Lower;
    Chain2 u1 = m_kc1Upper;
    Chain1 l1 = m_kc1Lower;
    for (unsigned long i = 0; i < count; ++i) {
        const float xe = input[i] + kEpsilon;
        const float u = u2.run(xe, Kc2::_kc2Upper);
        const float l = l2.run(xe, Kc2::_kc2Lower);
        float* out = output + 4 * i;
        ::up2Outer(u1, l1, u, out);
        ::up2Outer(u1, l1, l, out + 2);
    }
    m_kc2Upper = u2;
    m_kc2Lower = l2;
    m_kc1Upper = u1;
    m_kc1Lower = l1;
    return 4 * count;
}
