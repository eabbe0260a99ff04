#pragma once

#include "audio/halfband.h"
#include "audio/iresampler.h"

#include <array>

// Interpolation by 2, 4 and 8 with polyphase IIR half-band stages, and the outer stages of the
// 8x interpolator on their own for signals that are already oversampled.
class Upsampler2x120dB : public IResampler {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    halfband::Kc3Allpass<> m_kc3Lower;
    halfband::Kc3Allpass<> m_kc3Upper;
};

class Upsampler4x120dB : public Upsampler2x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    // Each stage runs over a whole slice before the next one, which keeps many independent
    // samples in flight; every chain still sees its samples in the same order.
    static constexpr unsigned long kSlice = 512;
    std::array<float, 2 * kSlice> m_stage2x {};
    halfband::Kc2Allpass<> m_kc2Lower;
    halfband::Kc2Allpass<> m_kc2Upper;
};

class Upsampler8x120dB : public Upsampler4x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    std::array<float, 4 * kSlice> m_stage4x {};
    halfband::Kc1Allpass<> m_kc1Lower;
    halfband::Kc1Allpass<> m_kc1Upper;
};

class UpsamplerResidual4xto8x120dB : public IResampler {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    halfband::Kc1Allpass<> m_kc1Lower;
    halfband::Kc1Allpass<> m_kc1Upper;
};

class UpsamplerResidual2xto8x120dB : public UpsamplerResidual4xto8x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    halfband::Kc2Allpass<> m_kc2Lower;
    halfband::Kc2Allpass<> m_kc2Upper;
};
