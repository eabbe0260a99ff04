/*
 * Collects audio files from dropped addresses or folders and turns each into a planned library row
 * or into a reason it was refused. `filesOfUrls` and `filesInDirRecursive` filter paths by suffix
 * only. `plan` then runs `measure` on each file, which checks a WAV header for truncation, opens
 * the file with `AudioReader` and classifies it by length. Accepted files get a row from
 * `makeRecord`, and the rest are sorted into lists by verdict. The suffix list is the only shared
 * state, built once; the new-loops setting is read once per `plan` call.
 */
#include "ui/content/ops/audioimport.h"

#include "audio/audioformats.h"
#include "audio/pedalplan.h"
#include "audio/wavheader.h"
#include "core/logging.h"
#include "core/looplength.h"
#include "update/csettings.h"

#include <QFileInfo>

namespace audioimport {

const QStringList& acceptedSuffixes()
{
    // Built on the first call and kept; all entries are lowercase, which is why `isAccepted`
    // lowercases the suffix before comparing, so "BEAT.WAV" matches.
    static const QStringList suffixes {QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
        QStringLiteral("ogg"), QStringLiteral("flac"), QStringLiteral("mp3")};
    return suffixes;
}

QString fileFilter()
{
    QStringList patterns;
    for (const QString& suffix : acceptedSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

bool isAccepted(const QString& strPath)
{
    // The suffix is what follows the last dot: "a.take2.Flac" gives "flac" and is accepted, while
    // a name without a dot gives an empty suffix and is refused.
    return acceptedSuffixes().contains(QFileInfo(strPath).suffix().toLower());
}

void filesInDirRecursive(const QDir& dir, QStringList& lstFiles, bool& bNotAccepted)
{
    // Without NoDotAndDotDot the recursion would re-enter "." and "..". Unsorted leaves the order
    // of files within a folder to the file system, and hidden entries are not listed because
    // QDir::Hidden is absent.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        if (info.isDir()) {
            // Files of a subfolder are appended where the subfolder is met, so the list follows
            // the walk order.
            filesInDirRecursive(QDir(info.absoluteFilePath()), lstFiles, bNotAccepted);
            continue;
        }
        J_LOG_DEBUG("file: %s", qUtf8Printable(info.absoluteFilePath()));
        // Only the name is judged here; whether the content is really audio is left to `measure`.
        if (isAccepted(info.fileName()))
            lstFiles << info.absoluteFilePath();
        else
            bNotAccepted = true;
    }
}

QStringList filesOfUrls(const QList<QUrl>& urls, bool& bNotAccepted)
{
    QStringList files;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        // A non-local address gives an empty local path and, like a path that no longer exists,
        // only raises the flag. The flag is only ever set to true, so the caller must start it at
        // false.
        if (url.toLocalFile().isEmpty() || !info.exists())
            bNotAccepted = true;
        else if (info.isDir())
            filesInDirRecursive(QDir(info.absoluteFilePath()), files, bNotAccepted);
        else if (isAccepted(info.fileName()))
            files << info.absoluteFilePath();
        else
            bNotAccepted = true;
    }
    return files;
}

stMeasure measure(const QString& strPath)
{
    stMeasure result;
    // A WAV cut short reads as the shorter file it is: refused here as everywhere a loop is
    // taken, not imported as a loop it never was.
    wavheader::stFrames frames;
    // When the header cannot be read as a WAV, the file is not judged truncated and goes on to the
    // reader.
    if (wavheader::frames(strPath, frames) && frames.truncated()) {
        result.eVerdict = E_VERDICT::Truncated;
        result.strWhy = pedalplan::truncatedText(frames.iAnnounced, frames.iFound);
        return result;
    }
    // One open: libsndfile recognises the format from the content, whatever the extension says.
    const std::unique_ptr<AudioReader> reader = AudioReader::open(strPath);
    // Without a reader the verdict keeps its NotAudio default unless `nonFiniteSample` returns a
    // text.
    if (!reader) {
        // Audio with samples that are not numbers is told apart from what is no audio at all.
        result.strWhy = AudioReader::nonFiniteSample(strPath);
        if (!result.strWhy.isEmpty())
            result.eVerdict = E_VERDICT::BadSamples;
        return result;
    }
    // A zero or negative rate would divide by zero below; the result stays NotAudio.
    if (reader->sampleRate() <= 0 || reader->frames() < 0)
        return result;
    result.fSeconds = static_cast<float>(reader->frames()) / static_cast<float>(reader->sampleRate());
    result.eVerdict
        = static_cast<qint64>(result.fSeconds) >= kRefusedSeconds ? E_VERDICT::TooLong : E_VERDICT::Accepted;
    return result;
}

