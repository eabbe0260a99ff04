/*
 * Runs the audio edits of loops on the background worker and swaps finished results into place.
 * install registers runJob for E_NORMALIZE and runMultiply for E_MULTIPLY. runJob walks a job's
 * steps through runStep, which may read the loop from the pedal, writes the edit to the step's
 * working result file, and may send that result back to the pedal. When the pedal is connected as
 * the job starts, one PedalWrite serves every step, so their snapshots form one set. Errors go
 * into each step's strError and are joined into the outcome text; replaceWith later renames a
 * result over its target.
 */
#include "ui/content/ops/audioeditjob.h"

#include "audio/audioformats.h"
#include "audio/loopjoin.h"
#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "ui/content/ops/panewrites.h"
#include "ui/undo/audioversions.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace audioeditjob {
namespace {
// The texts of this file, in the "audioedits" context of the translations.
struct Texts {
    // Gives tr() the "audioedits" translation context for this file's texts.
    Q_DECLARE_TR_FUNCTIONS(audioedits)
};

// `strSource`: the file read, whose reader may say more.
// What the history says made the snapshot of the loops an edit changed.
QString editWords(E_EDIT eEdit)
{
    // Measure and any other value share the generic wording.
    switch (eEdit) {
    case E_EDIT::Normalize:
        return QStringLiteral("normalize");
    case E_EDIT::Attenuate:
        return QStringLiteral("attenuate");
    case E_EDIT::Gain:
        return QStringLiteral("match loudness");
    case E_EDIT::SmoothJoin:
        return QStringLiteral("smooth loop join");
    case E_EDIT::Measure:
        break;
    }
    return QStringLiteral("audio edit");
}

QString failureText(int iResult, const QString& strName, const QString& strSource = QString())
{
    // For NoReader the reader is asked why only when a source path is given. Without a reason the
    // shorter text is used, and unknown codes get the generic failure text.
    switch (iResult) {
    case NormLibResult::InputMissing:
        return Texts::tr("The audio file of “%1” does not exist.").arg(strName);
    case NormLibResult::NoReader: {
        const QString why = strSource.isEmpty() ? QString() : AudioReader::whyNotOpened(strSource);
        return why.isEmpty() ? Texts::tr("The audio file of “%1” cannot be read.").arg(strName)
                             : Texts::tr("The audio file of “%1” cannot be read: %2.").arg(strName, why);
    }
    case NormLibResult::OutputNotWritable:
        return Texts::tr("The edited audio of “%1” cannot be written: the folder is full or not writable.")
            .arg(strName);
    case NormLibResult::FormatProblem:
        return Texts::tr("“%1” cannot be written in this file format.").arg(strName);
    case NormLibResult::Cancelled:
        return Texts::tr("Stopped before “%1” was changed.").arg(strName);
    default:
        return Texts::tr("Editing “%1” failed.").arg(strName);
    }
}

// The result in place of the loop's audio on the pedal; the rest of its slot stays.
bool sendToPedal(const stStep& step, pedalwrite::PedalWrite* pWrite, QString& strWhy)
{
    // Without a connected device interface the send fails with a reason, and the caller removes
    // the result.
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected()) {
        strWhy = Texts::tr("The pedal is not connected.");
        return false;
    }
    std::optional<pedalwrite::PedalWrite> own;
    // With no shared write, one is built for this step alone with the step's verify mode, and the
    // optional destroys it on return. A shared write keeps its own settings, so the step's eVerify
    // is not applied to it.
    if (pWrite == nullptr) {
        // Only the slot's audio is replaced: no library row changes through this write.
        pedalwrite::stSettings settings = writesettings::pedalSettings(editWords(step.eEdit), nullptr);
        settings.eVerify = step.eVerify;
        pWrite = &own.emplace(*facade, settings);
    }
    return pWrite->replaceAudio(step.strDevicePath, step.strResult, strWhy);
}

