#pragma once

#include <QElapsedTimer>

// Lets a worker's progress through to the dialog at most every few frames: a transfer reports
// each block, and a repaint of the dialog per percent took the CPU the transfer itself needed.
// The first report and the end always pass.
class ProgressThrottle {
public:
    static constexpr qint64 kIntervalMs = 40;

    // True when `iPercent` should be shown now.
    bool due(int iPercent)
    {
        if (iPercent == m_iLast || (iPercent != 100 && m_shown.isValid() && m_shown.elapsed() < kIntervalMs))
            return false;
        m_iLast = iPercent;
        m_shown.start();
        return true;
    }

private:
    int m_iLast = -1;
    QElapsedTimer m_shown;
};
