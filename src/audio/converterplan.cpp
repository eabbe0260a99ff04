#include "audio/converterplan.h"

#include "audio/halfband.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {
// The band that passes unchanged: 20 kHz at 44.1 kHz, the same fraction of any Nyquist frequency.
constexpr double kPassFraction = 20000.0 / 22050.0;
// Where the up-conversion's low-pass stops, as a fraction of the input's Nyquist frequency.
constexpr double kUpStopBand = 0.955;
// Where the down-conversion's low-pass stops at most. A rate change within a hair of one (a loop's
// exact ratio next to a halving) would put its stop band at pi itself, where the retuned design's
// poles land outside the unit circle and the filter grows into a full-scale oscillation; what lies
// between here and the output's Nyquist frequency is above the pass band anyway.
constexpr double kMaxDownStopBand = 0.99;
constexpr std::uint64_t kMaxTerm = std::uint64_t {1} << 24;
} // namespace

ConversionRatio ConversionRatio::of(std::uint64_t out, std::uint64_t in)
{
    if (out == 0 || in == 0)
        return {};
    const std::uint64_t g = std::gcd(out, in);
    return {out / g, in / g};
}

ConversionRatio ConversionRatio::fromFloat(float ratio)
{
    if (!std::isfinite(ratio) || !(ratio > 0.0f))
        return {};
    // Continued fraction convergents of the float's exact value, until the next term would grow
    // past kMaxTerm or the fraction is exact.
    const double x = static_cast<double>(ratio);
    std::uint64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    double rest = x;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(rest);
        if (a > static_cast<double>(kMaxTerm))
            break;
        const auto ai = static_cast<std::uint64_t>(a);
        const std::uint64_t h2 = ai * h1 + h0;
        const std::uint64_t k2 = ai * k1 + k0;
        if (h2 >= kMaxTerm || k2 >= kMaxTerm)
            break;
        h0 = h1;
        h1 = h2;
        k0 = k1;
        k1 = k2;
        const double frac = rest - a;
        if (static_cast<float>(static_cast<double>(h1) / static_cast<double>(k1)) == ratio || frac <= 0.0)
            break;
        rest = 1.0 / frac;
    }
    if (h1 == 0 || k1 == 0)
        return {};
    return of(h1, k1);
}

int ConverterPlan::firstStageFactor() const
{
    switch (eFirstStage) {
    case Stage::None:
        return 1;
    case Stage::Up2:
        return 2;
    case Stage::Up4:
        return 4;
    case Stage::Up8:
        return 8;
    }
    return 1;
}

ConverterPlan ConverterPlan::forRatio(const ConversionRatio& r)
{
    ConverterPlan plan;
    if (!r.isValid())
        return plan;
    plan.bValid = true;
    plan.ratio = r;
    // The stage next to the input rate is the sharp half-band set: its stop band starts at
    // kHalfBandStopBand pi of the doubled rate.
    constexpr double kHalfBandStopBand = halfband::Kc3::kStopBand;
    ConversionRatio rest = r;
    if (rest.uOut > rest.uIn) {
        // Images of what lies just below the input's Nyquist frequency would land in the first
        // half-band stage's transition band: the low-pass removes that content first. Together
        // the two keep every image 137 dB down; the low-pass alone need not stop where the
        // half-band's stop band begins (2 (1 - kHalfBandStopBand) of the input's Nyquist
        // frequency), only where the product stays
        // down (see tst_resampler), which lets a cheaper design pass the band up to 20 kHz.
        plan.bPrefilter = true;
        plan.fPrefilterStopRadians = static_cast<float>(kUpStopBand * std::numbers::pi);
        plan.fPrefilterPassRadians = static_cast<float>(kPassFraction * std::numbers::pi);
        if (rest == ConversionRatio {2, 1}) {
            plan.eFirstStage = Stage::Up2;
            plan.uInputBlockLimit = 4096;
        } else if (rest == ConversionRatio {4, 1}) {
            plan.eFirstStage = Stage::Up4;
            plan.uInputBlockLimit = 2048;
        } else if (rest == ConversionRatio {8, 1}) {
            plan.eFirstStage = Stage::Up8;
            plan.uInputBlockLimit = 1024;
        } else {
            plan.eFirstStage = Stage::Up8;
            plan.uInputBlockLimit = 1024;
            // One output per 8 / ratio samples of the 8x stream.
            const ConversionRatio step = ConversionRatio::of(8 * rest.uIn, rest.uOut);
            plan.uStepNum = step.uOut;
            plan.uStepDen = step.uIn;
        }
        return plan;
    }
    if (rest.uOut == rest.uIn)
        return plan;
    // Down to half the rate and below, halve with the sharp half-band decimator until the remaining
    // ratio exceeds one half. A halving folds everything from (1 - ratio) pi upward into the output
    // band; where that lies below the half-band's stop band, the anti-alias low-pass tuned to
    // (1 - ratio) pi runs first.
    while (2 * rest.uOut <= rest.uIn) {
        Halving halving;
        if (rest.value() > 1.0 - kHalfBandStopBand) {
            halving.bPrefilter = true;
            halving.fStopRadians = static_cast<float>((1.0 - rest.value()) * std::numbers::pi);
            halving.fPassRadians = static_cast<float>(kPassFraction * rest.value() * std::numbers::pi);
        }
        plan.lstHalvings.push_back(halving);
        rest = ConversionRatio::of(2 * rest.uOut, rest.uIn);
    }
    if (rest.uOut == rest.uIn)
        return plan;
    plan.bPrefilter = true;
    plan.fPrefilterStopRadians
        = static_cast<float>(std::min(rest.value(), kMaxDownStopBand) * std::numbers::pi);
    plan.fPrefilterPassRadians = static_cast<float>(kPassFraction * rest.value() * std::numbers::pi);
    plan.eFirstStage = Stage::Up8;
    plan.uInputBlockLimit = 1024;
    const ConversionRatio step = ConversionRatio::of(8 * rest.uIn, rest.uOut);
    plan.uStepNum = step.uOut;
    plan.uStepDen = step.uIn;
    return plan;
}

long long ConverterPlan::outputCount(long long frames) const
{
    if (!bValid || frames <= 0)
        return 0;
    long long n = frames;
    for (std::size_t i = 0; i < lstHalvings.size(); ++i)
        n /= 2;
    n *= firstStageFactor();
    if (!hasFractional())
        return n;
    // Positions (uStart + k * uStepNum) / uStepDen below n.
    __extension__ using Wide = unsigned __int128; // n * uStepDen may pass 2^64
    const Wide end = static_cast<Wide>(n) * uStepDen;
    if (end <= uStart)
        return 0;
    return static_cast<long long>((end - uStart + uStepNum - 1) / uStepNum);
}
