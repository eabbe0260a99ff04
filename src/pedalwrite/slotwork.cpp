/*
 * Prepares a slot's files on this computer before they go to the pedal: a working folder per
 * memory and slot below the program's temporary folder, the audio copied or converted into the
 * pedal's WAV format, its length read back from the file's size, and the two loop descriptions
 * written beside it. prepareSlot fills a folder using pedalAudio and seconds; takeWorkingFolder
 * then renames that folder onto the slot's working-folder path, first moving or removing whatever
 * was there. freeWorkingFolder reads strTempDirPath, so it calls tempRoot first to have it filled.
 */
#include "pedalwrite/slotwork.h"

#include "audio/audioformats.h"
#include "audio/conversioncheck.h"
#include "audio/normlib.h"
#include "audio/pedalwav.h"
#include "core/paths.h"
#include "device/loopxml.h"
#include "device/slotfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace slotwork {
namespace {
// The texts of this file, in the "pedalwrite" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pedalwrite)
};

// The path of the slot's working folder with nothing there any more: what was there is moved to
// strAside (removing a loop's audio takes longer than the move) or, without one, removed; a
// folder that stays gives way to a fresh name.
QString freeWorkingFolder(bool bInternal, int iSlot, const QString& strAside, QString& strWhy)
{
    // Called only to fill strTempDirPath; its fallback to the system temporary folder is not used
    // here, so without the private temporary folder the slot gets no working folder.
    tempRoot();
    if (strTempDirPath.isEmpty()) {
        strWhy = Texts::tr("there is no working folder for the loop's files");
        return {};
    }
    const QString memory = slotfolder::memoryFolderName(bInternal);
    QString name = QStringLiteral("Loop_") + slotfolder::twoDigits(iSlot);
    QString folder = strTempDirPath + QLatin1Char('/') + memory + QLatin1Char('/') + name;
    // An existing folder is renamed to strAside when one is given, otherwise removed; only when
    // neither works is a fresh name asked of uniqueFolderName.
    if (QFileInfo::exists(folder) && (strAside.isEmpty() || !QDir().rename(folder, strAside))
        && !QDir(folder).removeRecursively()) {
        slotfolder::uniqueFolderName(name, memory, strTempDirPath);
        folder = strTempDirPath + QLatin1Char('/') + memory + QLatin1Char('/') + name;
    }
    return folder;
}
} // namespace

QString tempRoot()
{
    // A filled strTempDirPath is kept for later calls; when the private folder cannot be had, the
    // system's temporary folder is returned but strTempDirPath stays empty, so the lookup is tried
    // again next time.
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    return strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath;
}

QString workingFolder(bool bInternal, int iSlot, QString& strWhy)
{
    const QString folder = freeWorkingFolder(bInternal, iSlot, QString(), strWhy);
    if (folder.isEmpty())
        return {};
    // One mkpath makes both the slot folder and its PhraseA folder.
    if (!QDir().mkpath(folder + QStringLiteral("/PhraseA"))) {
        strWhy = Texts::tr("cannot create the working folder %1").arg(folder);
        return {};
    }
    return folder;
}

E_AUDIO pedalAudio(const QString& strSource, const pedalplan::stAudioPlan& plan, int iChannels,
    const QString& strTarget, const std::function<bool()>& keepGoing, QString& strWhy)
{
    // The target goes first, because QFile::copy does not overwrite and a failed conversion must
    // not leave an older file behind.
    QFile::remove(strTarget);
    if (plan.eKind == pedalplan::E_KIND::AsIs) {
        if (QFile::copy(strSource, strTarget))
            return E_AUDIO::Done;
        strWhy = Texts::tr("cannot copy %1 into the working folder").arg(strSource);
        return E_AUDIO::Failed;
    }
    // As a loop: the pedal plays it round and round, and its end must still meet its start.
    NormLibConvertOptions options;
    options.bLoop = true;
    // The progress argument is ignored; with no keepGoing the conversion always goes on, and
    // keepGoing returning false asks it to stop.
    const int result = ConvertAudioFile(
        QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData(), iChannels, false,
        pedalwav::kBitsPerSample, pedalwav::kSampleRate,
        [&keepGoing](int) { return !keepGoing || keepGoing(); }, options);
    if (result == NormLibResult::Success) {
        // What a converter fault made never reaches the pedal as the loop.
        const QString problem = conversioncheck::problem(strSource, strTarget);
        if (problem.isEmpty())
            return E_AUDIO::Done;
        // A converted file that fails the check is deleted, so only a Done result leaves a file at
        // strTarget.
        QFile::remove(strTarget);
        strWhy = problem;
        return E_AUDIO::Failed;
    }
    // Any other result removes the partial output before the reason is chosen.
    QFile::remove(strTarget);
    if (result == NormLibResult::Cancelled)
        return E_AUDIO::Cancelled;
    if (result == NormLibResult::NoReader) {
        const QString why = AudioReader::whyNotOpened(strSource);
        strWhy = why.isEmpty() ? Texts::tr("its audio cannot be read")
                               : Texts::tr("its audio cannot be read: %1").arg(why);
    } else if (result == NormLibResult::OutputNotWritable) {
        strWhy = Texts::tr("the working folder is full or not writable");
    } else {
        strWhy = Texts::tr("its audio could not be converted for the pedal");
    }
    return E_AUDIO::Failed;
}

