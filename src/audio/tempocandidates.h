#pragma once

#include <QString>

#include <optional>
#include <vector>

// Tempos at which a loop is a whole number of bars, ranked by how well they fit the tempo heard
// in its audio. A loop's length is fixed, so only these tempos let the pedal's rhythm guide meet
// the loop's start on every pass.
struct stTempoCandidate {
    double dBpm = 0.0;
    int iBars = 0;
    // Distance from the tempo heard in the audio (octaves, lower is better); negative when there
    // was no estimate to rank by.
    double dDistance = -1.0;
};

struct stTempoResult {
    double dSeconds = 0.0;
    int iBeatsPerBar = 4;
    // The onset-based estimate of the audio, absent for silence or audio without a pulse.
    std::optional<double> estimate;
    std::vector<stTempoCandidate> candidates;
    QString strError; // set when the file cannot be read
};

namespace tempo {

constexpr double kMinBpm = 40.0;
constexpr double kMaxBpm = 240.0;
constexpr int kMaxBars = 32;

// Every bar count 1..32 whose tempo lies within 40..240 BPM, fewest bars first.
std::vector<stTempoCandidate> lengthCandidates(double dSeconds, int iBeatsPerBar);
// Orders `candidates` by their distance from `dEstimate` (half and double tempo count as near
// misses, as a beat tracker often lands an octave off).
void rank(std::vector<stTempoCandidate>& candidates, double dEstimate);
// The tempo heard in mono samples, from libaubio's onset-based beat tracker; nothing for
// silence or audio without a pulse.
std::optional<double> estimate(const std::vector<float>& vMono, int iSampleRate);
// Reads the file once and gives the ranked candidates. Cached per file (path, size, time).
stTempoResult candidates(const QString& strPath, int iBeatsPerBar);
// "120.0 — 4 bars"
QString label(const stTempoCandidate& candidate);

} // namespace tempo
