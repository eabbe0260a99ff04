#include "cli/progressbar.h"

#include "cli/clicommand.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

CliProgressBar::CliProgressBar(QString strLabel)
    : m_strLabel(std::move(strLabel))
    , m_bEnabled(::isatty(STDERR_FILENO) == 1 && !cli::quiet())
{
}

CliProgressBar::~CliProgressBar()
{
    finish();
}

void CliProgressBar::update(double fraction)
{
    if (!m_bEnabled || m_bFinished)
        return;
    const int permille = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0);
    if (permille == m_iLastPermille)
        return;
    m_iLastPermille = permille;
    constexpr int width = 30;
    const int filled = permille * width / 1000;
    QString bar(width, QLatin1Char(' '));
    for (int i = 0; i < filled; ++i)
        bar[i] = QLatin1Char('#');
    std::fprintf(stderr, "\r%s [%s] %5.1f%%", qPrintable(m_strLabel), qPrintable(bar), permille / 10.0);
    std::fflush(stderr);
}

void CliProgressBar::finish()
{
    if (!m_bEnabled || m_bFinished)
        return;
    m_bFinished = true;
    if (m_iLastPermille >= 0)
        std::fprintf(stderr, "\n");
}
