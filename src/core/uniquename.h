#pragma once

#include <QString>
#include <QStringList>

// A file name not yet used among the WAV files of a folder: "take" becomes "take01", "take01"
// becomes "take02", "7" becomes "08" (the synchronization and the paste into the library share it).
namespace uniquename {
// Replaces `strName` (without extension) in place.
void getUniqueName(QString& strName, const QString& strFolder);
// The same, with names (without extension) that count as taken although no file has them yet:
// files an operation has promised to write.
void getUniqueName(QString& strName, const QString& strFolder, const QStringList& lstAlsoTaken);
// A loop's name as a file name: without | ? * < " : > + [ ] and /.
QString cleanLoopName(const QString& strName);
} // namespace uniquename
