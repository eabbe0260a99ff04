#include "audio/fixedrateconverter.h"

#include "audio/halfbandinterpolators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The sharp half-band filter is 120 dB down from this fraction of pi at its higher rate.
constexpr float kHalfBandStopBand = 0.585f;
} // namespace

void FixedRateConverter120dB::Prefilter::tune(float stopBandRadians)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        coefs[i] = cDSPBlocks::_antiAliasFilterPrototype[i];
        cDSPBlocks::ResampleIIRCornerFreq(&coefs[i], cDSPBlocks::_aafPrototypeStopBandFreqRadians, stopBandRadians);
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
    // Coefficients and states live in locals, so that they stay in registers across the output
    // stores. The sections run skewed: step t feeds sample t - k through section k, so the seven
    // sections of one step are independent and overlap instead of waiting for each other. Every
    // section still sees its samples in order, so the result is that of running them one by one.
    constexpr int K = 7;
    const std::array<sBiquadCoefs, K> c = coefs;
    std::array<float, K> w1{};
    std::array<float, K> w2{};
    for (int k = 0; k < K; ++k) {
        w1[k] = sections[k].w1;
        w2[k] = sections[k].w2;
    }
    std::array<float, K> y{}; // y[k]: section k's latest output
    auto step = [&](int k, float x) {
        const float w = x + 1e-12f + c[k].a1 * w1[k] + c[k].a2 * w2[k];
        y[k] = c[k].b0 * w + c[k].b1 * w1[k] + c[k].b2 * w2[k];
        w2[k] = w1[k];
        w1[k] = w;
    };
    const long n = static_cast<long>(count);
    // Filling and draining the skew: only the sections with a sample in range run.
    auto partialStep = [&](long t) {
        for (int k = K - 1; k >= 0; --k) {
            const long i = t - k;
            if (i < 0 || i >= n)
                continue;
            step(k, k == 0 ? input[i] : y[k - 1]);
            if (k == K - 1)
                output[i] = y[K - 1];
        }
    };
    long t = 0;
    for (; t < std::min<long>(K - 1, n); ++t)
        partialStep(t);
    for (; t < n; ++t) {
        for (int k = K - 1; k > 0; --k)
            step(k, y[k - 1]);
        step(0, input[t]);
        output[t - (K - 1)] = y[K - 1];
    }
    for (; t < n + K - 1; ++t)
        partialStep(t);
    for (int k = 0; k < K; ++k) {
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
    if (ratio == 1.0f) {
        m_uInputBlockLimit = 8192;
    } else if (ratio == 2.0f) {
        m_pFirstStage = std::make_unique<Upsampler2x120dB>();
        m_uInputBlockLimit = 4096;
    } else if (ratio == 4.0f) {
        m_pFirstStage = std::make_unique<Upsampler4x120dB>();
        m_uInputBlockLimit = 2048;
    } else if (ratio == 8.0f) {
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        m_uInputBlockLimit = 1024;
    } else {
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.125f);
        m_uInputBlockLimit = 1024;
    }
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
        if (ratio > 1.0f - kHalfBandStopBand) {
            stage->bPrefilter = true;
            stage->prefilter.tune(static_cast<float>((1.0 - static_cast<double>(ratio)) * std::numbers::pi));
        }
        m_decimation.push_back(std::move(stage));
        ratio *= 2.0f;
    }
    if (ratio == 1.0f)
        return;
    m_pFirstStage = std::make_unique<Upsampler8x120dB>();
    m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.125f);
    m_uInputBlockLimit = 1024;
    TunePrefilter(ratio);
}

void FixedRateConverter120dB::TunePrefilter(float ratio)
{
    m_bPrefilter = true;
    m_prefilter.tune(static_cast<float>(static_cast<double>(ratio) * std::numbers::pi));
}

void FixedRateConverter120dB::Reset()
{
    m_prefilter.reset();
    for (const std::unique_ptr<DecimationStage>& stage : m_decimation) {
        stage->prefilter.reset();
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
                stage->prefilter.run(source, m, m_decimationInput.data());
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
        const unsigned long n = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_uInputBlockLimit));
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
