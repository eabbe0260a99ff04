/*
 * Runs a ConverterPlan as a chain of stages. Input is widened to double in chunks of up to
 * kBufferSize, halved by each DecimationStage (each optionally low-passed first), low-passed by
 * the plan's anti-alias filter, and narrowed back to float for ProcessMain. ProcessMain then runs
 * the optional half-band upsampler and after it the optional fractional resampler. With no
 * halvings and no low-pass, the double-precision part is skipped. The constructor and tune size
 * every buffer.
 */
#include "audio/fixedrateconverter.h"

#include "audio/halfbandinterpolators.h"
#include "audio/stagekernels.h"

#include <algorithm>
#include <cmath>

void FixedRateConverter120dB::Prefilter::tune(float stopBandRadians, float passBandRadians)
{
    // tune must run before run or runWide, because it also sizes the scratch buffer that run
    // converts through.
    filter = antialias::tuned(stopBandRadians, passBandRadians);
    scratch.resize(kBufferSize);
    reset();
}

void FixedRateConverter120dB::Prefilter::reset()
{
    w1.fill(0.0);
    w2.fill(0.0);
}

void FixedRateConverter120dB::Prefilter::run(const float* input, unsigned long count, float* output)
{
    // Each chunk goes through scratch, so section states carry over from one chunk to the next.
    // Output may be the same buffer as input, since each chunk is read in full before any of it is
    // written.
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = std::min(count - done, kBufferSize);
        for (unsigned long i = 0; i < n; ++i)
            scratch[i] = input[done + i];
        runWide(scratch.data(), n, scratch.data());
        for (unsigned long i = 0; i < n; ++i)
            output[done + i] = static_cast<float>(scratch[i]);
        done += n;
    }
}

void FixedRateConverter120dB::Prefilter::runWide(const double* input, unsigned long count, double* output)
{
    stagekernels::prefilter(filter, w1, w2, input, count, output);
}

bool FixedRateConverter120dB::IsValidRatio(float ratio)
{
    return std::isfinite(ratio) && ratio > 0.0f;
}

FixedRateConverter120dB::FixedRateConverter120dB(float ratio)
    : FixedRateConverter120dB(Plan::forRatio(ConversionRatio::fromFloat(ratio)))
{
}

FixedRateConverter120dB::FixedRateConverter120dB(const Plan& plan)
    : m_plan(plan)
{
    // An invalid plan builds no stages, and Process returns 0 for it.
    if (!m_plan.bValid)
        return;
    for (const Plan::Halving& h : m_plan.lstHalvings) {
        auto stage = std::make_unique<DecimationStage>();
        stage->bPrefilter = h.bPrefilter;
        if (h.bPrefilter)
            stage->prefilter.tune(h.fStopRadians, h.fPassRadians);
        m_decimation.push_back(std::move(stage));
    }
    if (m_plan.bPrefilter)
        m_prefilter.tune(m_plan.fPrefilterStopRadians, m_plan.fPrefilterPassRadians);
    // The double buffers exist only when there is double-precision work, and Process tests m_wide
    // for emptiness to choose its path. Halving a full chunk yields about half of it, which sets
    // the ping and pong sizes.
    if (!m_decimation.empty() || m_plan.bPrefilter) {
        m_wide.resize(kBufferSize);
        m_widePing.resize(kBufferSize / 2 + 1);
        m_widePong.resize(kBufferSize / 2 + 1);
    }
    switch (m_plan.eFirstStage) {
    case Plan::Stage::None:
        break;
    case Plan::Stage::Up2:
        m_pFirstStage = std::make_unique<Upsampler2x120dB>();
        break;
    case Plan::Stage::Up4:
        m_pFirstStage = std::make_unique<Upsampler4x120dB>();
        break;
    case Plan::Stage::Up8:
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        break;
    }
    if (m_plan.hasFractional())
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(
            stagekernels::FractionalStep::of(m_plan.uStepNum, m_plan.uStepDen), m_plan.uStart);
    Reset();
}

void FixedRateConverter120dB::Reset()
{
    m_prefilter.reset();
    for (const std::unique_ptr<DecimationStage>& stage : m_decimation) {
        stage->prefilter.reset();
        stage->upper.reset();
        stage->lower.reset();
        stage->iPending = 0;
        stage->pending = 0.0;
    }
    if (m_pFirstStage)
        m_pFirstStage->Reset();
    if (m_pFractionalStage)
        m_pFractionalStage->Reset();
}

unsigned long FixedRateConverter120dB::Process(const float* input, unsigned long count, float* output)
{
    if (!m_plan.bValid)
        return 0;
    if (m_wide.empty())
        return ProcessMain(input, count, output);
    // The halvings and the low-pass in double precision, a chunk at a time.
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n = std::min(count, kBufferSize);
        for (unsigned long i = 0; i < n; ++i)
            m_wide[i] = input[i];
        // Halvings alternate between the two buffers: the first reads m_wide and writes ping, the
        // second reads ping and writes pong, and the third writes ping again. With three halvings,
        // 8192 samples become about 1024.
        double* source = m_wide.data();
        unsigned long m = n;
        double* target = m_widePing.data();
        for (const std::unique_ptr<DecimationStage>& stage : m_decimation) {
            // The stage's low-pass filters its input in place before that input is halved.
            if (stage->bPrefilter)
                stage->prefilter.runWide(source, m, source);
            m = stagekernels::down2(
                stage->upper, stage->lower, stage->iPending, stage->pending, source, m, target);
            source = target;
            target = target == m_widePing.data() ? m_widePong.data() : m_widePing.data();
        }
        // The plan's final low-pass also works in place, on whichever buffer the last halving
        // wrote.
        if (m_plan.bPrefilter)
            m_prefilter.runWide(source, m, source);
        for (unsigned long done = 0; done < m;) {
            // m never exceeds kBufferSize here, so this takes one pass in practice; output
            // advances by what each pass produced.
            const auto k = static_cast<unsigned long>(std::min<std::uint64_t>(m - done, kBufferSize));
            for (unsigned long i = 0; i < k; ++i)
                m_prefiltered[i] = static_cast<float>(source[done + i]);
            const unsigned long produced = ProcessMain(m_prefiltered.data(), k, output);
            output += produced;
            total += produced;
            done += k;
        }
        input += n;
        count -= n;
    }
    return total;
}

unsigned long FixedRateConverter120dB::ProcessMain(const float* input, unsigned long count, float* output)
{
    unsigned long total = 0;
    while (count > 0) {
        // Blocks are capped at the plan's uInputBlockLimit. With an upsampler before the
        // fractional stage, each block's upsampled output is held in m_intermediate, which has
        // room for kBufferSize floats.
        const auto n = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_plan.uInputBlockLimit));
        unsigned long produced = 0;
        if (m_pFractionalStage) {
            if (m_pFirstStage) {
                const unsigned long m = m_pFirstStage->Process(input, n, m_intermediate.data());
                produced = m_pFractionalStage->Process(m_intermediate.data(), m, output);
            } else {
                produced = m_pFractionalStage->Process(input, n, output);
            }
        } else if (m_pFirstStage) {
            produced = m_pFirstStage->Process(input, n, output);
        } else if (output != input) {
            std::copy(input, input + n, output);
            produced = n;
        } else {
            produced = n;
        }
        output += produced;
        total += produced;
        input += n;
        count -= n;
    }
    return total;
}
