#pragma once

#include "audio/iresampler.h"
#include "audio/stagekernels.h"

#include <array>

// Any ratio by 6-point, 5th-order polynomial interpolation. Only accurate for signals whose
// content lies in the lowest eighth of the band, so it always runs behind an 8x oversampled
// stream. The output runs three input samples behind the read position.
class FractionalResampler120dB : public IResampler {
public:
    explicit FractionalResampler120dB(float ratio);
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    double m_dPosition = 0.0;
    float m_fStep;
    float m_fRatio;
    // The last samples of the stream, oldest first.
    std::array<float, stagekernels::kFractionalHistory> m_fHistory {};
};
