/*
 * Helpers that fingerprint and list folder trees, write and read whole files, and build WAV bytes
 * in the pedal's 44-byte header layout for the tests.
 */
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace testfiles {

QMap<QString, QByteArray> tree(const QString& strRoot)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(strRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Files that cannot be opened are left out. The key drops the root and its slash, so root
        // "/r" and file "/r/a/x.wav" give "a/x.wav".
        if (file.open(QIODevice::ReadOnly))
            files.insert(path.mid(strRoot.size() + 1),
                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

QStringList filesBelow(const QString& strRoot)
{
    QStringList files;
    QDirIterator it(strRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(strRoot.size());
    files.sort();
    return files;
}

void put(const QString& strPath, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    // On failure the QTest macros return from this helper only, and the current test is marked
    // failed.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(strPath));
    QCOMPARE(file.write(data), data.size());
}

QByteArray contents(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString text(const QString& strPath)
{
    return QString::fromUtf8(contents(strPath));
}

QByteArray pedalWav(quint32 iFrames, char cSeed, quint32 iChannels, quint32 iRate, qint64 iAnnounced)
{
    const auto le = [](QByteArray& out, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const quint32 frameBytes = iChannels * 2;
    // A negative iAnnounced means iFrames. For example, 100 stereo frames announce 100 × 4 = 400
    // bytes and a RIFF size of 436.
    const auto announced = static_cast<quint32>(iAnnounced < 0 ? iFrames : iAnnounced) * frameBytes;
    QByteArray out("RIFF");
    le(out, 36 + announced, 4);
    out.append("WAVEfmt ");
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, iChannels, 2);
    le(out, iRate, 4);
    le(out, iRate * frameBytes, 4);
    le(out, frameBytes, 2);
    le(out, 16, 2);
    out.append("data");
    le(out, announced, 4);
    // Byte i of the data is cSeed + 7·i, wrapping within a char.
    for (quint32 i = 0; i < iFrames * frameBytes; ++i)
        out.append(static_cast<char>(cSeed + static_cast<char>(i * 7)));
    return out;
}

} // namespace testfiles
