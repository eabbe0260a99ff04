#pragma once

#include <vector>

// The true peak of audio: the largest magnitude of the waveform between its samples, read from the
// audio up-sampled by 4 below 88.2 kHz, by 2 below 176.4 kHz and not at all above. The up-sampling
// runs the converter's half-band filters forward and backward, so that it shifts no frequency
// against another (a clipped or square-topped wave keeps its shape and its peaks) and passes
// through every original sample: the true peak is never below the sample peak.
//
// The audio is cut into stretches measured on their own, each with its own context around it; where
// the cuts fall depends only on the number of frames, never on how they arrive, so the result is the
// same bits for any processor and any split of the input into calls.
class TruePeakMeter {
public:
    // Frames of context the meter reads on each side of the frames it measures: enough for the
    // filters' memory of what lies beyond to fade below a 10^-6 part of the signal.
    static constexpr long long kContextFrames = 512;

    // `bWideVectors` false keeps to the instructions of any x86-64 processor; the results are the
    // same either way, only slower.
    TruePeakMeter(int channels, int sampleRate, bool bWideVectors = true);

    // Interleaved frames in order: kContextFrames of context (silence before a file's start), the
    // frames to measure, then kContextFrames of context, in calls of any size.
    void add(const float* interleaved, long long frames);
    // Ends the input: measures what is left. At least 2 * kContextFrames frames must have been added.
    void finish();
    // Each channel's true peak as a linear magnitude (1.0 is full scale), once finished.
    const std::vector<double>& peaks() const { return m_peaks; }
    // 4, 2 or 1.
    int oversampling() const { return m_iFactor; }

private:
    void measureRound(const float* buffered, long long frames);

    int m_iChannels = 0;
    int m_iFactor = 1;
    int m_iSegments = 1; // stretches measured side by side, one vector lane per channel and stretch
    bool m_bWide = true;
    std::vector<float> m_buffered; // interleaved, from kContextFrames before the next frame to measure
    std::vector<float> m_work; // the lanes of one group, at twice the rate, and the stage between
    std::vector<double> m_peaks;
};
