#pragma once

#include <QString>
#include <QStringList>

// CRC-16 checksums over the audio or description files of a local slot folder.
namespace checksum {

enum E_FILE_FORMAT { E_FILE_FORMAT_WAV = 1, E_FILE_FORMAT_XML = 4 };

// Every "*.wav" (or "*.xml") file below strFolder; any other format gives 0xFFFF.
quint16 computeChecksum(const QString& strFolder, int iFormat);
// CRC-16/X-25 of the sorted files' bytes concatenated, up to the first that cannot be opened.
quint16 checksumForFiles(QStringList& lstFiles);

} // namespace checksum
