#include "device/checksum.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "link/zentrelwire.h"

#include <QDirIterator>

namespace checksum {

quint16 computeChecksum(const QString& strFolder, int iFormat)
{
    QString pattern;
    if (iFormat == E_FILE_FORMAT_WAV)
        pattern = QStringLiteral("*.wav");
    else if (iFormat == E_FILE_FORMAT_XML)
        pattern = QStringLiteral("*.xml");
    else
        return 0xFFFF;
    QStringList files;
    QDirIterator it(strFolder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return checksumForFiles(files);
}

quint16 checksumForFiles(QStringList& lstFiles)
{
    lstFiles.sort();
    QByteArray all;
    for (const QString& path : std::as_const(lstFiles)) {
        // Whole files byte for byte: a text-mode read would drop the CRs of the descriptions. No
        // file the pedal could hold is larger than a transfer can carry.
        QByteArray data;
        QString why;
        if (!boundedread::readAll(path, zentrelwire::kMaxFetchBytes, data, why)) {
            J_LOG_WARNING("Checksum without %s", qUtf8Printable(why));
            break;
        }
        all += data;
    }
    return qChecksum(QByteArrayView(all), Qt::ChecksumIso3309);
}

} // namespace checksum
