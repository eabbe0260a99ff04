#pragma once

#include "audio/fixedrateconverter.h"
#include "audio/pairkernels.h"

#include <vector>

// One or two channels through the same conversion, as pairs in the halves of 4-float vectors
// (see pairkernels.h). Each channel's samples are those of its own FixedRateConverter120dB.
class PairBundle {
public:
    PairBundle(const FixedRateConverter120dB::Plan& plan, int channels);

    // Converts `count` samples of inputs[0..channels) into outputs[0..channels); returns the
    // number of samples written to each output.
    unsigned long Process(const float* const* inputs, unsigned long count, float* const* outputs);

private:
    using v2 = pairkernels::v2;
    struct Halving {
        bool bPrefilter = false;
        pairkernels::PairedPrefilter prefilter;
        pairkernels::Kc3Chain kc3;
        int iPending = 0;
        v2 pending {};
    };

    unsigned long ProcessMain(
        const v2* input, unsigned long count, float* const* outputs, unsigned long offset);

    int m_iChannels;
    FixedRateConverter120dB::Plan m_plan;
    std::vector<Halving> m_halvings;
    bool m_bPrefilter = false;
    pairkernels::PairedPrefilter m_prefilter;
    pairkernels::Kc3Chain m_kc3;
    pairkernels::Kc2Chain m_kc2;
    pairkernels::Kc1Chain m_kc1;
    double m_dPosition = 0.0;
    float m_fStep = 0.0f;
    std::array<v2, 3> m_history {};
    std::vector<v2> m_input;
    std::vector<v2> m_ping;
    std::vector<v2> m_pong;
    std::vector<v2> m_prefiltered;
    std::vector<v2> m_stage2x;
    std::vector<v2> m_stage4x;
    std::vector<v2> m_stageOut;
    std::vector<v2> m_output;
};