void runJob(JBgThread& worker, stJob& job, JBgThread::stOutcome& outcome)
{
    const int count = static_cast<int>(job.lstSteps.size());
    int failed = 0;
    QStringList errors;
    // The pedal loops one job changes are kept in one snapshot set, restored together.
    std::optional<pedalwrite::PedalWrite> write;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // The shared write exists only when the pedal is connected at the start. Its history wording
    // comes from the first step's edit, or is generic for an empty job.
    if (facade != nullptr && facade->isConnected())
        write.emplace(*facade,
            writesettings::pedalSettings(
                job.lstSteps.isEmpty() ? QStringLiteral("audio edit") : editWords(job.lstSteps.first().eEdit),
                nullptr));
    for (int i = 0; i < count; ++i) {
        stStep& step = job.lstSteps[i];
        // Once a cancel is requested, each remaining step gets the cancelled text and counts as
        // failed, but is kept out of the error list.
        if (worker.isCancelRequested()) {
            step.strError = failureText(NormLibResult::Cancelled, step.strName);
            ++failed;
            continue;
        }
        worker.setCurrentItemName(step.strName);
        // Maps a step's percent onto the whole job. With 4 steps, step 1 at 50% reports (100 + 50)
        // / 4 = 37. Returning false asks the edit to stop.
        const auto progress = [&worker, i, count, &step](int iPercent) {
            panewrites::reportProgress((i * 100 + iPercent) / count, step.strName);
            return !worker.isCancelRequested();
        };
        if (!runStep(step, progress, write ? &*write : nullptr)) {
            ++failed;
            errors << step.strError;
        }
    }
    job.bCancelled = worker.isCancelRequested();
    // The folder is empty when no shared write was made.
    job.strSnapshotFolder = write ? write->snapshotFolder() : QString();
    // iData is 0 only when every step succeeded, and -1 otherwise.
    outcome.iData = failed == 0 ? 0 : -1;
    // A cancelled job is the user's own doing: nothing to tell.
    if (!worker.isCancelRequested())
        outcome.strText = errors.join(QLatin1Char('\n'));
}

// E_MULTIPLY: the loop followed by `iCount` copies of itself.
void runMultiply(JBgThread& worker, JBgThread::stMultiplyLoop& multiply, JBgThread::stOutcome& outcome)
{
    J_LOG_DEBUG("target file path: %s, source file path: %s", qUtf8Printable(multiply.strTargetPath),
        qUtf8Printable(multiply.strSourcePath));
    // Writes the source followed by iCount copies of it into the target path. Progress carries no
    // loop name.
    const int result = CopyAndAppendAudioFile(QFile::encodeName(multiply.strSourcePath).constData(),
        QFile::encodeName(multiply.strTargetPath).constData(), multiply.iCount, [&worker](int iPercent) {
            panewrites::reportProgress(iPercent, QString());
            return !worker.isCancelRequested();
        });
    // iData carries the raw result code. Neither success nor a cancel produces text.
    outcome.iData = result;
    if (result != NormLibResult::Success && result != NormLibResult::Cancelled)
        outcome.strText = failureText(
            result, QFileInfo(multiply.strSourcePath).completeBaseName(), multiply.strSourcePath);
}
} // namespace

void install()
{
    JBgThread::setOperation(JBgThread::E_NORMALIZE, JBgThread::typed(&runJob));
    JBgThread::setOperation(JBgThread::E_MULTIPLY, JBgThread::typed(&runMultiply));
}

