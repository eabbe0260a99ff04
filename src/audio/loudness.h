#pragma once

#include "audio/normlib.h"

#include <QString>

// Loudness as listeners hear it (EBU R128 integrated loudness, in LUFS, by libebur128) and the true
// peak between samples (dBTP, see truepeak.h), so that loops can be brought to one level without
// clipping after conversion.
namespace loudness {

struct stLoudness {
    double dIntegratedLufs = 0.0; // -infinity for silence
    double dTruePeakDbtp = 0.0; // -infinity for silence
    double dSeconds = 0.0;
};

constexpr double kDefaultTargetLufs = -16.0;
constexpr double kDefaultCeilingDbtp = -1.0;

// Measures the file; false with a reason when it cannot be read or `progress` asked to stop. A long
// file is measured on up to `threads` threads (0: as many as the processor has); the result is the
// same for any number.
bool measure(const QString& strPath, stLoudness& result, QString* pError = nullptr,
    const NormLibProgress& progress = {}, int threads = 0);

// The gain in dB that brings `measured` to `dTargetLufs`, or the largest gain that keeps its true
// peak at or below `dCeilingDbtp` when the target would exceed it. 0 for silence.
double matchGainDb(const stLoudness& measured, double dTargetLufs, double dCeilingDbtp);

// IN written to OUT with `dGainDb` applied (format, rate, channels and bit depth kept).
int applyGain(
    const QString& strIn, const QString& strOut, double dGainDb, const NormLibProgress& progress = {});

} // namespace loudness