// Takes the channel count from byte 22 of the header (the channel field of a standard WAV fmt
// chunk) and counts 2 bytes per sample: a mono file with 2 × kSampleRate data bytes has
// kSampleRate frames, so 1 second; in stereo it is half a second.
float seconds(const QString& strPedalWav)
{
    QFile file(strPedalWav);
    // An unreadable, short or zero-channel file gives 0 rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return 0.0F;
    const QByteArray head = file.read(pedalwav::kHeaderSize);
    if (head.size() < pedalwav::kHeaderSize)
        return 0.0F;
    const auto channels = static_cast<unsigned char>(head.at(22));
    if (channels == 0)
        return 0.0F;
    const qint64 frames = (file.size() - pedalwav::kHeaderSize) / (2 * channels);
    return static_cast<float>(static_cast<double>(frames) / pedalwav::kSampleRate);
}

stSlotFiles prepareSlot(const stLoop& loop, const QString& strDeviceName, const QString& strFolder,
    const QString& strSource, const pedalplan::stAudioPlan& plan, int iChannels,
    const std::function<bool()>& keepGoing)
{
    stSlotFiles files;
    files.loop = loop;
    files.strFolder = strFolder;
    const QString phrase = strFolder + QStringLiteral("/PhraseA");
    // An existing folder is removed whole before PhraseA is made, so files of an earlier loop
    // cannot mix in; when either step fails, bFolderFailed blames the folder, and eAudio stays
    // Failed.
    if ((QFileInfo::exists(strFolder) && !QDir(strFolder).removeRecursively()) || !QDir().mkpath(phrase)) {
        files.bFolderFailed = true;
        files.strWhy = Texts::tr("cannot create the working folder %1").arg(strFolder);
        return files;
    }
    const QString audio = phrase + QStringLiteral("/phrase.wav");
    files.eAudio = pedalAudio(strSource, plan, iChannels, audio, keepGoing, files.strWhy);
    if (files.eAudio != E_AUDIO::Done)
        return files;
    // The length comes from the file as written, so the descriptions of a converted loop carry the
    // converted duration.
    files.loop.fLength = seconds(audio);
    // When a description cannot be written, the audio stays in the folder but the result is
    // Failed, with bFolderFailed set.
    if (!loopxml::writeFile(strFolder, QString::fromLatin1(loopxml::kPatchFileName),
            loopxml::patchDocument(strDeviceName, files.loop))
        || !loopxml::writeFile(
            phrase, QString::fromLatin1(loopxml::kPhraseFileName), loopxml::phraseDocument(files.loop))) {
        files.eAudio = E_AUDIO::Failed;
        files.bFolderFailed = true;
        files.strWhy = Texts::tr("cannot write the loop's descriptions into %1").arg(strFolder);
    }
    return files;
}

QString takeWorkingFolder(
    const QString& strPrepared, bool bInternal, int iSlot, const QString& strAside, QString& strWhy)
{
    const QString folder = freeWorkingFolder(bInternal, iSlot, strAside, strWhy);
    if (folder.isEmpty())
        return {};
    // The memory folder above the slot folder is made first because a rename does not create
    // parents; when this fails, the old working folder may already have been moved aside or
    // removed.
    if (!QDir().mkpath(QFileInfo(folder).path()) || !QDir().rename(strPrepared, folder)) {
        strWhy = Texts::tr("cannot create the working folder %1").arg(folder);
        return {};
    }
    return folder;
}

} // namespace slotwork
