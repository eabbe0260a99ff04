#pragma once

#include "audio/dspblocks.h"
#include "audio/fractionalresampler.h"
#include "audio/halfbanddecimators.h"
#include "audio/iresampler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Converts one channel by a fixed ratio (output rate / input rate) with about 120 dB of alias
// and image rejection, from half-band stages, a retuned elliptic anti-alias low-pass and a
// polynomial interpolator. Allocates nothing while processing.
class FixedRateConverter120dB : public IResampler {
public:
    // A ratio that is zero, negative or not finite is refused: the converter is then not valid and
    // produces nothing.
    explicit FixedRateConverter120dB(float ratio);
    static bool IsValidRatio(float ratio);
    bool isValid() const { return m_bValid; }
    FixedRateConverter120dB(const FixedRateConverter120dB&) = delete;
    FixedRateConverter120dB& operator=(const FixedRateConverter120dB&) = delete;

    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

    static constexpr unsigned long kBufferSize = 8192;

    // The stages chosen for the ratio, for engines that run the same chain on several channels.
    struct Plan {
        enum class Stage { None, Up2, Up4, Up8 };
        struct Halving {
            bool bPrefilter = false;
            float fStopRadians = 0.0f;
        };
        std::vector<Halving> lstHalvings; // rate halvings in front of the main path
        bool bPrefilter = false; // the anti-alias low-pass of the main path
        float fPrefilterStopRadians = 0.0f;
        Stage eFirstStage = Stage::None;
        float fFractionalRatio = 0.0f; // 0: no fractional stage
        std::uint64_t uInputBlockLimit = kBufferSize;
    };
    const Plan& plan() const { return m_plan; }

    // The sections of the anti-alias low-pass, moved so that its stop-band edge lies at
    // `stopBandRadians` of the rate it runs at.
    struct Prefilter {
        std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> coefs {};
        std::array<sBiquadSection, cDSPBlocks::kAntiAliasSections> sections {};

        void tune(float stopBandRadians);
        void reset();
        void run(const float* input, unsigned long count, float* output);
    };

private:
    // A halving of the rate in front of the main path, with a low-pass in front of it where the
    // half-band filter alone would let content fold into the output band.
    struct DecimationStage {
        Downsampler2x120dB down;
        std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> coefs {};
        std::array<double, cDSPBlocks::kAntiAliasSections> w1 {};
        std::array<double, cDSPBlocks::kAntiAliasSections> w2 {};
        bool bPrefilter = false;
    };

    void DetermineUpsamplingStrategy(float ratio);
    void DetermineDownsamplingStrategy(float ratio);
    void TunePrefilter(float ratio);
    unsigned long ProcessMain(const float* input, unsigned long count, float* output);

    std::unique_ptr<IResampler> m_pFirstStage;
    std::unique_ptr<FractionalResampler120dB> m_pFractionalStage;
    std::array<float, kBufferSize> m_intermediate {};
    std::array<float, kBufferSize> m_prefiltered {};
    std::uint64_t m_uInputBlockLimit = kBufferSize;
    Prefilter m_prefilter;
    bool m_bPrefilter = false;
    bool m_bValid = true;
    std::vector<std::unique_ptr<DecimationStage>> m_decimation;
    Plan m_plan;
    std::array<float, kBufferSize> m_decimationInput {};
    std::array<double, kBufferSize> m_decimationWide {};
    std::array<float, kBufferSize / 2> m_decimationPing {};
    std::array<float, kBufferSize / 2> m_decimationPong {};
};
