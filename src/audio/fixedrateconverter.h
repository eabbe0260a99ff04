#pragma once

#include "audio/antialias.h"
#include "audio/converterplan.h"
#include "audio/dspblocks.h"
#include "audio/fractionalresampler.h"
#include "audio/halfband.h"
#include "audio/iresampler.h"

#include <array>
#include <memory>
#include <vector>

// Converts one channel by a fixed ratio (output rate / input rate) with 120 dB or more of alias
// and image rejection up to the output's Nyquist frequency, from half-band stages, a retuned
// elliptic low-pass and a polynomial interpolator. Allocates nothing while processing.
class FixedRateConverter120dB : public IResampler {
public:
    using Plan = ConverterPlan;

    // A ratio that is zero, negative or not finite is refused: the converter is then not valid and
    // produces nothing. The ratio is taken as the closest small fraction (e.g. 147/160).
    explicit FixedRateConverter120dB(float ratio);
    explicit FixedRateConverter120dB(const Plan& plan);
    static bool IsValidRatio(float ratio);
    bool isValid() const { return m_plan.bValid; }
    FixedRateConverter120dB(const FixedRateConverter120dB&) = delete;
    FixedRateConverter120dB& operator=(const FixedRateConverter120dB&) = delete;

    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

    static constexpr unsigned long kBufferSize = 8192;

    const Plan& plan() const { return m_plan; }

    // The anti-alias low-pass (see antialias.h), its stop band from `stopBandRadians` and its pass
    // band up to `passBandRadians` of the rate it runs at.
    struct Prefilter {
        sAntiAliasFilter filter;
        std::array<double, cDSPBlocks::kAntiAliasSections> w1 {};
        std::array<double, cDSPBlocks::kAntiAliasSections> w2 {};
        std::vector<double> scratch;

        void tune(float stopBandRadians, float passBandRadians);
        void reset();
        void run(const float* input, unsigned long count, float* output);
        // In double precision throughout; `output` may be `input`.
        void runWide(const double* input, unsigned long count, double* output);
    };

private:
    // A halving of the rate, in double precision like the low-pass: a tone in the half-band's
    // transition band comes out near the lower rate's Nyquist frequency at a high level, and single
    // precision would leave rounding products of it 125 dB down across the band.
    struct DecimationStage {
        Prefilter prefilter;
        bool bPrefilter = false;
        halfband::Kc3Allpass<double> upper;
        halfband::Kc3Allpass<double> lower;
        int iPending = 0;
        double pending = 0.0;
    };

    // The first stage and the fractional stage.
    unsigned long ProcessMain(const float* input, unsigned long count, float* output);

    Plan m_plan;
    std::unique_ptr<IResampler> m_pFirstStage;
    std::unique_ptr<FractionalResampler120dB> m_pFractionalStage;
    std::array<float, kBufferSize> m_intermediate {};
    std::array<float, kBufferSize> m_prefiltered {};
    Prefilter m_prefilter;
    std::vector<std::unique_ptr<DecimationStage>> m_decimation;
    // The input in double precision, and the halvings' outputs.
    std::vector<double> m_wide;
    std::vector<double> m_widePing;
    std::vector<double> m_widePong;
};
