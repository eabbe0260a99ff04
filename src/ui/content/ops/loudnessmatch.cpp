// Match Loudness: measure the loops on the worker, let the user pick a target and a ceiling,
// then bring every loop there in one job.
#include "audio/audioformats.h"
#include "core/logging.h"
#include "core/looplength.h"
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/audioimport.h"
#include "ui/content/ops/loopaudioedits.h"
#include "ui/content/ops/loudnessdialog.h"
#include "ui/content/ops/opscontext.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtableview.h"
#include "ui/undo/audioversions.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace {
// Gains smaller than this are not worth rewriting a file for.
constexpr double kNegligibleDb = 0.05;

struct stMatched {
    QSqlRecord record;
    bool bPedal = false;
    QString strAudio; // the file measured and edited (a pedal loop's working copy)
    bool bScratch = false; // the working copy was read for this run only
};

bool holdsLoop(const QSqlRecord& record)
{
    if (record.value(QStringLiteral("filepath")).toString().isEmpty())
        return false;
    // List and pedal slots keep their row when empty.
    const bool slot = !record.value(QStringLiteral("tarvolistid")).isNull()
        || !record.value(QStringLiteral("deviceid")).toString().isEmpty();
    return !slot || record.value(QStringLiteral("isvalid")).toString() == QLatin1String("true");
}

QString scratchFolder()
{
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    const QString folder = strTempDirPath + QStringLiteral("/loudness");
    QDir().mkpath(folder);
    return folder;
}

// "name.wav", else "name 2.wav", "name 3.wav", ... in the folder.
QString freeName(const QString& strFolder, const QString& strBase, const QString& strSuffix)
{
    QString path = strFolder + QLatin1Char('/') + strBase + QLatin1Char('.') + strSuffix;
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = strFolder + QLatin1Char('/') + strBase + QStringLiteral(" %1.").arg(i) + strSuffix;
    return path;
}

bool runJob(audioeditjob::stJob& job, QWidget* pParent)
{
    int result = -1;
    // The worker shares a copy; the caller's record takes the results back once it has ended.
    const auto pJob = std::make_shared<audioeditjob::stJob>(std::move(job));
    {
        JProgressDialog dialog(JBgThread::E_NORMALIZE, pJob, pParent);
        dialog.showProgessDialog();
        dialog.getResult(result);
    }
    job = std::move(*pJob);
    return result == 0;
}

// The loops of one run and their measuring job; the pedal audio read for this run alone goes
// when the run ends, however it ends.
struct stRun {
    QList<stMatched> loops;
    audioeditjob::stJob measuring;

    stRun() = default;
    stRun(const stRun&) = delete;
    stRun& operator=(const stRun&) = delete;
    ~stRun()
    {
        for (const stMatched& loop : std::as_const(loops)) {
            if (loop.bScratch)
                QFile::remove(loop.strAudio);
        }
    }
};

// The selected rows' loops (every row's when none is selected), each with its measuring step.
void collect(const JTableView& view, const JSqlTableModel& model, stRun& run)
{
    QList<int> rowNumbers;
    for (const QModelIndex& index : view.selectedRowsSorted())
        rowNumbers << index.row();
    if (rowNumbers.isEmpty()) {
        for (int row = 0; row < model.rowCount(); ++row)
            rowNumbers << row;
    }
    for (int row : std::as_const(rowNumbers)) {
        stMatched loop;
        loop.record
            = looprows::read(*opscontext::library(), model.rawValue(row, QStringLiteral("id")).toInt());
        if (loop.record.isEmpty() || !holdsLoop(loop.record))
            continue;
        audioeditjob::stStep step;
        step.eEdit = audioeditjob::E_EDIT::Measure;
        step.strName = loop.record.value(QStringLiteral("Name")).toString();
        loop.bPedal = !loop.record.value(QStringLiteral("deviceid")).toString().isEmpty();
        loop.strAudio
            = loop.record.value(QString::fromLatin1(loop.bPedal ? "temppath" : "filepath")).toString();
        if (loop.bPedal && (loop.strAudio.isEmpty() || !QFileInfo(loop.strAudio).isFile())) {
            loop.strAudio = scratchFolder()
                + QStringLiteral("/loop-%1.wav").arg(loop.record.value(QStringLiteral("id")).toInt());
            loop.bScratch = true;
            step.bReadFirst = true;
            step.strDevicePath = loop.record.value(QStringLiteral("filepath")).toString();
        }
        step.strSource = loop.strAudio;
        run.measuring.lstSteps << step;
        run.loops << loop;
    }
}

