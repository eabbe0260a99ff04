/*
 * Interpolates one channel by 2, 4 or 8 through a cascade of polyphase allpass half-band stages,
 * each stage giving two outputs per input, one from an upper and one from a lower chain. The 4x
 * and 8x classes run each stage over a slice of up to kSlice inputs into member buffers before
 * starting the next stage. The residual classes run only the later stages, sample by sample,
 * adding kEpsilon to each input. Reset clears a class's own chains, then its base's.
 */
#include "audio/halfbandinterpolators.h"

#include "audio/stagekernels.h"

#include <algorithm>

using namespace halfband;

// The filter states are copied into locals for the length of a call: the compiler keeps them in
// registers instead of reloading them after every store to the output, which might alias them.
namespace {
using Chain2 = Kc2Allpass<>;
using Chain1 = Kc1Allpass<>;

inline void up2Outer(Chain1& u1, Chain1& l1, float x, float* out)
{
    // The upper chain's sample comes first in the output, then the lower chain's.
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
    stagekernels::up2(m_kc3Upper, m_kc3Lower, input, count, output);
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
    for (unsigned long done = 0; done < count;) {
        // Keeping n at most kSlice lets 2n samples fit in m_stage2x; for example, count 1200 runs
        // as slices of 512, 512 and 176.
        const unsigned long n = std::min(kSlice, count - done);
        stagekernels::up2(m_kc3Upper, m_kc3Lower, input + done, n, m_stage2x.data());
        stagekernels::up2Middle(m_kc2Upper, m_kc2Lower, m_stage2x.data(), 2 * n, output + 4 * done);
        done += n;
    }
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
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = std::min(kSlice, count - done);
        stagekernels::up2(m_kc3Upper, m_kc3Lower, input + done, n, m_stage2x.data());
        stagekernels::up2Middle(m_kc2Upper, m_kc2Lower, m_stage2x.data(), 2 * n, m_stage4x.data());
        // m_stage4x holds 4 * kSlice samples, enough for the 4n samples of the middle stage.
        stagekernels::up2Outer(m_kc1Upper, m_kc1Lower, m_stage4x.data(), 4 * n, output + 8 * done);
        done += n;
    }
    return 8 * count;
}

void UpsamplerResidual4xto8x120dB::Reset()
{
    m_kc1Lower.reset();
    m_kc1Upper.reset();
}

unsigned long UpsamplerResidual4xto8x120dB::Process(const float* input, unsigned long count, float* output)
{
    Chain1 u1 = m_kc1Upper;
    Chain1 l1 = m_kc1Lower;
    for (unsigned long i = 0; i < count; ++i)
        ::up2Outer(u1, l1, input[i] + kEpsilon, output + 2 * i);
    // The states are stored back so that the next call continues the filters where this call
    // stopped.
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
    Chain1 u1 = m_kc1Upper;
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
