/*
 * Draws a one-line progress bar on standard error. update and updateBytes feed it a fraction,
 * setPhase changes the text after the label, and draw rewrites the line in place after a carriage
 * return. A redraw is skipped while the tenth of a percent stays the same and less than 250 ms
 * have passed. The clock starts at construction, so the rate and the time left are measured from
 * then. finish ends the line, and the destructor calls it, so a bar going out of scope leaves the
 * cursor on a fresh line.
 */
#include "cli/progressbar.h"

#include "cli/clicommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {
// Estimates jump about in the first moments of a transfer; they are left out until then.
constexpr qint64 kSettleMs = 1000;
// Redrawn at most this often while the percentage stays, so that the time left runs down.
constexpr qint64 kRedrawMs = 250;
} // namespace

CliProgressBar::CliProgressBar(QString strLabel)
    : m_strLabel(std::move(strLabel))
    , m_bEnabled(::isatty(STDERR_FILENO) == 1 && !cli::quiet())
{
    m_clock.start();
}

CliProgressBar::~CliProgressBar()
{
    finish();
}

QString CliProgressBar::rateText(double bytesPerSecond)
{
    static const char* const units[] = {"B/s", "kB/s", "MB/s", "GB/s"};
    int unit = 0;
    // Divides by 1000 until the value is under 1000 or the unit is GB/s. 1,400,000 B/s gives 1.4
    // MB/s, 150,000 gives 150 kB/s with no decimal, and plain bytes never get a decimal.
    while (bytesPerSecond >= 1000.0 && unit < 3) {
        bytesPerSecond /= 1000.0;
        ++unit;
    }
    return QStringLiteral("%1 %2")
        .arg(bytesPerSecond, 0, 'f', unit == 0 || bytesPerSecond >= 100.0 ? 0 : 1)
        .arg(QLatin1StringView(units[unit]));
}

QString CliProgressBar::durationText(qint64 iSeconds)
{
    // 3729 seconds gives 1:02:09. Under an hour the minutes are not padded, so 42 seconds gives
    // 0:42.
    const qint64 hours = iSeconds / 3600;
    const qint64 minutes = iSeconds / 60 % 60;
    const qint64 seconds = iSeconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

void CliProgressBar::update(double fraction)
{
    draw(fraction, -1);
}

void CliProgressBar::updateBytes(qint64 iDone, qint64 iTotal)
{
    // Without a total the bytes say nothing of the rate either (they are counted against it).
    if (iTotal <= 0)
        draw(1.0, -1);
    else
        draw(static_cast<double>(iDone) / static_cast<double>(iTotal), iDone);
}

void CliProgressBar::setPhase(const QString& strPhase)
{
    if (strPhase == m_strPhase)
        return;
    m_strPhase = strPhase;
    m_iLastPermille = -1; // drawn now, whatever the fraction
    draw(m_lastFraction, m_iLastBytes);
}

void CliProgressBar::draw(double fraction, qint64 iBytes)
{
    if (!m_bEnabled || m_bFinished)
        return;
    // Out-of-range input is clamped, so 1.2 draws a full bar and -0.1 an empty one.
    fraction = std::clamp(fraction, 0.0, 1.0);
    m_lastFraction = fraction;
    m_iLastBytes = iBytes;
    const int permille = static_cast<int>(fraction * 1000.0);
    const qint64 now = m_clock.elapsed();
    // Throttle: the same permille within 250 ms of the last draw is not drawn again. A new
    // permille is drawn at once.
    if (permille == m_iLastPermille && now - m_iLastDrawMs < kRedrawMs)
        return;
    m_iLastPermille = permille;
    m_iLastDrawMs = now;
    constexpr int width = 30;
    // Thirty cells: 500 permille fills 15 and 999 fills 29, so the bar is full only at 1000.
    const int filled = permille * width / 1000;
    QString bar(width, QLatin1Char(' '));
    for (int i = 0; i < filled; ++i)
        bar[i] = QLatin1Char('#');
    const QString label
        = m_strPhase.isEmpty() ? m_strLabel : QStringLiteral("%1 (%2)").arg(m_strLabel, m_strPhase);
    QString line = QStringLiteral("\r%1 [%2] %3%").arg(label, bar).arg(permille / 10.0, 5, 'f', 1);
    // During the first second after construction, only the bar and the percentage are drawn.
    if (now >= kSettleMs) {
        const double seconds = static_cast<double>(now) / 1000.0;
        if (iBytes >= 0)
            line += QStringLiteral("  ") + rateText(static_cast<double>(iBytes) / seconds);
        if (permille >= 1000)
            line += QStringLiteral("  took ") + durationText(std::llround(seconds));
        else if (fraction > 0.0)
            line += QStringLiteral("  ") + durationText(std::llround(seconds * (1.0 - fraction) / fraction))
                + QStringLiteral(" left");
    }
    // Clears what a longer line drawn before left behind.
    line += QStringLiteral("\x1b[K");
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void CliProgressBar::finish()
{
    if (!m_bEnabled || m_bFinished)
        return;
    m_bFinished = true;
    // A newline is printed only when a line was drawn, so a bar that never drew leaves no empty
    // line.
    if (m_iLastPermille >= 0)
        std::fprintf(stderr, "\n");
}