// What the dialog shows of each measured loop.
QList<JLoudnessDialog::stRow> tableOf(const stRun& run)
{
    QList<JLoudnessDialog::stRow> table;
    for (qsizetype i = 0; i < run.measuring.lstSteps.size(); ++i) {
        const audioeditjob::stStep& step = run.measuring.lstSteps.at(i);
        JLoudnessDialog::stRow row {step.strName, step.bDone, step.measured, step.strError, {}};
        // A format read but never written (MP3) cannot take the gain; a pedal loop is always WAV.
        const QString suffix = QFileInfo(run.loops.at(i).strAudio).suffix();
        if (!run.loops.at(i).bPedal && audioformats::findByExtension(suffix) == nullptr)
            row.strReadOnly = QCoreApplication::translate(
                "JLoopAudioEdits", "%1 files are read, never written: this loop stays as it is.")
                                  .arg(suffix.toUpper());
        table << row;
    }
    return table;
}

// Whether library files are replaced (an empty folder) or saved as new loops in `strFolder`;
// false when the user cancels.
bool askDestination(QString& strFolder)
{
    const QMessageBox::StandardButton answer = JPrompter::question(opscontext::dialogParent(), QString(),
        QCoreApplication::translate("JLoopAudioEdits",
            "Do you want to replace the files of the loops? No saves the results as new loops."),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return true;
    if (answer != QMessageBox::No)
        return false;
    JPrompter::stFileRequest request;
    request.eMode = JPrompter::stFileRequest::Mode::ExistingFolder;
    request.strCaption = QCoreApplication::translate("JLoopAudioEdits", "Save Files");
    const QStringList chosen = JPrompter::instance().files(opscontext::dialogParent(), request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    strFolder = chosen.first();
    return true;
}

// One gain step per changing loop; `targets` gets where each result goes, in step.
audioeditjob::stJob applyingJob(const stRun& run, const QList<int>& changing, const QList<double>& gains,
    const QString& strSaveFolder, QStringList& targets)
{
    audioeditjob::stJob applying;
    for (int i : changing) {
        const stMatched& loop = run.loops.at(i);
        audioeditjob::stStep step;
        step.eEdit = audioeditjob::E_EDIT::Gain;
        step.dValue = gains.at(i);
        step.strName = run.measuring.lstSteps.at(i).strName;
        step.strSource = loop.strAudio;
        QString target = loop.strAudio;
        if (loop.bPedal) {
            step.strResult
                = scratchFolder() + QStringLiteral("/edited-") + QFileInfo(loop.strAudio).fileName();
            step.strDevicePath = loop.record.value(QStringLiteral("filepath")).toString();
            step.bSendToPedal = true;
            step.eVerify = writesettings::verifyMode();
        } else {
            if (!strSaveFolder.isEmpty()) {
                const QFileInfo info(loop.strAudio);
                target = freeName(strSaveFolder, info.completeBaseName(), info.suffix());
            }
            step.strResult = audioeditjob::workingNameBeside(target);
        }
        applying.lstSteps << step;
        targets << target;
    }
    return applying;
}

// Every row in one transaction, whole or not at all: on a failure no row changes, the new rows
// lose their ids (they were never kept) and the user is told.
void storeRows(const QList<QSqlRecord>& lstUpdated, QList<QSqlRecord>& lstAdded)
{
    JDatabaseManager* pLibrary = opscontext::library();
    if (pLibrary == nullptr || (lstUpdated.isEmpty() && lstAdded.isEmpty()))
        return;
    JTransaction transaction(pLibrary);
    bool ok = transaction.isActive();
    for (const QSqlRecord& row : lstUpdated)
        ok = ok && looprows::update(*pLibrary, row, looprows::whereId(row.value(QStringLiteral("id"))));
    ok = ok && looprows::insertAll(*pLibrary, lstAdded) == lstAdded.size();
    if (ok && transaction.commit())
        return;
    const QString error = pLibrary->lastError().text();
    J_LOG_WARNING("Sql Error: %s", qUtf8Printable(error));
    for (QSqlRecord& row : lstAdded)
        row.setNull(QStringLiteral("id"));
    JPrompter::warning(opscontext::dialogParent(),
        QCoreApplication::translate("JLoopAudioEdits", "Match Loudness"),
        QCoreApplication::translate("JLoopAudioEdits",
            "The files were changed, but the library could not record their new lengths (%1). Edit > Undo "
            "puts the old audio back.")
            .arg(error));
}
} // namespace

void JLoopAudioEdits::matchLoudness()
{
    J_TRACE();
    JContentView* pane = m_pPane.data();
    JTableView* view = pane != nullptr ? pane->activeView() : nullptr;
    JSqlTableModel* model = pane != nullptr ? pane->activeModel() : nullptr;
    if (view == nullptr || model == nullptr)
        return;
    stRun run;
    collect(*view, *model, run);
    if (run.loops.isEmpty()) {
        JPrompter::information(
            opscontext::dialogParent(), tr("Match Loudness"), tr("There are no loops to measure."));
        return;
    }
    runJob(run.measuring, dialogParent());
    if (run.measuring.bCancelled)
        return;
    JLoudnessDialog dialog(tableOf(run), opscontext::dialogParent());
    if (dialog.run() != QDialog::Accepted)
        return;
    const QList<double> gains = dialog.gains();

    // Which loops change, and where their results go.
    QList<int> changing;
    bool anyLocal = false;
    for (int i = 0; i < run.loops.size(); ++i) {
        if (run.measuring.lstSteps.at(i).bDone && std::fabs(gains.at(i)) >= kNegligibleDb) {
            changing << i;
            anyLocal = anyLocal || !run.loops.at(i).bPedal;
        }
    }
    QString saveFolder;
    if (anyLocal && !askDestination(saveFolder))
        return;
    QStringList targets; // in step with applying's steps
    audioeditjob::stJob applying = applyingJob(run, changing, gains, saveFolder, targets);
    if (!applying.lstSteps.isEmpty()) {
        if (m_pPane != nullptr) {
            m_details = stDeviceData {};
            Q_EMIT m_pPane->loopDetails(&m_details, false);
        }
        runJob(applying, dialogParent());
    }

    // The files first, then every row in one transaction; the loops changed are one undo step.
    QList<QSqlRecord> updated;
    QList<QSqlRecord> added;
    QList<JAudioEditCommand::stChange> changes;
    QList<int> addedChanges; // where each added row's change is, to take its id once inserted
    for (int k = 0; k < applying.lstSteps.size(); ++k) {
        const audioeditjob::stStep& step = applying.lstSteps.at(k);
        const stMatched& loop = run.loops.at(changing.at(k));
        if (!step.bDone)
            continue;
        const bool saveAsNew = !loop.bPedal && !saveFolder.isEmpty();
        JAudioEditCommand::stChange change;
        change.strName = step.strName;
        change.strFile = targets.at(k);
        if (!audioeditjob::replaceWith(step.strResult, targets.at(k), !loop.bPedal && !saveAsNew,
                loop.bPedal ? nullptr : &change.strKept)) {
            J_LOG_WARNING("%s was edited but could not be put in place", qUtf8Printable(targets.at(k)));
            continue;
        }
        if (loop.bPedal) {
            // The pedal row keeps every column: only its audio changed.
            if (JAudioEditCommand::pedalChange(
                    change, loop.record, loop.record, applying.strSnapshotFolder, loop.strAudio))
                changes << change;
            continue;
        }
        QSqlRecord row = loop.record;
        const QString length = looplength::toText(audioimport::measure(targets.at(k)).fSeconds);
        row.setValue(QStringLiteral("Length"), length);
        if (saveAsNew) {
            change.strKept = audioversions::keptNameBeside(change.strFile);
            added << newLibraryRow(row, targets.at(k));
            addedChanges << static_cast<int>(changes.size());
        } else {
            change.before = JAudioEditCommand::editedColumns(loop.record);
            if (!row.value(QStringLiteral("guidpatch")).toString().isEmpty())
                row.setValue(QStringLiteral("guidpatch"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            updated << row;
            change.after = JAudioEditCommand::editedColumns(row);
        }
        changes << change;
    }
    storeRows(updated, added);
    for (qsizetype i = 0; i < added.size() && i < addedChanges.size(); ++i)
        changes[addedChanges.at(i)].after = added.at(i);
    // A saved loop whose row did not get in is no part of the step.
    changes.removeIf([](const JAudioEditCommand::stChange& change) {
        return !change.bPedal && change.after.value(QStringLiteral("id")).toInt() <= 0;
    });
    pushStep(changes.size() == 1 ? tr("Match Loudness of “%1”").arg(changes.first().strName)
                                 : tr("Match Loudness of %1 loops").arg(changes.size()),
        changes);
    if (m_pPane != nullptr) {
        m_pPane->refreshViews();
        m_pPane->onSelectionChanged(view);
    }
}
