#pragma once

#include "audio/converterplan.h"

// Converting a loop: its end must meet its start after the conversion as it did before. The
// converter runs over the loop as over an endless repetition of it: it is primed with the loop's
// end, so that its filters enter the loop from the loop's own audio rather than from silence, and
// it runs on into the loop's start at the end. The rate changes by exactly the output length over the
// input length (within a sample per loop of the nominal rates), so the output repeats with a period
// of a whole number of samples and its last sample leads into its first as the source's did.
namespace loopconversion {

struct stLoopPlan {
    ConverterPlan plan; // for the loop's exact ratio, its first output where the loop starts
    long long iFrames = 0; // the loop's length in input frames
    long long iOutputFrames = 0; // and in output frames: the length a plain conversion gives
    long long iPrime = 0; // input frames fed before the loop's start (its end, repeated if short)
    long long iSkip = 0; // outputs dropped before the loop's first
};

// The plan for a loop of `frames` frames converted from `inRate` to `outRate`; an invalid plan
// (plan.bValid false) when there is nothing to convert.
stLoopPlan plan(long long frames, unsigned int inRate, unsigned int outRate);

// The converter's delay in output samples at low frequencies, and the input samples after which its
// response to an impulse has died away below -150 dB.
struct stDelay {
    double dOutputSamples = 0.0;
    long long iSettleInput = 0;
};
stDelay delayOf(const ConverterPlan& plan);

} // namespace loopconversion
