#pragma once

#include "audio/halfband.h"
#include "audio/iresampler.h"

// Decimation by 2, 4 and 8 with polyphase IIR half-band stages. Incomplete groups of input are
// kept pending, so the output never depends on how the stream is split into calls.
class Downsampler2x120dB : public IResampler {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    float filter2(float x0, float x1);

private:
    int m_iPending = 0;
    float m_fPending[2] {};
    halfband::Kc3Allpass<> m_kc3Lower;
    halfband::Kc3Allpass<> m_kc3Upper;
};

class Downsampler4x120dB : public Downsampler2x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

protected:
    float DownFilter(const float* x);

private:
    int m_iPending4 = 0;
    float m_fPending4[4] {};
    halfband::Kc2Allpass<> m_kc2Lower;
    halfband::Kc2Allpass<> m_kc2Upper;
};

class Downsampler8x120dB : public Downsampler4x120dB {
public:
    void Reset() override;
    unsigned long Process(const float* input, unsigned long count, float* output) override;

private:
    float filter8(const float* x);

    int m_iPending8 = 0;
    float m_fPending8[8] {};
    halfband::Kc1Allpass<> m_kc1Lower;
    halfband::Kc1Allpass<> m_kc1Upper;
};
