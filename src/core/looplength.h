#pragma once

#include <QString>

// The library's length text "mm:ss.zzz" and its conversions.
namespace looplength {
// minutes = whole seconds / 60, seconds = whole seconds % 60, ms = (seconds * 1000) % 1000.
QString toText(float fSeconds);
// Whole seconds of a "mm:ss.zzz" text (the milliseconds are dropped); 0 for text that is not one.
float wholeSecondsFromText(const QString& strText);
// Milliseconds of a "mm:ss.zzz" text; 0 for text that is not one.
qint64 millisecondsFromText(const QString& strText);
} // namespace looplength
