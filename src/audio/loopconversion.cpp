#include "audio/loopconversion.h"

#include "audio/fixedrateconverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace loopconversion {

stDelay delayOf(const ConverterPlan& plan)
{
    // The delay at low frequencies is the centroid of the impulse response (the first moment over
    // the sum); the filters ring longest at their band edges, so the response's tail tells how long
    // the priming must be.
    stDelay delay;
    FixedRateConverter120dB converter(plan);
    // Enough input for the longest ring at the input's rate, but never more output than a few
    // million samples: from a rate of a few hertz the output of 64 Ki inputs would be billions.
    constexpr double kMaxOutputs = 1 << 22;
    const auto length = static_cast<unsigned long>(
        std::clamp(kMaxOutputs / std::max(plan.ratio.value(), 1.0), 64.0, double(1 << 16)));
    std::vector<float> input(length, 0.0f);
    input[0] = 1.0f;
    std::vector<float> output(
        static_cast<std::size_t>(plan.outputCount(static_cast<long long>(length))) + 64);
    const unsigned long produced = converter.Process(input.data(), length, output.data());
    double sum = 0.0;
    double moment = 0.0;
    float peak = 0.0f;
    for (unsigned long i = 0; i < produced; ++i) {
        sum += output[i];
        moment += static_cast<double>(i) * output[i];
        peak = std::max(peak, std::abs(output[i]));
    }
    delay.dOutputSamples = sum != 0.0 ? moment / sum : 0.0;
    unsigned long last = 0;
    for (unsigned long i = 0; i < produced; ++i) {
        if (std::abs(output[i]) > 3e-8f * peak)
            last = i;
    }
    delay.iSettleInput
        = static_cast<long long>(std::ceil(static_cast<double>(last + 1) / plan.ratio.value()));
    return delay;
}

stLoopPlan plan(long long frames, unsigned int inRate, unsigned int outRate)
{
    stLoopPlan loop;
    const ConverterPlan nominal = ConverterPlan::forRatio(ConversionRatio::of(outRate, inRate));
    if (!nominal.bValid || frames <= 0)
        return loop;
    const long long outFrames = nominal.outputCount(frames);
    if (outFrames <= 0)
        return loop;
    loop.iFrames = frames;
    loop.iOutputFrames = outFrames;
    loop.plan = ConverterPlan::forRatio(
        ConversionRatio::of(static_cast<std::uint64_t>(outFrames), static_cast<std::uint64_t>(frames)));
    const stDelay delay = delayOf(loop.plan);
    // Whole groups of the halvings' input, so that the decimators pair the samples as they would
    // from the loop's start.
    const long long group = 1LL << loop.plan.lstHalvings.size();
    loop.iPrime = (delay.iSettleInput + 64 + group - 1) / group * group;
    // The loop's first sample enters the stream that the fractional stage reads at `at`; the first
    // output lies on it, and output `first` is that one.
    const auto at = static_cast<std::uint64_t>(loop.iPrime / group)
        * static_cast<std::uint64_t>(loop.plan.firstStageFactor());
    long long first = static_cast<long long>(at);
    if (loop.plan.hasFractional()) {
        __extension__ using Wide = unsigned __int128;
        const Wide scaled = static_cast<Wide>(at) * loop.plan.uStepDen;
        loop.plan.uStart = static_cast<std::uint64_t>(scaled % loop.plan.uStepNum);
        first = static_cast<long long>(scaled / loop.plan.uStepNum);
    }
    loop.iSkip = first + std::max(0LL, std::llround(delay.dOutputSamples));
    return loop;
}

} // namespace loopconversion
