/*
 * Wraps stagekernels::fractional with the state it needs between calls: the step, the start
 * position, the running position and the sample history, so each Process call continues where the
 * last one stopped.
 */
#include "audio/fractionalresampler.h"

#include "audio/converterplan.h"

namespace {
stagekernels::FractionalStep stepOf(float ratio)
{
    const ConversionRatio r = ConversionRatio::fromFloat(ratio);
    // An unusable ratio falls back to a step of one input sample per output.
    return stagekernels::FractionalStep::of(r.isValid() ? r.uIn : 1, r.isValid() ? r.uOut : 1);
}
} // namespace

FractionalResampler120dB::FractionalResampler120dB(float ratio)
    : FractionalResampler120dB(stepOf(ratio), 0)
{
}

FractionalResampler120dB::FractionalResampler120dB(
    const stagekernels::FractionalStep& step, std::uint64_t start)
    : m_step(step)
    , m_start(stagekernels::FractionalPosition::at(start, step))
    , m_position(m_start)
{
}

void FractionalResampler120dB::Reset()
{
    m_position = m_start;
    m_fHistory.fill(0.0f);
}

unsigned long FractionalResampler120dB::Process(const float* input, unsigned long count, float* output)
{
    return stagekernels::fractional(m_position, m_step, m_fHistory, input, count, output);
}
