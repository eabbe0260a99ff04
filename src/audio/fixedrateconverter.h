#pragma once

#include "audio/dspblocks.h"
#include "audio/fractionalresampler.h"
#include "audio/iresampler.h"

#include <array>
#include <cstdint>
#include <memory>

// Converts one channel by a fixed ratio (output rate / input rate) with about 120 dB of alias
// and image rejection, from half-band stages, a retuned elliptic anti-alias low-pass and a
// polynomial interpolator. Allocates nothing while processing.
class FixedRateConverter120dB : public IResampler {
public:
    explicit FixedRateConverter120dB(float ratio);
    FixedRateConverter120dB(const FixedRateConverter120dB&) = delete;
    FixedRateConverter120dB& operator=(const FixedRateConverter120dB&) = delete;

    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

    static constexpr unsigned long kBufferSize = 8192;

private:
    void DetermineUpsamplingStrategy(float ratio);
    void DetermineDownsamplingStrategy(float ratio);
    void TunePrefilter(float ratio);

    std::unique_ptr<IResampler> m_pFirstStage;
    std::unique_ptr<FractionalResampler120dB> m_pFractionalStage;
    std::array<float, kBufferSize> m_intermediate{};
    std::array<float, kBufferSize> m_prefiltered{};
    std::uint64_t m_uInputBlockLimit = kBufferSize;
    std::array<sBiquadCoefs, 7> m_prefilterCoefs{};
    std::array<sBiquadSection, 7> m_prefilter{};
    bool m_bPrefilter = false;
};
