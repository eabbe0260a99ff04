#pragma once

#include <QString>
#include <QStringList>

// The pedal's ten rhythm-guide words and the names shown to the user; entry n of one
// corresponds to entry n of the other.
extern const QStringList gDeviceRhythmList;
extern const QStringList gAppRhythmList;

namespace rhythm {
// Pedal word (any case) to user-facing name; unknown words give "OFF-Silent".
QString typeForUI(const QString& strDeviceWord);
// User-facing name to pedal word, by the leading index number of the name.
QString typeForDevice(const QString& strAppName);
} // namespace rhythm