bool runStep(stStep& step, const NormLibProgress& progress, pedalwrite::PedalWrite* pWrite)
{
    // The local folder is made first. The read fails when the pedal is not connected, the read
    // returns nonzero, or the file read is empty, and then any partial local copy is removed.
    if (step.bReadFirst) {
        JDeviceInterface* facade = JDeviceInterface::GetInstance();
        QDir().mkpath(QFileInfo(step.strSource).absolutePath());
        if (facade == nullptr || !facade->isConnected()
            || facade->ReadRemoteFile(step.strDevicePath, step.strSource, nullptr) != 0
            || QFileInfo(step.strSource).size() == 0) {
            QFile::remove(step.strSource);
            step.strError = Texts::tr("“%1” could not be read from the pedal.").arg(step.strName);
            return false;
        }
    }
    const QByteArray source = QFile::encodeName(step.strSource);
    const QByteArray result = QFile::encodeName(step.strResult);
    int code = NormLibResult::Success;
    switch (step.eEdit) {
    // Measuring returns early: it writes no result and sends nothing to the pedal.
    case E_EDIT::Measure: {
        QString why;
        if (!loudness::measure(step.strSource, step.measured, &why, progress)) {
            step.strError
                = Texts::tr("The loudness of “%1” could not be measured: %2").arg(step.strName, why);
            return false;
        }
        step.bDone = true;
        return true;
    }
    case E_EDIT::Normalize:
    case E_EDIT::Attenuate:
        J_LOG_DEBUG("target file path: %s, source file path: %s", result.constData(), source.constData());
        // dValue is narrowed to float for the level call.
        code = LevelAudioFile(step.eEdit == E_EDIT::Normalize ? NormLibLevelFunction::Normalize
                                                              : NormLibLevelFunction::Attenuate,
            source.constData(), result.constData(), progress, static_cast<float>(step.dValue));
        break;
    case E_EDIT::Gain:
        code = loudness::applyGain(step.strSource, step.strResult, step.dValue, progress);
        break;
    case E_EDIT::SmoothJoin:
        code = loopjoin::smooth(step.strSource, step.strResult, progress);
        break;
    }
    if (code != NormLibResult::Success) {
        // The working result is removed on failure, so no half-made file is left beside the
        // target.
        QFile::remove(step.strResult);
        step.strError = failureText(code, step.strName, step.strSource);
        return false;
    }
    QString why;
    // Only steps marked for the pedal are sent. A failed send also removes the result, and the
    // target is left as it was.
    if (step.bSendToPedal && !sendToPedal(step, pWrite, why)) {
        QFile::remove(step.strResult);
        step.strError = Texts::tr("“%1” could not be written to the pedal: %2").arg(step.strName, why);
        return false;
    }
    step.bDone = true;
    return true;
}

QString workingNameBeside(const QString& strTarget)
{
    // Example: "/a/b/Loop.v2.wav" gives "/a/b/.Loop.v2.editing.wav". completeBaseName drops only
    // the last suffix, which is appended again.
    const QFileInfo info(strTarget);
    return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".editing.")
        + info.suffix();
}

bool replaceWith(const QString& strResult, const QString& strTarget, bool bKeepOld, QString* pKept)
{
    const QFileInfo target(strTarget);
    // Cleared first, so the caller sees an empty name on every path that keeps nothing.
    if (pKept != nullptr)
        pKept->clear();
    QString kept;
    if (bKeepOld && target.isFile()) {
        // A second name for the old audio: the loop's own name is taken over by the result at
        // once, without a moment without it.
        kept = audioversions::keptNameBeside(strTarget);
        const QByteArray from = QFile::encodeName(target.absoluteFilePath());
        const QByteArray to = QFile::encodeName(kept);
        // A hard link is tried first and a copy second. When both fail, a warning is logged and
        // the edit goes on without keeping the old audio.
        if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(target.absoluteFilePath(), kept)) {
            J_LOG_WARNING("The old audio of %s could not be kept", from.constData());
            kept.clear();
        }
    }
    // On POSIX a rename replaces an existing target in one step. The working name from
    // workingNameBeside lies in the same folder as the target.
    if (std::rename(QFile::encodeName(strResult).constData(), QFile::encodeName(strTarget).constData())
        != 0) {
        J_LOG_WARNING("Renaming %s over %s failed", qUtf8Printable(strResult), qUtf8Printable(strTarget));
        // On failure both the result and the kept copy are removed, and the target stays
        // untouched.
        QFile::remove(strResult);
        if (!kept.isEmpty())
            QFile::remove(kept);
        return false;
    }
    if (kept.isEmpty())
        return true;
    if (pKept != nullptr)
        *pKept = kept;
    else
        audioversions::toTrash(kept, strTarget, Texts::tr("before edit"));
    return true;
}

} // namespace audioeditjob
