/*
 * Decimators by 2, 4 and 8, built from polyphase all-pass half-band stages. Each output of the 4x
 * and 8x versions comes from one group of 4 or 8 inputs, which passes through the outer
 * coefficient sets first and then inward through Kc2 and Kc3. decimate keeps partial groups
 * between calls; the 2x version leaves that to stagekernels::down2.
 */
#include "audio/halfbanddecimators.h"

#include "audio/stagekernels.h"

using namespace halfband;

namespace {
// Groups of `factor` samples through `group`; leftovers wait in `pending` for the next call.
template <int factor, typename Group>
unsigned long decimate(
    const float* input, unsigned long count, float* output, int& iPending, float* pending, Group group)
{
    const unsigned long total = static_cast<unsigned long>(iPending) + count;
    unsigned long used = 0;
    unsigned long produced = 0;
    // For example, with factor 4, three samples pending and six new ones: one input completes the
    // pending group, one full group follows straight from input, and one sample is left waiting,
    // giving two outputs. A total below the factor only adds to pending.
    if (total >= factor) {
        if (iPending > 0) {
            while (iPending < factor)
                pending[iPending++] = input[used++];
            output[produced++] = group(pending);
            iPending = 0;
        }
        for (; count - used >= factor; used += factor)
            output[produced++] = group(input + used);
    }
    while (used < count)
        pending[iPending++] = input[used++];
    return produced;
}
} // namespace

float Downsampler2x120dB::filter2(float x0, float x1)
{
    // Odd samples go through the upper chain and even samples through the lower one, and their
    // mean is the half-rate output.
    return 0.5f
        * (m_kc3Upper.run(x1 + kEpsilon, Kc3::_kc3Upper) + m_kc3Lower.run(x0 + kEpsilon, Kc3::_kc3Lower));
}

void Downsampler2x120dB::Reset()
{
    m_iPending = 0;
    m_fPending[0] = m_fPending[1] = 0.0f;
    m_kc3Lower.reset();
    m_kc3Upper.reset();
}

unsigned long Downsampler2x120dB::Process(const float* input, unsigned long count, float* output)
{
    return stagekernels::down2(m_kc3Upper, m_kc3Lower, m_iPending, m_fPending[0], input, count, output);
}

float Downsampler4x120dB::DownFilter(const float* x)
{
    const float h0
        = m_kc2Upper.run(x[1] + kEpsilon, Kc2::_kc2Upper) + m_kc2Lower.run(x[0] + kEpsilon, Kc2::_kc2Lower);
    const float h1
        = m_kc2Upper.run(x[3] + kEpsilon, Kc2::_kc2Upper) + m_kc2Lower.run(x[2] + kEpsilon, Kc2::_kc2Lower);
    // Each stage contributes one factor of one half: filter2 applies Kc3's, and this line applies
    // Kc2's.
    return 0.5f * filter2(h0, h1);
}

void Downsampler4x120dB::Reset()
{
    m_iPending4 = 0;
    for (float& f : m_fPending4)
        f = 0.0f;
    m_kc2Lower.reset();
    m_kc2Upper.reset();
    // The base class's Reset clears the Kc3 stage too.
    Downsampler2x120dB::Reset();
}

unsigned long Downsampler4x120dB::Process(const float* input, unsigned long count, float* output)
{
    return decimate<4>(
        input, count, output, m_iPending4, m_fPending4, [this](const float* x) { return DownFilter(x); });
}

float Downsampler8x120dB::filter8(const float* x)
{
    float w[4];
    for (int j = 0; j < 4; ++j)
        w[j] = m_kc1Upper.run(x[2 * j + 1] + kEpsilon, Kc1::_kc1Upper)
            + m_kc1Lower.run(x[2 * j] + kEpsilon, Kc1::_kc1Lower);
    return 0.5f * DownFilter(w);
}

void Downsampler8x120dB::Reset()
{
    m_iPending8 = 0;
    for (float& f : m_fPending8)
        f = 0.0f;
    m_kc1Lower.reset();
    m_kc1Upper.reset();
    Downsampler4x120dB::Reset();
}

unsigned long Downsampler8x120dB::Process(const float* input, unsigned long count, float* output)
{
    return decimate<8>(
        input, count, output, m_iPending8, m_fPending8, [this](const float* x) { return filter8(x); });
}
