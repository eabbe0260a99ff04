#pragma once

#include <QString>

// What becomes of an audio file on its way into a pedal slot, found out before anything is
// written: sent as it is, converted (and how), or refused (and why), with the bytes it will take.
namespace pedalplan {

enum class E_KIND { AsIs, Converted, Cannot };

struct stAudioPlan {
    E_KIND eKind = E_KIND::Cannot;
    // Converted: the changes ("48 kHz → 44.1 kHz, mono → stereo"); Cannot: the reason
    // ("file missing", "unreadable", "longer than ten minutes").
    QString strWhat;
    qint64 iBytes = 0; // size of the audio file sent to the pedal
};

// Loops of 601 whole seconds or more are not taken (as on import).
constexpr int kRefusedSeconds = 601;

// `iChannels` is the pedal's channel count (1 or 2).
stAudioPlan plan(const QString& strPath, int iChannels);

} // namespace pedalplan
