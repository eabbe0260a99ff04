#pragma once

#include "audio/converterplan.h"
#include "audio/pairbundle.h"

#include <memory>
#include <vector>

// The converters of a file's channels with their input and output blocks. Channels are independent
// and go through in pairs (see PairBundle); several pairs run on separate threads, one pair runs as
// a two-thread pipeline. Every channel's samples are the same bits whatever the thread count.
class ChannelConverter {
public:
    // `threads`: how many threads may work on one block (at least 1).
    ChannelConverter(const ConverterPlan& plan, int channels, int threads,
        const pairstages::Kernels& kernels = pairstages::bestKernels());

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
    bool interleavesStereo() const { return m_pairs.size() == 1 && m_pairs[0]->channels() == 2; }
    long long processInterleaved(const float* input, long long count, float* output);

private:
    void runPair(std::size_t pair, unsigned long count);

    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<std::unique_ptr<PairBundle>> m_pairs;
    std::vector<long long> m_produced;
    int m_iThreads = 1;
    long long m_iInputBlock = 0;
    long long m_iOutputBlock = 0;
};
