#pragma once

#include <QString>

// Where a pedal loop's working copy goes in the temporary folder, and fetching it there.
namespace pedalloopfetch {

// `strTempDir`/Internal|External/ + what follows the last "Patch" of the pedal path
// (".../Patch07/PhraseA/phrase.wav" gives ".../Internal/07/PhraseA/phrase.wav").
QString workingPath(const QString& strTempDir, const QString& strDevicePath, bool bInternal);
// The path to fetch into: the working path, or beside a stale file there a unique name.
QString targetPath(const QString& strWorkingPath);

} // namespace pedalloopfetch
