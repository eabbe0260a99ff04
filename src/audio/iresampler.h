#pragma once

// One channel of 32-bit float audio through a fixed rate change. Implementations keep their
// filter state between calls, so a stream may be fed in blocks of any size.
class IResampler {
public:
    virtual ~IResampler() = default;
    virtual void Reset() = 0;
    // Consumes `count` samples of `input` and returns how many samples it wrote to `output`.
    virtual unsigned long Process(const float* input, unsigned long count, float* output) = 0;

protected:
    IResampler() = default;
    IResampler(const IResampler&) = default;
    IResampler& operator=(const IResampler&) = default;
};
