#pragma once

#include "audio/normlib.h"

#include <QString>

// The join of a loop: where the pedal jumps from the last sample back to the first. A join the
// audio around it does not foretell (a step, a waveform broken off, a start out of silence) is
// heard as a click on every repeat, however small the step between the two samples that meet.
namespace loopjoin {

// The audio's prediction error at the join this far above its error around the join is audible...
constexpr double kAudibleRatioDb = 12.0;
// ...unless that error itself is below this level (dBFS).
constexpr double kInaudibleJumpDbfs = -60.0;

struct stJoin {
    double dJumpDbfs
        = 0.0; // the largest unforeseen step at the join of any channel, dBFS (-infinity for none)
    double dRatioDb = 0.0; // that step against the prediction error around the join
    bool bAudible = false;
};

// Measures the join from the file's first and last milliseconds only.
bool measure(const QString& strPath, stJoin& result, QString* pError = nullptr);

// IN written to OUT with the join smoothed and the length kept to the frame: each side of the join
// moves half-way towards the other over a few milliseconds, with raised-cosine ramps, so nothing
// else of the audio changes; where that would clip, the two ends fade instead.
int smooth(const QString& strIn, const QString& strOut, const NormLibProgress& progress = {});

} // namespace loopjoin
