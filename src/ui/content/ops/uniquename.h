#pragma once

#include <QString>

// A file name not yet used among the WAV files of a folder: "take" becomes "take01", "take01"
// becomes "take02", "7" becomes "08" (the synchronization and the paste into the library share it).
namespace uniquename {
// Replaces `strName` (without extension) in place.
void getUniqueName(QString& strName, const QString& strFolder);
} // namespace uniquename
