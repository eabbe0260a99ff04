/*
 * Converts between a length in float seconds and the "mm:ss.zzz" text, and reads such text back
 * through one shared parser. The two readers differ only in whether the milliseconds are kept, and
 * both give 0 for text the parser rejects.
 */
#include "core/looplength.h"

#include <QRegularExpression>
#include <cmath>

namespace looplength {

QString toText(float fSeconds)
{
    // NaN, infinities and negative lengths all print as "00:00.000".
    if (!std::isfinite(fSeconds) || fSeconds < 0.0F)
        fSeconds = 0.0F;
    const auto whole = static_cast<qint64>(fSeconds);
    const qint64 minutes = whole / 60;
    const qint64 seconds = whole % 60;
    // Example: 75.25 gives whole 75, minutes 1, seconds 15, and 75250 % 1000 = 250 milliseconds,
    // so "01:15.250". The width of 2 pads but never cuts, so 6000 seconds prints as "100:00.000".
    const qint64 millis = static_cast<qint64>(static_cast<double>(fSeconds) * 1000.0) % 1000;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

namespace {
bool parse(const QString& strText, qint64& minutes, qint64& seconds, qint64& millis)
{
    // Minutes may have any number of digits, seconds one or two (up to 99 is taken as it stands),
    // and the fraction up to three. Whitespace around the text is allowed.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+):(\\d{1,2})(?:\\.(\\d{1,3}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(strText);
    if (!m.hasMatch())
        return false;
    minutes = m.captured(1).toLongLong();
    seconds = m.captured(2).toLongLong();
    const QString ms = m.captured(3);
    // The fraction is padded on the right to three digits: ".5" becomes 500 and ".05" becomes 050,
    // so "1:02.5" gives 62500 from millisecondsFromText.
    millis = ms.isEmpty() ? 0 : QString(ms + QStringLiteral("00")).left(3).toLongLong();
    return true;
}
} // namespace

float wholeSecondsFromText(const QString& strText)
{
    qint64 minutes = 0, seconds = 0, millis = 0;
    if (!parse(strText, minutes, seconds, millis))
        return 0.0F;
    return static_cast<float>(minutes * 60 + seconds);
}

qint64 millisecondsFromText(const QString& strText)
{
    qint64 minutes = 0, seconds = 0, millis = 0;
    if (!parse(strText, minutes, seconds, millis))
        return 0;
    return (minutes * 60 + seconds) * 1000 + millis;
}

} // namespace looplength
