#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Files the tests make and compare, on this computer or in the simulated pedal's memories.
namespace testfiles {

// Relative path -> SHA-256 of every file below a folder: two trees are the same when these are.
QMap<QString, QByteArray> tree(const QString& strRoot);
// Every file below a folder, as "/relative/path", sorted.
QStringList filesBelow(const QString& strRoot);

// Writes a file whole, making its folders; a failure fails the test.
void put(const QString& strPath, const QByteArray& data);
// A file's bytes; empty when it cannot be read.
QByteArray contents(const QString& strPath);
// A file's text (UTF-8); empty when it cannot be read.
QString text(const QString& strPath);

// A 16-bit WAV with the plain 44-byte header the pedal writes, holding iFrames frames whose
// bytes start from cSeed. Its header announces iAnnounced frames (-1: as many as it holds), so
// that a truncated file can be made on purpose.
QByteArray pedalWav(
    quint32 iFrames, char cSeed = 0, quint32 iChannels = 2, quint32 iRate = 44100, qint64 iAnnounced = -1);

} // namespace testfiles
