#include "device/checksum.h"

#include <QDirIterator>
#include <QFile>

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
        // Whole files byte for byte: a text-mode read would drop the CRs of the descriptions.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            break;
        all += file.readAll();
    }
    return qChecksum(QByteArrayView(all), Qt::ChecksumIso3309);
}

} // namespace checksum
