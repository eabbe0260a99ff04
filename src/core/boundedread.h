#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files someone else may have put where we read: a backup folder handed over, a record a crash
// left behind. Each is opened without waiting (a FIFO with no writer would block the open, a
// device would never end), kept only when what was opened is a regular file (a link to one is
// fine), and read no further than a cap. A failure comes back as a sentence naming the file.
namespace boundedread {

// Opens strPath for reading; `file` takes the descriptor.
bool open(QFile& file, const QString& strPath, QString& strWhy);
// The whole file; refused when it holds more than iCap bytes.
bool readAll(const QString& strPath, qint64 iCap, QByteArray& data, QString& strWhy);
// The first iBytes bytes (all of a shorter file).
bool readHead(const QString& strPath, qint64 iBytes, QByteArray& data, QString& strWhy);

} // namespace boundedread
