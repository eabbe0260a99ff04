#pragma once

#include <QString>

// What becomes of an audio file on its way into a pedal slot, found out before anything is
// written: sent as it is, converted (and how), or refused (and why), with the bytes it will take.
namespace pedalplan {

enum class E_KIND { AsIs, Converted, Cannot };

struct stAudioPlan {
    E_KIND eKind = E_KIND::Cannot;
    // Converted: the changes ("48 kHz → 44.1 kHz, mono → stereo"), the format's name read from
    // the file's content; Cannot: the reason ("file missing", "unreadable", "longer than ten
    // minutes", "truncated, its header announces 5292000 frames, the file holds 4989").
    QString strWhat;
    qint64 iBytes = 0; // size of the audio file sent to the pedal
};

// Loops of 601 whole seconds or more are not taken (as on import).
constexpr int kRefusedSeconds = 601;

// `iChannels` is the pedal's channel count (1 or 2).
stAudioPlan plan(const QString& strPath, int iChannels);

// The reason a WAV cut short is refused, in the same words wherever it is refused.
QString truncatedText(qint64 iAnnounced, qint64 iFound);

} // namespace pedalplan
