#pragma once

#include <QString>

class QStatusBar;

// The window's status line: short, passing news that needs no answer (an edit done, an
// automatic check that could not run). Texts are kept even without a status bar, for tests.
namespace statusline {
void install(QStatusBar* pBar);
void show(const QString& strText, int iTimeoutMs = 15000);
// The last text shown (empty before the first).
QString last();
} // namespace statusline
