#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>

// The pedal reports its memory in KiB (free internal, total internal, free external, total
// external); the program works in whole MiB, truncated.
struct stMemoryFigures {
    qint32 iFreeInt = 0;
    qint32 iUsedInt = 0;
    qint32 iFreeExt = 0;
    qint32 iUsedExt = 0;
};

namespace memoryfigures {
// Negative counts and a free count above its total (which the pedal never reports honestly)
// give 0 rather than negative megabytes.
stMemoryFigures fromKiB(qint32 iFreeIntKiB, qint32 iTotalIntKiB, qint32 iFreeExtKiB, qint32 iTotalExtKiB);
// The figures from the integers of an all-properties answer; false when one of the four is not
// among them.
bool fromProperties(const QMap<quint16, qint32>& ints, stMemoryFigures& figures);
// A size as the program shows it beside the pedal's figures: "12.5 MB" (MiB, one decimal).
QString megabytes(qint64 iBytes);
} // namespace memoryfigures
