#pragma once

#include "audio/normlib.h"

#include <QString>

// Loudness as listeners hear it (EBU R128 integrated loudness, in LUFS) and the true peak between
// samples (dBTP), so that loops can be brought to one level without clipping after conversion.
namespace loudness {

struct stLoudness {
    double dIntegratedLufs = 0.0; // -infinity for silence
    double dTruePeakDbtp = 0.0; // -infinity for silence
    double dSeconds = 0.0;
};

constexpr double kDefaultTargetLufs = -16.0;
constexpr double kDefaultCeilingDbtp = -1.0;

// Measures the file; false with a reason when it cannot be read or `progress` asked to stop.
bool measure(const QString& strPath, stLoudness& result, QString* pError = nullptr,
    const NormLibProgress& progress = {});

// The gain in dB that brings `measured` to `dTargetLufs`, or the largest gain that keeps its true
// peak at or below `dCeilingDbtp` when the target would exceed it. 0 for silence.
double matchGainDb(const stLoudness& measured, double dTargetLufs, double dCeilingDbtp);

// IN written to OUT with `dGainDb` applied (format, rate, channels and bit depth kept).
int applyGain(
    const QString& strIn, const QString& strOut, double dGainDb, const NormLibProgress& progress = {});

} // namespace loudness
