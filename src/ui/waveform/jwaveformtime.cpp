/*
 * Formats milliseconds for the pane's clock labels.
 */
#include "ui/waveform/jwaveformtime.h"

#include <QTime>

namespace waveformtime {

QString format(qint64 iMs, qint64 iTotalMs)
{
    const qint64 seconds = iMs / 1000;
    const QTime time(static_cast<int>((seconds / 3600) % 60), static_cast<int>((seconds / 60) % 60),
        static_cast<int>(seconds % 60), static_cast<int>(iMs % 1000));
    if (iTotalMs / 1000 > 3599)
        return time.toString(QStringLiteral("h:mm:ss"));
    QString text = time.toString(QStringLiteral("m:ss.zzz"));
    // Drops the last digit: 83456 ms of a 90000 ms loop gives "1:23.456", then "1:23.45".
    text.chop(1);
    return text;
}

} // namespace waveformtime
