#pragma once

#include <QSqlRecord>

class JDatabaseManager;
class QWidget;

// The audio of a loop copied from a pedal memory into the library is brought into the library's
// audio folder, so that the new library row refers to a file on this computer.
namespace pedalaudiofetch {
// Cleans the record's Name of characters a file name cannot hold, picks a free file name in the
// library folder (telling the user when the loop is renamed), copies the working copy at
// `temppath` or reads the pedal file at `filepath`, and points `filepath` at the new file.
void fetch(JDatabaseManager& library, QSqlRecord& record);
// Reads one pedal file to a local path on a worker behind the progress dialog; the worker's
// result, 0 when the file was read.
int readPedalFile(const QString& strDevicePath, const QString& strLocalPath, QWidget* pParent);
// Name without | ? * < " : > + [ ] /.
QString cleanName(const QString& strName);
} // namespace pedalaudiofetch
