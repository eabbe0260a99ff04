#pragma once

#include "audio/channelbundle.h"
#include "audio/fixedrateconverter.h"

#include <memory>
#include <vector>

// The converters of a file's channels with their input and output blocks. Channels are independent:
// up to four at a time share the lanes of one ChannelBundle, and several bundles (or, for ratios a
// bundle does not serve, several single-channel converters) run on separate threads. Every
// channel's samples are those of a FixedRateConverter120dB run on it alone: the same bits from
// the lanes of a bundle, within float rounding from the pair path of one or two channels.
class ChannelConverter {
public:
    ChannelConverter(float ratio, int channels);

    int channels() const { return static_cast<int>(m_inputs.size()); }
    long long inputBlock() const { return m_iInputBlock; }
    long long outputBlock() const { return m_iOutputBlock; }
    float* input(int channel) { return m_inputs[static_cast<std::size_t>(channel)].data(); }
    const float* output(int channel) const { return m_outputs[static_cast<std::size_t>(channel)].data(); }

    // Converts the first `count` (at most inputBlock()) samples of every input; returns the number
    // of samples now in each output.
    long long process(long long count);

    // Whether the converter takes two channels as interleaved frames, without sorting the samples
    // into channels and back; processInterleaved() then converts `count` (at most inputBlock())
    // frames of `input` into `output` (room for outputBlock() frames) and returns the frames written.
    bool interleavesStereo() const { return m_bundles.size() == 1 && m_bundles[0].Interleaves(); }
    long long processInterleaved(const float* input, long long count, float* output);

private:
    // One unit of work for a thread: a bundle of channels or one single-channel converter.
    void runJob(std::size_t job, unsigned long count);

    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<ChannelBundle> m_bundles;
    std::vector<std::unique_ptr<FixedRateConverter120dB>> m_singles;
    std::vector<long long> m_produced;
    long long m_iInputBlock = 0;
    long long m_iOutputBlock = 0;
};
