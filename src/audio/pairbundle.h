#pragma once

#include "audio/fixedrateconverter.h"
#include "audio/pairkernels.h"
#include "audio/stagekernels.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// One or two channels through the same conversion, as pairs in the halves of 4-float vectors
// (see pairkernels.h). Each channel's samples are those of its own FixedRateConverter120dB, up
// to rounding where the processor has fused multiply-adds, and the same bits on one thread or two.
//
// A long call runs as a pipeline on two threads: a helper takes the input through the rate
// halvings, the anti-alias low-pass and the first doubling (the front), while the calling thread
// interpolates the samples the front has finished (the back), unless the back would only copy them
// out. The two halves share no state.
class PairBundle {
public:
    PairBundle(const FixedRateConverter120dB::Plan& plan, int channels);
    ~PairBundle();
    PairBundle(const PairBundle&) = delete;
    PairBundle& operator=(const PairBundle&) = delete;

    // Converts `count` samples of inputs[0..channels) into outputs[0..channels); returns the
    // number of samples written to each output.
    unsigned long Process(const float* const* inputs, unsigned long count, float* const* outputs);
    // The same for two channels as interleaved frames (left, right, left, ...), as files hold them;
    // the output is interleaved too. Returns 0 for a one-channel bundle.
    unsigned long ProcessInterleaved(const float* input, unsigned long count, float* output);

private:
    using v2 = pairkernels::v2;
    using v2d = double __attribute__((vector_size(16)));
    static constexpr int kSections = static_cast<int>(cDSPBlocks::kAntiAliasSections);
    struct Halving {
        bool bPrefilter = false;
        std::array<sBiquadCoefs, kSections> coefs {};
        std::array<v2d, kSections> w1 {};
        std::array<v2d, kSections> w2 {};
        pairkernels::Kc3Chain kc3;
        int iPending = 0;
        v2 pending {};
    };

    // A run of the back over `count` front samples from `offset`, as the scalar converter's
    // ProcessMain calls: its block boundaries decide the fractional stage's positions.
    struct MainCall {
        unsigned long offset = 0;
        unsigned long count = 0;
    };

    unsigned long ProcessBatch(const float* const* inputs, unsigned long count, float* const* outputs);
    void RunFront(const float* const* inputs, unsigned long count);
    bool StartHelper();
    void HelperLoop();
    unsigned long RunBack(float* const* outputs, unsigned long offset);
    unsigned long Interpolate(
        unsigned long position, unsigned long n, float* const* outputs, unsigned long offset);

    int m_iChannels;
    FixedRateConverter120dB::Plan m_plan;
    std::vector<Halving> m_halvings;
    pairkernels::PairedPrefilter<kSections> m_prefilter;
    bool m_bFrontDoubles = false; // the front also runs the first doubling
    bool m_bFrontQuadruples = false; // ... and the second, of an 8x interpolation
    bool m_bBackWorks = false; // the back has more to do than copying the front's samples out
    pairkernels::Kc3Chain m_kc3;
    pairkernels::Kc2Chain m_kc2;
    pairkernels::Kc1Chain m_kc1;
    double m_dPosition = 0.0;
    float m_fStep = 0.0f;
    std::array<v2, stagekernels::kFractionalHistory> m_history {};
    std::vector<v2> m_input;
    std::vector<v2> m_ping;
    std::vector<v2> m_pong;
    std::vector<v2> m_prefiltered;
    std::vector<v2d> m_wide; // the halvings' low-pass in double precision
    std::vector<v2> m_stage2x;
    std::vector<v2> m_stage4x;
    std::vector<v2> m_stageOut;
    std::vector<v2> m_output;
    std::vector<v2> m_front; // the front's output for one batch (at twice the rate when it doubles)
    std::vector<MainCall> m_calls;
    std::size_t m_iCalls = 0;
    std::vector<int> m_pendingScratch; // the halvings' odd samples while planning the calls
    std::atomic<unsigned int> m_uFrontReady {0}; // samples of m_front that are complete

    // The helper thread lives as long as the bundle: starting one per call costs more than the
    // overlap gains on short calls.
    std::thread m_helper;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const float* const* m_pJobInputs = nullptr;
    unsigned long m_uJobCount = 0;
    bool m_bJob = false; // a front job is waiting or running
    bool m_bQuit = false;
    bool m_bInterleaved = false; // the current call's samples are interleaved frames
    bool m_bHelperFailed = false;
};
