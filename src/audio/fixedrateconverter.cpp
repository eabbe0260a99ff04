#include "audio/fixedrateconverter.h"

#include "audio/halfbanddecimators.h"
#include "audio/halfbandinterpolators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

FixedRateConverter120dB::FixedRateConverter120dB(float ratio)
{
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
    if (ratio == 0.5f) {
        m_pFirstStage = std::make_unique<Downsampler2x120dB>();
        return;
    }
    if (ratio == 0.25f) {
        m_pFirstStage = std::make_unique<Downsampler4x120dB>();
        return;
    }
    if (ratio == 0.125f) {
        m_pFirstStage = std::make_unique<Downsampler8x120dB>();
        return;
    }
    const int k = static_cast<int>(std::ceil(8.0f * ratio));
    if (k >= 5) {
        m_pFirstStage = std::make_unique<Upsampler8x120dB>();
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.125f);
        m_uInputBlockLimit = 1024;
    } else if (k >= 3) {
        m_pFirstStage = std::make_unique<UpsamplerResidual2xto8x120dB>();
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.25f);
        m_uInputBlockLimit = 2048;
    } else if (k == 2) {
        m_pFirstStage = std::make_unique<UpsamplerResidual4xto8x120dB>();
        m_pFractionalStage = std::make_unique<FractionalResampler120dB>(ratio * 0.5f);
        m_uInputBlockLimit = 4096;
    }
    TunePrefilter(ratio);
}

void FixedRateConverter120dB::TunePrefilter(float ratio)
{
    m_bPrefilter = true;
    const float to = static_cast<float>(static_cast<double>(ratio) * std::numbers::pi);
    for (std::size_t i = 0; i < m_prefilter.size(); ++i) {
        m_prefilterCoefs[i] = cDSPBlocks::_antiAliasFilterPrototype[i];
        cDSPBlocks::ResampleIIRCornerFreq(&m_prefilterCoefs[i], cDSPBlocks::_aafPrototypeStopBandFreqRadians, to);
        m_prefilter[i].pCoefs = &m_prefilterCoefs[i];
    }
}

void FixedRateConverter120dB::Reset()
{
    for (sBiquadSection& section : m_prefilter)
        section.reset();
    if (m_pFirstStage)
        m_pFirstStage->Reset();
    if (m_pFractionalStage)
        m_pFractionalStage->Reset();
}

unsigned long FixedRateConverter120dB::Process(const float* input, unsigned long count, float* output)
{
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_uInputBlockLimit));
        const float* source = input;
        if (m_bPrefilter) {
            for (unsigned long i = 0; i < n; ++i) {
                float x = input[i];
                for (sBiquadSection& section : m_prefilter)
                    x = section.run(x);
                m_prefiltered[i] = x;
            }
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
        } else {
            std::copy(source, source + n, output);
            produced = n;
        }
        output += produced;
        total += produced;
        input += n;
        count -= n;
    }
    return total;
}
