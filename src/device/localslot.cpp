/*
 * Reads a slot folder kept on this computer into an stLoop and checks it against a backup
 * manifest. read takes the loop's values from patch.xml and phrase.xml through loopxml and its
 * length from seconds(audioFile(...)). Any description that fails leaves the default name and the
 * unreadable mark. check hashes every manifest entry and then walks the folder, so a file that is
 * missing, changed or extra fails the whole check.
 */
#include "device/localslot.h"

#include "core/boundedread.h"
#include "device/loopxml.h"
#include "device/slotaudio.h"
#include "device/slotfolders.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace localslot {

QString audioFile(const QString& strFolder)
{
    return strFolder + QStringLiteral("/PhraseA/phrase.wav");
}

// The header must be complete and pass slotaudio::headerProblem. The rate is the little-endian
// value at bytes 28..31. The length is the audio bytes after the header divided by that rate:
// kHeaderSize + 176400 bytes at 176400 per second gives 1.0.
float seconds(const QString& strWav)
{
    QFile file;
    if (QString why; !boundedread::open(file, strWav, why))
        return 0.0F;
    const QByteArray head = file.read(slotaudio::kHeaderSize);
    if (head.size() < slotaudio::kHeaderSize || !slotaudio::headerProblem(head).isEmpty())
        return 0.0F;
    const auto byte = [&head](int i) { return static_cast<quint32>(static_cast<unsigned char>(head.at(i))); };
    const quint32 bytesPerSecond = byte(28) | (byte(29) << 8) | (byte(30) << 16) | (byte(31) << 24);
    // A zero rate would divide by zero, so such a file counts as no audio.
    if (bytesPerSecond == 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(file.size() - slotaudio::kHeaderSize) / bytesPerSecond);
}

stLoop read(const QString& strFolder, int iSlot)
{
    stLoop loop;
    loop.iLoopNumber = iSlot;
    // One buffer serves both reads; the phrase read overwrites the patch bytes.
    QByteArray data;
    const bool patch
        = loopxml::readFile(strFolder + QLatin1Char('/') + QLatin1StringView(loopxml::kPatchFileName), data)
        && loopxml::parsePatch(data, loop);
    const bool phrase
        = loopxml::readFile(
              strFolder + QStringLiteral("/PhraseA/") + QLatin1StringView(loopxml::kPhraseFileName), data)
        && loopxml::parsePhrase(data, loop);
    // parsePatch leaves `loop` untouched on failure, so slot 7 is named "Loop_07" here.
    if (!patch)
        loop.strName = QStringLiteral("Loop_") + slotfolder::twoDigits(iSlot);
    // A readable patch with an unreadable phrase keeps its name but is still marked.
    if (!patch || !phrase)
        loop.strUnreadable = QStringLiteral("description unreadable");
    loop.fLength = seconds(audioFile(strFolder));
    return loop;
}

bool check(const QString& strFolder, const QList<stBackupFile>& lstFiles, QString& strWhy)
{
    QSet<QString> expected;
    for (const stBackupFile& file : lstFiles) {
        expected.insert(file.strPath);
        const QString path = strFolder + QLatin1Char('/') + file.strPath;
        QString sha;
        qint64 size = 0;
        // A symbolic link fails even when its target matches, so only real files in the folder
        // count.
        if (QFileInfo(path).isSymLink() || !backupmanifest::hashFile(path, sha, size)) {
            strWhy = QStringLiteral("%1 is missing or unreadable").arg(path);
            return false;
        }
        if (size != file.iSize || sha != file.strSha256) {
            strWhy = QStringLiteral("%1 does not match the manifest").arg(path);
            return false;
        }
    }
    // Hidden and system files are walked too, so none escapes the extra-file test. Cutting the
    // folder and its slash turns "F/PhraseA/phrase.wav" into "PhraseA/phrase.wav", the form the
    // manifest paths must have.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = it.next().mid(strFolder.size() + 1);
        if (!expected.contains(relative)) {
            strWhy = QStringLiteral("%1/%2 is not in the manifest").arg(strFolder, relative);
            return false;
        }
    }
    return true;
}

} // namespace localslot
