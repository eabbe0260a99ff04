#pragma once

#include "audio/iresampler.h"
#include "audio/stagekernels.h"

#include <array>

// Any ratio by 6-point, 5th-order polynomial interpolation. Only accurate for signals whose
// content lies in the lowest eighth of the band, so it always runs behind an 8x oversampled
// stream. The output runs three input samples behind the read position.
class FractionalResampler120dB : public IResampler {
public:
    // Steps of exactly 1 / ratio input samples, the ratio taken as the closest small fraction.
    explicit FractionalResampler120dB(float ratio);
    // Steps of `step`; the first output at `start` / step.den input samples.
    FractionalResampler120dB(const stagekernels::FractionalStep& step, std::uint64_t start);
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    stagekernels::FractionalStep m_step;
    stagekernels::FractionalPosition m_start;
    stagekernels::FractionalPosition m_position;
    // The last samples of the stream, oldest first.
    std::array<float, stagekernels::kFractionalHistory> m_fHistory {};
};
