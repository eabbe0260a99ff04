#include "audio/fixedrateconverter.h"

#include "audio/halfbandinterpolators.h"
#include "audio/stagekernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The sharp half-band filter is 136 dB down from this fraction of pi at its higher rate.
constexpr float kHalfBandStopBand = 0.535f;
} // namespace

void FixedRateConverter120dB::Prefilter::tune(float stopBandRadians)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        coefs[i] = cDSPBlocks::_antiAliasFilterPrototype[i];
        cDSPBlocks::ResampleIIRCornerFreq(
            &coefs[i], cDSPBlocks::_aafPrototypeStopBandFreqRadians, stopBandRadians);
        sections[i].pCoefs = &coefs[i];
    }
}

void FixedRateConverter120dB::Prefilter::reset()
{
    for (sBiquadSection& section : sections)
        section.reset();
}

void FixedRateConverter120dB::Prefilter::run(const float* input, unsigned long count, float* output)
{
    std::array<float, cDSPBlocks::kAntiAliasSections> w1 {};
    std::array<float, cDSPBlocks::kAntiAliasSections> w2 {};
    for (std::size_t k = 0; k < w1.size(); ++k) {
        w1[k] = sections[k].w1;
        w2[k] = sections[k].w2;
    }
    stagekernels::prefilter(coefs, w1, w2, input, count, output);
    for (std::size_t k = 0; k < w1.size(); ++k) {
        sections[k].w1 = w1[k];
        sections[k].w2 = w2[k];
    }
}

bool FixedRateConverter120dB::IsValidRatio(float ratio)
{
    return std::isfinite(ratio) && ratio > 0.0f;
}

FixedRateConverter120dB::FixedRateConverter120dB(float ratio)
    : m_bValid(IsValidRatio(ratio))
{
    if (!m_bValid)
        return;
    if (ratio >= 1.0f)
        DetermineUpsamplingStrategy(ratio);
    else
        DetermineDownsamplingStrategy(ratio);
    Reset();
}

void FixedRateConverter120dB::DetermineUpsamplingStrategy(float ratio)
{
    using Stage = Plan::Stage;
    if (ratio == 1.0f) {
        m_uInputBlockLimit = 8192;
    } else if (ratio == 2.0f) {
        m_pFirstStage = std::make_unique<Upsampler2x120dB>();
        m_plan.eFirstStage = Stage::Up2;
        m_uInputBlockLimit = 4096;
    } else if (ratio == 4.0f) {
        m_pFirstStage = std::make_unique<Upsampler4x120dB>();
        m_plan.eFirstStage = Stage::Up4;
        m_uInputBlockLimit = 2048;
    } else if (ratio == 8.0f) {
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        m_plan.eFirstStage = Stage::Up8;
        m_uInputBlockLimit = 1024;
    } else {
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        m_plan.eFirstStage = Stage::Up8;
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.125f);
        m_plan.fFractionalRatio = ratio * 0.125f;
        m_uInputBlockLimit = 1024;
    }
    m_plan.uInputBlockLimit = m_uInputBlockLimit;
}

void FixedRateConverter120dB::DetermineDownsamplingStrategy(float ratio)
{
    // Down to half the rate and below, halve the rate with the sharp half-band decimator until the
    // remaining ratio exceeds one half. A halving folds everything from (1 - ratio) pi upward into
    // the output band; where that lies below the half-band's stop band, the anti-alias low-pass
    // tuned to (1 - ratio) pi runs first. The low-pass is never tuned far below pi/2, where
    // frequency warping would pull its pass band under 20 kHz, and neither the residual
    // interpolators nor the fractional stage see a signal above the output band.
    while (ratio <= 0.5f) {
        auto stage = std::make_unique<DecimationStage>();
        Plan::Halving halving;
        if (ratio > 1.0f - kHalfBandStopBand) {
            halving = {true, static_cast<float>((1.0 - static_cast<double>(ratio)) * std::numbers::pi)};
            stage->bPrefilter = true;
            Prefilter tuned;
            tuned.tune(halving.fStopRadians);
            stage->coefs = tuned.coefs;
        }
        m_plan.lstHalvings.push_back(halving);
        m_decimation.push_back(std::move(stage));
        ratio *= 2.0f;
    }
    if (ratio == 1.0f)
        return;
    m_pFirstStage = std::make_unique<Upsampler8x120dB>();
    m_plan.eFirstStage = Plan::Stage::Up8;
    m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.125f);
    m_plan.fFractionalRatio = ratio * 0.125f;
    m_uInputBlockLimit = 1024;
    m_plan.uInputBlockLimit = m_uInputBlockLimit;
    TunePrefilter(ratio);
}

void FixedRateConverter120dB::TunePrefilter(float ratio)
{
    m_bPrefilter = true;
    m_plan.bPrefilter = true;
    m_plan.fPrefilterStopRadians = static_cast<float>(static_cast<double>(ratio) * std::numbers::pi);
    m_prefilter.tune(m_plan.fPrefilterStopRadians);
}

void FixedRateConverter120dB::Reset()
{
    m_prefilter.reset();
    for (const std::unique_ptr<DecimationStage>& stage : m_decimation) {
        stage->w1.fill(0.0);
        stage->w2.fill(0.0);
        stage->down.Reset();
    }
    if (m_pFirstStage)
        m_pFirstStage->Reset();
    if (m_pFractionalStage)
        m_pFractionalStage->Reset();
}

unsigned long FixedRateConverter120dB::Process(const float* input, unsigned long count, float* output)
{
    if (!m_bValid)
        return 0;
    if (m_decimation.empty())
        return ProcessMain(input, count, output);
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n = std::min(count, kBufferSize);
        const float* source = input;
        unsigned long m = n;
        float* target = m_decimationPing.data();
        for (const std::unique_ptr<DecimationStage>& stage : m_decimation) {
            if (stage->bPrefilter) {
                stagekernels::widePrefilter(stage->coefs, stage->w1, stage->w2, source, m,
                    m_decimationInput.data(), m_decimationWide.data());
                source = m_decimationInput.data();
            }
            m = stage->down.Process(source, m, target);
            source = target;
            target = target == m_decimationPing.data() ? m_decimationPong.data() : m_decimationPing.data();
        }
        const unsigned long produced = ProcessMain(source, m, output);
        output += produced;
        total += produced;
        input += n;
        count -= n;
    }
    return total;
}

unsigned long FixedRateConverter120dB::ProcessMain(const float* input, unsigned long count, float* output)
{
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n
            = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_uInputBlockLimit));
        const float* source = input;
        if (m_bPrefilter) {
            m_prefilter.run(input, n, m_prefiltered.data());
            source = m_prefiltered.data();
        }
        unsigned long produced = 0;
        if (m_pFractionalStage) {
            if (m_pFirstStage) {
                const unsigned long m = m_pFirstStage->Process(source, n, m_intermediate.data());
                produced = m_pFractionalStage->Process(m_intermediate.data(), m, output);
            } else {
                produced = m_pFractionalStage->Process(source, n, output);
            }
        } else if (m_pFirstStage) {
            produced = m_pFirstStage->Process(source, n, output);
        } else if (output != source) {
            std::copy(source, source + n, output);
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
