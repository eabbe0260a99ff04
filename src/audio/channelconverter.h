#pragma once

#include "audio/fixedrateconverter.h"

#include <memory>
#include <vector>

// One FixedRateConverter120dB per channel with its input and output blocks. The channels are
// independent, so they are converted side by side on separate threads; each channel's samples
// are exactly those of a converter run on its own.
class ChannelConverter {
public:
    ChannelConverter(float ratio, int channels);

    int channels() const { return static_cast<int>(m_lanes.size()); }
    long long inputBlock() const { return m_iInputBlock; }
    long long outputBlock() const { return m_iOutputBlock; }
    float* input(int channel) { return m_lanes[static_cast<std::size_t>(channel)].input.data(); }
    const float* output(int channel) const { return m_lanes[static_cast<std::size_t>(channel)].output.data(); }

    // Converts the first `count` (at most inputBlock()) samples of every input; returns the number
    // of samples now in each output.
    long long process(long long count);

private:
    struct Lane {
        std::unique_ptr<FixedRateConverter120dB> converter;
        std::vector<float> input;
        std::vector<float> output;
        long long produced = 0;
        void run(long long count);
    };

    std::vector<Lane> m_lanes;
    long long m_iInputBlock = 0;
    long long m_iOutputBlock = 0;
    bool m_bParallel = false;
};
