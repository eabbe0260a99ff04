#pragma once

#include "audio/fixedrateconverter.h"
#include "audio/pairbundle.h"
#include "audio/stagekernels.h"

#include <array>
#include <memory>
#include <vector>

// Up to four channels through the same conversion at once, one channel per lane of a 4-float
// vector. Each lane sees exactly the arithmetic of a FixedRateConverter120dB of the same ratio,
// so every channel's samples are those of its own scalar converter; the filters' recurrences of
// all channels then advance together instead of one after the other. One or two channels would
// leave lanes idle; a PairBundle serves them.
class ChannelBundle {
public:
    using v4 = float __attribute__((vector_size(16)));
    using v4d = double __attribute__((vector_size(32)));
    static constexpr int kLanes = 4;

    // Whether the bundle serves this ratio (valid and at most 64; beyond that the per-block
    // buffers would grow large and the per-channel converters serve instead).
    static bool Supports(float ratio);
    ChannelBundle(float ratio, int channels);

    // Converts `count` samples of inputs[0..channels) into outputs[0..channels); returns the
    // number of samples written to each output.
    unsigned long Process(const float* const* inputs, unsigned long count, float* const* outputs);
    // Two channels as interleaved frames in and out (see PairBundle); false from Interleaves()
    // when the bundle does not hold exactly two channels.
    bool Interleaves() const { return m_pPairs && m_iChannels == 2; }
    unsigned long ProcessInterleaved(const float* input, unsigned long count, float* output)
    {
        return m_pPairs->ProcessInterleaved(input, count, output);
    }

private:
    static constexpr std::size_t kSections = cDSPBlocks::kAntiAliasSections;
    struct Halving {
        bool bPrefilter = false;
        std::array<sBiquadCoefs, kSections> coefs {};
        std::array<v4d, kSections> w1 {};
        std::array<v4d, kSections> w2 {};
        stagekernels::Chain3<v4> u3;
        stagekernels::Chain3<v4> l3;
        int iPending = 0;
        v4 pending {};
    };

    unsigned long ProcessMain(
        const v4* input, unsigned long count, float* const* outputs, unsigned long offset);

    int m_iChannels;
    FixedRateConverter120dB::Plan m_plan;
    // One or two channels fill the lanes better as pairs.
    std::unique_ptr<PairBundle> m_pPairs;
    std::vector<Halving> m_halvings;
    std::array<sBiquadCoefs, kSections> m_coefs {};
    std::array<v4, kSections> m_w1 {};
    std::array<v4, kSections> m_w2 {};
    stagekernels::Chain3<v4> m_u3;
    stagekernels::Chain3<v4> m_l3;
    stagekernels::Chain2<v4> m_u2;
    stagekernels::Chain2<v4> m_l2;
    stagekernels::Chain1<v4> m_u1;
    stagekernels::Chain1<v4> m_l1;
    double m_dPosition = 0.0;
    float m_fStep = 0.0f;
    std::array<v4, stagekernels::kFractionalHistory> m_history {};
    std::vector<v4> m_input;
    std::vector<v4> m_ping;
    std::vector<v4> m_pong;
    std::vector<v4> m_prefiltered;
    std::vector<v4d> m_wide; // the halvings' low-pass in double precision
    std::vector<v4> m_stage2x;
    std::vector<v4> m_stage4x;
    std::vector<v4> m_stageOut;
    std::vector<v4> m_output;
};
