#pragma once

#include "audio/converterplan.h"
#include "audio/pairstages.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One or two channels through the same conversion, as pairs in the halves of 4-float vectors
// (see pairstages.h). Each channel's samples are those of its own FixedRateConverter120dB: the same
// bits with the plain stages, within float rounding with the fused ones.
//
// With two threads a long call runs as a pipeline: a helper takes the input through the rate
// halvings, the anti-alias low-pass and the first doubling (the front), while the calling thread
// runs the rest (the back) on what the front has finished. One thread runs the same stages one after
// the other, so the samples are the same bits whatever the thread count.
class PairBundle {
public:
    // `threads`: 1, or 2 for the pipeline. `kernels`: the build of the stages (the best one the
    // processor runs unless a test asks for another).
    PairBundle(const ConverterPlan& plan, int channels, int threads,
        const pairstages::Kernels& kernels = pairstages::bestKernels());
    ~PairBundle();
    PairBundle(const PairBundle&) = delete;
    PairBundle& operator=(const PairBundle&) = delete;

    int channels() const { return m_iChannels; }
    bool usesFusedArithmetic() const { return m_kernels.bFused; }

    // Converts `count` samples of inputs[0..channels) into outputs[0..channels); returns the
    // number of samples written to each output.
    unsigned long Process(const float* const* inputs, unsigned long count, float* const* outputs);
    // The same for two channels as interleaved frames (left, right, left, ...), as files hold them;
    // the output is interleaved too. Returns 0 for a one-channel bundle.
    unsigned long ProcessInterleaved(const float* input, unsigned long count, float* output);

private:
    using v2 = pairstages::v2;

    unsigned long ProcessBatch(const float* const* inputs, unsigned long count, float* const* outputs);
    void PackPiece(const float* const* inputs, unsigned long start, unsigned long count);
    unsigned long FrontPiece(const float* const* inputs, unsigned long start, unsigned long count, v2* out);
    unsigned long BackPiece(
        const v2* staged, unsigned long count, float* const* outputs, unsigned long offset);
    bool StartHelper();
    void HelperLoop();

    const pairstages::Kernels& m_kernels;
    int m_iChannels;
    int m_iThreads;
    bool m_bBackWorks = false; // the back has more to do than copying the front's samples out
    std::vector<pairstages::Halving> m_halvings;
    pairstages::Prefilter m_prefilter;
    pairstages::FrontState m_front;
    pairstages::BackState m_back;
    std::vector<v2> m_input; // one piece of input pairs
    std::vector<pairstages::v2d> m_wide;
    std::vector<pairstages::v2d> m_ping;
    std::vector<pairstages::v2d> m_pong;
    std::vector<v2> m_filtered;
    std::vector<v2> m_staged;
    std::vector<v2> m_staged2;
    std::vector<v2> m_stream; // the front's output: one piece, or one batch with the pipeline
    std::vector<v2> m_out; // the back's output for one piece
    bool m_bInterleaved = false; // the current call's samples are interleaved frames

    // The pipeline: m_pieceEnd[i] is where the front's output of piece i ends in m_stream;
    // m_uPiecesReady counts the pieces the front has finished.
    std::vector<unsigned long> m_pieceEnd;
    std::atomic<unsigned int> m_uPiecesReady {0};
    std::thread m_helper;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    const float* const* m_pJobInputs = nullptr;
    unsigned long m_uJobCount = 0;
    bool m_bJob = false; // a front job is waiting or running
    bool m_bQuit = false;
    bool m_bHelperFailed = false;
};
