#pragma once

#include "audio/halfband.h"
#include "audio/iresampler.h"

// Interpolation by 2, 4 and 8 with polyphase IIR half-band stages, and the outer stages of the
// 8x interpolator on their own for signals that are already oversampled.
class Upsampler2x120dB : public IResampler {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    // Writes the two outputs of one input sample.
    void up2(float x, float* out);

private:
    halfband::AllpassChain<5> m_kc3Lower;
    halfband::AllpassChain<5> m_kc3Upper;
};

class Upsampler4x120dB : public Upsampler2x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    void UpFilter(float x, float* out);

private:
    halfband::AllpassChain<2> m_kc2Lower;
    halfband::AllpassChain<2> m_kc2Upper;
};

class Upsampler8x120dB : public Upsampler4x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    halfband::AllpassChain<1> m_kc1Lower;
    halfband::AllpassChain<2> m_kc1Upper;
};

class UpsamplerResidual4xto8x120dB : public IResampler {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    void up2Outer(float x, float* out);

private:
    halfband::AllpassChain<1> m_kc1Lower;
    halfband::AllpassChain<2> m_kc1Upper;
};

class UpsamplerResidual2xto8x120dB : public UpsamplerResidual4xto8x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    halfband::AllpassChain<2> m_kc2Lower;
    halfband::AllpassChain<2> m_kc2Upper;
};