QSqlRecord makeRecord(
    const QSqlRecord& templ, const QString& strPath, float fSeconds, const QString& strRhythm)
{
    QSqlRecord record = templ;
    // The field names of the template stay and its values go, so any field not set below is null.
    record.clearValues();
    const QFileInfo info(strPath);
    const QString path = info.absoluteFilePath();
    // `completeBaseName` keeps inner dots: "drums.take2.wav" becomes the name "drums.take2".
    const std::pair<const char*, QString> values[] = {
        {"isvalid", QStringLiteral("false")},
        {"inlibrary", QStringLiteral("true")},
        {"Name", info.completeBaseName()},
        {"Length", looplength::toText(fSeconds)},
        {"Rating", QStringLiteral("0")},
        {"Description", QStringLiteral("Imported from ") + path},
        {"Genre", QStringLiteral("Unspecified")},
        {"StopMode", QStringLiteral("StopInstantly")},
        {"RhythmType", strRhythm},
        {"bpMeasure", QStringLiteral("4")},
        {"bpMinute", QStringLiteral("120")},
        {"isReversed", QStringLiteral("false")},
        {"isLoop", QStringLiteral("false")},
        {"settingsVersion", QStringLiteral("0")},
        {"audioVersion", QStringLiteral("0")},
        {"filepath", path},
    };
    for (const auto& [pName, value] : values)
        record.setValue(QString::fromLatin1(pName), value);
    return record;
}

stPlan plan(
    const QStringList& lstFiles, const QString& strRhythm, const QSqlRecord& templ, const StepCallback& step)
{
    stPlan result;
    // How new loops play on the pedal, read once for the whole import.
    const QString isLoop = CSettings::storedNewLoopsLoop() ? QStringLiteral("true") : QStringLiteral("false");
    for (qsizetype i = 0; i < lstFiles.size(); ++i) {
        const QString& path = lstFiles.at(i);
        // The callback receives the index, which equals the number of files already handled. On
        // cancel, the rows planned so far are returned and files not reached appear in no list.
        if (step && !step(static_cast<int>(i), path)) {
            result.bCancelled = true;
            return result;
        }
        const stMeasure m = measure(path);
        switch (m.eVerdict) {
        case E_VERDICT::Accepted:
            result.lstRecords << makeRecord(templ, path, m.fSeconds, strRhythm);
            // The "false" written by `makeRecord` is replaced by the stored new-loops choice.
            result.lstRecords.last().setValue(QStringLiteral("isLoop"), isLoop);
            break;
        case E_VERDICT::TooLong:
            result.lstTooLong << QFileInfo(path).absoluteFilePath();
            break;
        case E_VERDICT::NotAudio:
            result.lstNotAudio << QFileInfo(path).absoluteFilePath();
            break;
        case E_VERDICT::BadSamples:
            result.lstBadSamples << QFileInfo(path).absoluteFilePath() + QStringLiteral(": ") + m.strWhy;
            break;
        case E_VERDICT::Truncated:
            result.lstTruncated << QFileInfo(path).absoluteFilePath() + QStringLiteral(" (") + m.strWhy
                    + QLatin1Char(')');
            break;
        }
    }
    return result;
}
} // namespace audioimport
