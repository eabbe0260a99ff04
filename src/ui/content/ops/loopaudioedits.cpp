/*
 * Runs the level, multiply and smooth-join edits on the first selected loop and records each
 * finished edit as one undo step. editFirst picks the row, rereads it from the library and sends
 * it either to editPedalLoop or to editLibraryLoop. On the pedal path, a working copy is read from
 * the pedal, edited in the temp folder and written back to the pedal. On the library path, the
 * user chooses between replacing the file in place (replaceLibraryFile) and saving a new file
 * (saveAs). Every path runs the audio work through runEdit on the worker, then
 * calculateLengthAndUpdateDb and pushStep; m_details is the structure shared with the detail
 * panes.
 */
#include "ui/content/ops/loopaudioedits.h"

#include "audio/loopjoin.h"
#include "core/logging.h"
#include "core/looplength.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "pedalwrite/pedalwrite.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/audioimport.h"
#include "ui/content/ops/opscontext.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jloopdetails.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/audioversions.h"
#include "ui/undo/pedalaudiofetch.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QUndoStack>
#include <QUuid>
#include <algorithm>

namespace {
// The path is cached after the first call, but the folder is made again on every call, so callers
// can write into it even if it was deleted in between.
QString tempFolder()
{
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    QDir().mkpath(strTempDirPath);
    return strTempDirPath;
}

// A row counts as a pedal loop whenever it carries a device id; newLibraryRow nulls that column,
// so rows this class creates always take the library path.
bool isPedalRow(const QSqlRecord& record)
{
    return !record.value(QStringLiteral("deviceid")).toString().isEmpty();
}

// The row as the library holds it now, with every column (the view may hide some).
QSqlRecord currentRow(const QSqlRecord& shown)
{
    // The row is read by its id; when no stored row comes back, the shown record is used as it is.
    const QSqlRecord stored
        = looprows::read(*opscontext::library(), shown.value(QStringLiteral("id")).toInt());
    return stored.isEmpty() ? shown : stored;
}
} // namespace

JLoopAudioEdits::JLoopAudioEdits(JContentView* pPane, QObject* pParent)
    : QObject(pParent)
    , m_pPane(pPane)
{
    // Called on each construction, before any edit can reach runEdit.
    audioeditjob::install();
}

JLoopAudioEdits* JLoopAudioEdits::install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack)
{
    // The pane is the parent, so the object is deleted with the pane. Without a toolbar nothing is
    // hooked up, but the edit methods can still be called directly.
    auto* edits = new JLoopAudioEdits(pPane, pPane);
    edits->m_pUndoStack = pUndoStack;
    if (pToolbar == nullptr)
        return edits;
    using T = JToolbar;
    const auto on = [pPane, pToolbar](T::E_ACTION_TYPE eType, std::function<void()> fn) {
        pPane->registerActionHandler(pToolbar->getAction(eType), std::move(fn));
    };
    on(T::E_ACTION_NORMALIZE, [edits] { edits->attenuate(NormLibLevelFunction::Normalize, -0.3F); });
    on(T::E_ACTION_ATTENUATE_3DB, [edits] { edits->attenuate(NormLibLevelFunction::Attenuate, -3.0F); });
    on(T::E_ACTION_ATTENUATE_6DB, [edits] { edits->attenuate(NormLibLevelFunction::Attenuate, -6.0F); });
    // This relies on the multiply actions being consecutive enum values. E_ACTION_MULTIPLY_2X
    // gives copies = 1, so the loop plays twice; each further action adds one copy.
    for (int i = T::E_ACTION_MULTIPLY_2X; i <= T::E_ACTION_MULTIPLY_8X; ++i) {
        const int copies = i - T::E_ACTION_MULTIPLY_2X + 1;
        on(static_cast<T::E_ACTION_TYPE>(i), [edits, copies] { edits->multiply(copies); });
    }
    // Only a Convert action that has a menu gets the two extra entries; otherwise both action
    // pointers stay null and their getters return null.
    if (QAction* convert = pToolbar->getAction(T::E_ACTION_CONVERT); convert != nullptr && convert->menu()) {
        QMenu* menu = convert->menu();
        menu->addSeparator();
        edits->m_pMatchLoudness = menu->addAction(tr("Match &Loudness…"));
        edits->m_pSmoothJoin = menu->addAction(tr("Smooth Loop &Join"));
        connect(edits->m_pMatchLoudness, &QAction::triggered, edits, &JLoopAudioEdits::matchLoudness);
        connect(edits->m_pSmoothJoin, &QAction::triggered, edits, &JLoopAudioEdits::smoothLoopJoin);
    }
    return edits;
}

QWidget* JLoopAudioEdits::dialogParent() const
{
    // The pane read once: a QPointer read twice may have lost its object in between.
    JContentView* pane = m_pPane.data();
    // Dialogs sit over the active table when there is one, else over the pane, which may itself be
    // null.
    if (pane != nullptr && pane->activeView() != nullptr)
        return pane->activeView();
    return pane;
}

void JLoopAudioEdits::attenuate(NormLibLevelFunction::Enum eFunction, float fLevel)
{
    J_TRACE();
    stEdit edit;
    edit.eKind = E_KIND::Level;
    // Both the Normalize and Attenuate functions map to an edit job; the level (-0.3, -3 or -6)
    // travels as dValue.
    edit.eEdit = eFunction == NormLibLevelFunction::Normalize ? audioeditjob::E_EDIT::Normalize
                                                              : audioeditjob::E_EDIT::Attenuate;
    edit.dValue = fLevel;
    edit.strOnlyFirst = tr("Only the first file will be normalized/attenuated.");
    editFirst(edit);
}

void JLoopAudioEdits::multiply(int iCopies)
{
    J_TRACE();
    stEdit edit;
    edit.eKind = E_KIND::Multiply;
    edit.iCopies = iCopies;
    edit.strOnlyFirst = tr("Only the first file will be multiplied.");
    editFirst(edit);
}

void JLoopAudioEdits::smoothLoopJoin()
{
    J_TRACE();
    stEdit edit;
    edit.eKind = E_KIND::Join;
    edit.eEdit = audioeditjob::E_EDIT::SmoothJoin;
    edit.strOnlyFirst = tr("Only the join of the first file will be smoothed.");
    editFirst(edit);
}

void JLoopAudioEdits::editFirst(const stEdit& edit)
{
    JContentView* pane = m_pPane.data();
    JTableView* view = pane != nullptr ? pane->activeView() : nullptr;
    if (view == nullptr)
        return;
    // Only the first row of the sorted selection is edited; the notice about further rows comes
    // before any check that could still stop the edit.
    const QList<QModelIndex> rows = view->selectedRowsSorted();
    if (rows.isEmpty())
        return;
    if (rows.size() > 1)
        JPrompter::information(opscontext::dialogParent(), QString(), edit.strOnlyFirst);
    JSqlTableModel* model = pane->activeModel();
    if (model == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // The record is reread from the library, so columns hidden in the view, such as deviceid and
    // temppath, are present.
    QSqlRecord record = currentRow(model->record(rows.first().row()));
    if (edit.eKind == E_KIND::Multiply) {
        const QString length = record.value(QStringLiteral("Length")).toString();
        const qint64 ms = looplength::millisecondsFromText(length);
        J_LOG_DEBUG("strLength: %s, time: %d", qUtf8Printable(length), static_cast<int>(ms));
        // The result plays iCopies + 1 times. Example: a 150000 ms loop with 3 copies gives 4 ×
        // 150000 = 600000 < 600001, which passes; with 4 copies it gives 750000 and is refused.
        if ((edit.iCopies + 1) * ms >= kRefusedMs) {
            JPrompter::warning(opscontext::dialogParent(), tr("File length exceeds."),
                tr("The file can not be multiplied as the resulting file length would exceed 10 minutes."));
            return;
        }
    }
    if (isPedalRow(record))
        editPedalLoop(edit, record, rows);
    else
        editLibraryLoop(edit, record, rows);
}

bool JLoopAudioEdits::runEdit(const stEdit& edit, const QString& strSource, const QString& strResult,
    const QString& strName, const QString& strSendTo, QString* pSnapshotFolder)
{
    // A result left over from an earlier run is removed first, so the final isFile check can only
    // see this run's output.
    QFile::remove(strResult);
    int result = -1;
    if (edit.eKind == E_KIND::Multiply) {
        // Multiplying takes its own worker task, which never sends to the pedal, and it leaves
        // pSnapshotFolder untouched.
        const auto pPayload = std::make_shared<JBgThread::stMultiplyLoop>();
        pPayload->strSourcePath = strSource;
        pPayload->strTargetPath = strResult;
        pPayload->iCount = edit.iCopies;
        JProgressDialog dialog(JBgThread::E_MULTIPLY, pPayload, dialogParent());
        dialog.showProgessDialog();
        dialog.getResult(result);
    } else {
        // Every other edit is a one-step audio edit job. A non-empty strSendTo makes the job send
        // its result to that pedal path itself.
        const auto pJob = std::make_shared<audioeditjob::stJob>();
        audioeditjob::stJob& job = *pJob;
        audioeditjob::stStep step;
        step.eEdit = edit.eEdit;
        step.dValue = edit.dValue;
        step.strName = strName;
        step.strSource = strSource;
        step.strResult = strResult;
        step.strDevicePath = strSendTo;
        step.bSendToPedal = !strSendTo.isEmpty();
        step.eVerify = writesettings::verifyMode();
        job.lstSteps << step;
        JProgressDialog dialog(JBgThread::E_NORMALIZE, pJob, dialogParent());
        dialog.showProgessDialog();
        dialog.getResult(result);
        // The job is shared with the worker, so the snapshot folder it recorded can be read only
        // after the dialog has returned.
        if (pSnapshotFolder != nullptr)
            *pSnapshotFolder = job.strSnapshotFolder;
    }
    // On a non-zero result, any partial output is deleted; a zero result without a file on disk
    // also counts as a failure.
    if (result != 0) {
        QFile::remove(strResult);
        return false;
    }
    return QFileInfo(strResult).isFile();
}

bool JLoopAudioEdits::joinNeedsSmoothing(const QString& strPath, const QString& strName)
{
    loopjoin::stJoin join;
    QString why;
    // Both false returns end the edit with nothing changed, and the user has been told why: the
    // measurement failed, or there is no audible click.
    if (!loopjoin::measure(strPath, join, &why)) {
        JPrompter::warning(opscontext::dialogParent(), tr("Smooth Loop Join"),
            tr("The join of “%1” could not be measured: %2").arg(strName, why));
        return false;
    }
    if (!join.bAudible) {
        JPrompter::information(opscontext::dialogParent(), tr("Smooth Loop Join"),
            tr("The join of “%1” is already smooth: there is no click to remove.").arg(strName));
        return false;
    }
    return true;
}

void JLoopAudioEdits::letGoOfLoop(const QList<QModelIndex>& lstRows)
{
    // The options and waveform panes let go of the file before it changes under them.
    if (lstRows.size() == 1 && m_pPane != nullptr) {
        // Only a single selection fills the details panes, so only then is there something to
        // clear. The cleared details go out as a non-pedal loop.
        loopdetails::resetDetails(m_details);
        Q_EMIT m_pPane->loopDetails(&m_details, false);
    }
}

void JLoopAudioEdits::editPedalLoop(const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows)
{
    const QString name = record.value(QStringLiteral("Name")).toString();
    const QString remote = record.value(QStringLiteral("filepath")).toString();
    const bool internal = record.value(QStringLiteral("storagepath")).toString() == QLatin1String("internal");
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // The connection is checked before any read, since the audio must come from the pedal and go
    // back to it.
    if (facade == nullptr || !facade->isConnected()) {
        JPrompter::warning(
            opscontext::dialogParent(), tr("Operation failed."), tr("The pedal is not connected."));
        return;
    }
    // The working copy: the row's own, or a fresh read when the row has none (a file left from
    // another loop's edit must never stand in for this one).
    QString working = record.value(QStringLiteral("temppath")).toString();
    const bool own = !working.isEmpty();
    if (!own)
        working = tempFolder() + QStringLiteral("/tempLoop.wav");
    // A missing or zero-length working copy is read afresh. A failed or empty read is deleted so
    // that no later edit picks it up.
    if (!own || !QFileInfo(working).isFile()) {
        QFile::remove(working);
        QDir().mkpath(QFileInfo(working).absolutePath());
        if (pedalaudiofetch::readPedalFile(remote, working, dialogParent()) != 0
            || QFileInfo(working).size() == 0) {
            QFile::remove(working);
            JPrompter::warning(opscontext::dialogParent(), tr("Operation failed."),
                tr("“%1” could not be read from the pedal.").arg(name));
            return;
        }
    }
    if (edit.eKind == E_KIND::Multiply) {
        int freeInt = 0;
        int usedInt = 0;
        int freeExt = 0;
        int usedExt = 0;
        // The free figures are scaled by 1048576, so they are treated as mebibytes. Only the added
        // copies need room: for a 2 MiB file and 3 copies, 6 MiB must be free on the loop's own
        // storage.
        facade->getMemoryInfo(freeInt, usedInt, freeExt, usedExt);
        const qint64 free = qint64(internal ? freeInt : freeExt) * 1048576;
        if (free < edit.iCopies * QFileInfo(working).size()) {
            JPrompter::warning(opscontext::dialogParent(), tr("File length exceeds."),
                internal ? tr("There is not enough space on internal storage to multiply the file. Please "
                              "free some space and try again.")
                         : tr("There is not enough space on external storage to multiply the file. Please "
                              "free some space and try again."));
            return;
        }
    }
    if (edit.eKind == E_KIND::Join && !joinNeedsSmoothing(working, name))
        return;

    // Never the working copy's own name: the result must not overwrite what it is read from.
    const QString result = tempFolder() + QStringLiteral("/edited-") + QFileInfo(working).fileName();
    // The row is copied before calculateLengthAndUpdateDb changes it, so the undo step can hold
    // the state before and after the edit.
    const QSqlRecord before = record;
    // The panes let go only after every check has passed, right before the working copy can
    // change.
    letGoOfLoop(lstRows);
    bool done = false;
    QString snapshot;
    if (edit.eKind == E_KIND::Multiply) {
        // A multiply is made locally first and then written to the loop's own slot ("Loop #") on
        // its own memory by a separate worker task.
        if (runEdit(edit, working, result, name)) {
            const auto pSend = std::make_shared<JBgThread::stWriteToPedal>();
            JBgThread::stWriteToPedal& send = *pSend;
            send.request.memory.strDeviceName = record.value(QStringLiteral("devicename")).toString();
            send.request.memory.strDeviceId = record.value(QStringLiteral("deviceid")).toString();
            send.request.memory.bInternal = internal;
            send.request.items
                = {pedalwrite::stItem::audio(record.value(QStringLiteral("Loop #")).toInt(), result)};
            send.request.settings
                = writesettings::pedalSettings(QStringLiteral("multiply"), opscontext::library());
            int sent = -1;
            JProgressDialog dialog(JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY, pSend, dialogParent());
            dialog.showProgessDialog();
            dialog.getResult(sent);
            // A failure has been told by the dialog, with the safe write's own account of the slot.
            done = sent == 0;
            snapshot = send.result.strSnapshotFolder;
        }
    } else {
        // Other edits pass the remote path, so the edit job itself writes to the pedal and reports
        // the slot snapshot.
        done = runEdit(edit, working, result, name, remote, &snapshot);
    }
    // The working copy follows the pedal only once the pedal has the new audio.
    if (done)
        done = audioeditjob::replaceWith(result, working, false);
    else
        QFile::remove(result);
    // The length is re-measured only after a successful multiply, the one edit that changes it. In
    // every other case the details are still handed back to the panes, which letGoOfLoop cleared.
    const bool unchanged = !done || edit.eKind != E_KIND::Multiply;
    calculateLengthAndUpdateDb(working, record, lstRows, true, unchanged);
    if (done && edit.eKind == E_KIND::Multiply) {
        int freeInt = 0;
        int usedInt = 0;
        int freeExt = 0;
        int usedExt = 0;
        // After a multiply the memory figures are read again, and the pane is told only when that
        // read succeeds.
        if (facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt))
            Q_EMIT m_pPane->memoryInfo(freeInt, usedInt, freeExt, usedExt);
    }
    if (!done)
        return;
    JAudioEditCommand::stChange change;
    // When no undo change can be built from the two rows and the snapshot, the edit stands, and
    // the status line points to the snapshot folder.
    if (JAudioEditCommand::pedalChange(change, before, record, snapshot, working))
        pushStep(editText(edit, name), {change});
    else
        statusline::show(tr("%1: done; it cannot be undone here (its snapshot is in %2).")
                             .arg(editText(edit, name), QDir::toNativeSeparators(snapshot)));
}

void JLoopAudioEdits::editLibraryLoop(
    const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows)
{
    const QString file = record.value(QStringLiteral("filepath")).toString();
    const QFileInfo info(file);
    // The join is measured before the user is asked anything, so nobody is asked to replace a file
    // that has no click to remove.
    if (edit.eKind == E_KIND::Join
        && !joinNeedsSmoothing(file, record.value(QStringLiteral("Name")).toString()))
        return;
    const QMessageBox::StandardButton answer = JPrompter::question(opscontext::dialogParent(), QString(),
        tr("Do you want to replace the file '%1'").arg(info.fileName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        replaceLibraryFile(edit, record, lstRows);
        return;
    }
    // Cancel, or closing the question, ends the edit without change; only No goes on to the save
    // dialog.
    if (answer != QMessageBox::No)
        return;
    for (;;) {
        JPrompter::stFileRequest request;
        request.eMode = JPrompter::stFileRequest::Mode::SaveFile;
        request.strCaption = tr("Save File");
        request.strFolder = info.absolutePath();
        request.strFilter = QStringLiteral("*.") + info.suffix();
        // The dialog's own overwrite check is off, because the loop below asks itself and must
        // tell a loop's own file from any other.
        request.bConfirmOverwrite = false;
        const QStringList chosen = JPrompter::instance().files(opscontext::dialogParent(), request);
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return;
        QString target = chosen.first();
        // The extension picks the format written: a bare name keeps the loop's.
        if (QFileInfo(target).suffix().isEmpty())
            target += QLatin1Char('.') + info.suffix();
        const QFileInfo chosenInfo(target);
        if (!chosenInfo.exists()) {
            saveAs(edit, record, target, false, lstRows);
            return;
        }
        // Paths are compared canonically, so choosing the loop's own file under another spelling
        // still replaces it in place and keeps its row.
        const bool own = chosenInfo.canonicalFilePath() == info.canonicalFilePath();
        JPrompter::stPrompt prompt;
        prompt.eIcon = QMessageBox::Warning;
        prompt.strText = tr("%1 already exists.\nDo you want to replace it?")
                             .arg(own ? info.fileName() : chosenInfo.fileName());
        prompt.lstButtons = {tr("Yes"), tr("No")};
        const int button = JPrompter::instance().prompt(opscontext::dialogParent(), prompt).iButton;
        // The button index follows lstButtons: 1 (No) opens the save dialog again, 0 (Yes) goes
        // ahead.
        if (button == 1)
            continue;
        if (button != 0)
            return; // closed without an answer: nothing is replaced
        if (own)
            replaceLibraryFile(edit, record, lstRows);
        else
            saveAs(edit, record, target, true, lstRows);
        return;
    }
}

bool JLoopAudioEdits::replaceLibraryFile(
    const stEdit& edit, QSqlRecord& record, const QList<QModelIndex>& lstRows)
{
    const QString file = record.value(QStringLiteral("filepath")).toString();
    // The edit writes next to the file, and the original stays untouched until the edit has
    // succeeded.
    const QString result = audioeditjob::workingNameBeside(file);
    const QString name = record.value(QStringLiteral("Name")).toString();
    if (!runEdit(edit, file, result, name))
        return false;
    // If the edit fails, the panes keep the file, because letting go happens only after runEdit
    // succeeded.
    letGoOfLoop(lstRows);
    JAudioEditCommand::stChange change;
    change.strName = name;
    change.strFile = file;
    // The edited columns are taken before the length is re-measured, which gives the state the
    // undo step restores.
    change.before = JAudioEditCommand::editedColumns(record);
    // The old audio stays beside the file until the undo step leaves the stack.
    if (!audioeditjob::replaceWith(result, file, true, &change.strKept)) {
        JPrompter::warning(opscontext::dialogParent(), tr("Operation failed."),
            tr("The file '%1' could not be replaced; it is as it was.").arg(QFileInfo(file).fileName()));
        return false;
    }
    // The audio changed in place: the loop keeps its name and every other field but its length.
    record.setValue(QStringLiteral("filepath"), file);
    // Library rows are always re-measured (bPedal false); returns true once the file has been
    // replaced and the row updated.
    calculateLengthAndUpdateDb(file, record, lstRows, false, false);
    change.after = JAudioEditCommand::editedColumns(record);
    pushStep(editText(edit, name), {change});
    return true;
}

void JLoopAudioEdits::saveAs(const stEdit& edit, const QSqlRecord& record, const QString& strTarget,
    bool bExists, const QList<QModelIndex>& lstRows)
{
    const QString source = record.value(QStringLiteral("filepath")).toString();
    // The result is made beside the target, then moved onto it by replaceWith; bExists says
    // whether an existing file there is kept for undo.
    const QString result = audioeditjob::workingNameBeside(strTarget);
    J_LOG_DEBUG(
        "target file path: %s, source file path: %s", qUtf8Printable(strTarget), qUtf8Printable(source));
    const QString name = record.value(QStringLiteral("Name")).toString();
    if (!runEdit(edit, source, result, name))
        return;
    JAudioEditCommand::stChange change;
    change.strName = name;
    change.strFile = QFileInfo(strTarget).absoluteFilePath();
    // A file that was there stays beside the new one until the undo step leaves the stack; a new
    // file moves to a hidden name on undo.
    if (!audioeditjob::replaceWith(result, strTarget, bExists, &change.strKept)) {
        JPrompter::warning(opscontext::dialogParent(), tr("Operation failed."),
            tr("The file '%1' could not be written.").arg(QFileInfo(strTarget).fileName()));
        return;
    }
    if (change.strKept.isEmpty())
        change.strKept = audioversions::keptNameBeside(change.strFile);
    letGoOfLoop(lstRows);
    const QString path = QFileInfo(strTarget).absoluteFilePath();
    // A file the library already holds keeps its one row.
    if (const int existing = looprows::libraryRowOfFile(*opscontext::library(), path); existing >= 0) {
        // The existing row is updated and selected. Its columns before and after the length change
        // become the undo change.
        QSqlRecord row = looprows::read(*opscontext::library(), existing);
        change.before = JAudioEditCommand::editedColumns(row);
        calculateLengthAndUpdateDb(path, row, lstRows, false, false);
        change.after = JAudioEditCommand::editedColumns(row);
        selectRowWithId(row.value(QStringLiteral("id")).toInt());
        pushStep(editText(edit, name), {change});
        return;
    }
    // A new row is inserted. Its change keeps an empty before, so pushStep never refuses it for
    // lacking kept audio. If the insert fails, the written file stays and no undo step is pushed.
    QSqlRecord row = newLibraryRow(record, path);
    const int id = looprows::insert(*opscontext::library(), row);
    if (id < 0)
        return;
    row.setValue(QStringLiteral("id"), id);
    calculateLengthAndUpdateDb(path, row, lstRows, false, false);
    // The whole stored row, after re-measuring, is what undo removes and redo restores.
    change.after = looprows::read(*opscontext::library(), id);
    selectRowWithId(id);
    pushStep(editText(edit, name), {change});
}

QString JLoopAudioEdits::editText(const stEdit& edit, const QString& strName)
{
    switch (edit.eKind) {
    case E_KIND::Multiply:
        // The label shows how many times the loop plays: one copy gives "2x".
        return tr("Multiply “%1” %2x").arg(strName).arg(edit.iCopies + 1);
    case E_KIND::Join:
        return tr("Smooth the join of “%1”").arg(strName);
    case E_KIND::Level:
        break;
    }
    if (edit.eEdit == audioeditjob::E_EDIT::Normalize)
        return tr("Normalize “%1”").arg(strName);
    // The level is stored negative, so its absolute value is shown: -6.0 gives "by 6 dB".
    return tr("Attenuate “%1” by %2 dB").arg(strName).arg(std::abs(edit.dValue));
}

void JLoopAudioEdits::pushStep(const QString& strStep, QList<JAudioEditCommand::stChange> lstChanges)
{
    if (lstChanges.isEmpty())
        return;
    // An undo or redo that writes to the pedal says which slot it writes, in the Edit menu and
    // on the status bar.
    QString strText = strStep;
    // All changes must be pedal changes on the same memory as the first one; a single library
    // change makes the text plain.
    const bool onePedalMemory = std::all_of(
        lstChanges.cbegin(), lstChanges.cend(), [&lstChanges](const JAudioEditCommand::stChange& change) {
            return change.bPedal && change.bInternal == lstChanges.first().bInternal;
        });
    if (onePedalMemory) {
        QList<int> slots;
        for (const JAudioEditCommand::stChange& change : std::as_const(lstChanges))
            slots << change.iSlot;
        // "slot 2–4 of …": the memory's words with the slots as ranges.
        const bool internal = lstChanges.first().bInternal;
        strText = tr("%1 on %2")
                      .arg(strStep,
                          (internal ? tr("slot %1 of the internal memory") : tr("slot %1 of the memory card"))
                              .arg(pedalwrite::slotRanges(slots)));
    }
    // A replaced file whose old audio could not be kept cannot be taken back.
    for (const JAudioEditCommand::stChange& change : std::as_const(lstChanges)) {
        // A library change that replaced existing audio but kept no copy leaves only a status
        // message, with no undo step.
        if (!change.bPedal && !change.before.isEmpty() && change.strKept.isEmpty()) {
            statusline::show(
                tr("Done: %1. It cannot be undone: the old audio could not be kept.").arg(strText));
            return;
        }
    }
    JDatabaseManager* pLibrary = opscontext::library();
    // Without a library, nothing is pushed and no status is shown.
    if (pLibrary == nullptr)
        return;
    const QPointer<JContentView> pane = m_pPane;
    // The callback holds only a guarded pointer. If the pane is gone it just shows the status;
    // otherwise it refreshes the views and reruns selection handling so the details follow the
    // undo or redo.
    auto* step
        = new JAudioEditCommand(*pLibrary, strText, std::move(lstChanges), [pane](const QString& strStatus) {
              statusline::show(strStatus);
              JContentView* p = pane.data();
              if (p == nullptr)
                  return;
              p->refreshViews();
              if (JTableView* view = p->activeView())
                  p->onSelectionChanged(view);
          });
    if (m_pUndoStack.isNull()) {
        // Without a stack the edit stands as it is: the old audio goes to the trash at once.
        delete step;
        statusline::show(tr("Done: %1").arg(strText));
        return;
    }
    // QUndoStack::push runs the command's redo right away, before the status is shown.
    m_pUndoStack->push(step);
    statusline::show(tr("Done: %1. Edit > Undo takes it back.").arg(strText));
}

QSqlRecord JLoopAudioEdits::newLibraryRow(const QSqlRecord& edited, const QString& strPath)
{
    QSqlRecord row = edited;
    // Identity, list, pedal slot, device and checksum columns are nulled, so the insert gets a
    // fresh id and the row is never seen as a pedal row.
    for (const char* column : {"id", "guidpatch", "guidoriginal", "guidphrase", "tarvolistid", "Loop #",
             "deviceid", "devicename", "storagepath", "temppath", "filechecksum", "propchecksum"})
        row.setNull(QString::fromLatin1(column));
    row.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
    row.setValue(QStringLiteral("inlibrary"), QStringLiteral("true"));
    // The name is the file name up to its last dot: "/loops/Bass.take.wav" becomes "Bass.take".
    row.setValue(QStringLiteral("Name"), QFileInfo(strPath).completeBaseName());
    row.setValue(QStringLiteral("filepath"), QFileInfo(strPath).absoluteFilePath());
    return row;
}

void JLoopAudioEdits::selectRowWithId(int iId)
{
    JContentView* pane = m_pPane.data();
    JTableView* view = pane != nullptr ? pane->activeView() : nullptr;
    JSqlTableModel* model = pane != nullptr ? pane->activeModel() : nullptr;
    if (view == nullptr || model == nullptr)
        return;
    // A linear scan over the rows the model holds; when the id is not loaded, nothing is selected.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->rawValue(row, QStringLiteral("id")).toInt() != iId)
            continue;
        const QModelIndex index = model->index(row, 0);
        // The current index is set without touching the selection, then the whole row is selected
        // alone, and the pane is told as if the user had clicked it.
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        view->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_pPane->onSelectionChanged(view);
        return;
    }
}

void JLoopAudioEdits::calculateLengthAndUpdateDb(const QString& strPath, QSqlRecord& record,
    const QList<QModelIndex>& lstRows, const bool& bPedal, const bool& bUnchanged)
{
    // Only an unchanged pedal row skips re-measuring and the database write; every other call
    // updates the Length column from the file.
    if (!(bPedal && bUnchanged)) {
        const float seconds = audioimport::measure(strPath).fSeconds;
        // The patch identifier is renewed only where one exists, so rows without one stay without.
        if (!record.value(QStringLiteral("guidpatch")).toString().isEmpty())
            record.setValue(QStringLiteral("guidpatch"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        record.setValue(QStringLiteral("Length"), looplength::toText(seconds));
        const JSqlStatement where = looprows::whereId(record.value(QStringLiteral("id")));
        J_LOG_DEBUG(
            "record(after generate): %s", qUtf8Printable(record.value(QStringLiteral("Name")).toString()));
        JDatabaseManager* pLibrary = opscontext::library();
        // The row is updated by its id in the loops table. A failure is only logged, and the views
        // are refreshed either way.
        if (pLibrary == nullptr || !pLibrary->updateRecord(record, where, QStringLiteral("loops")))
            J_LOG_WARNING(
                "Sql Error: %s", pLibrary != nullptr ? qUtf8Printable(pLibrary->lastError().text()) : "");
        if (m_pPane != nullptr)
            m_pPane->refreshViews();
    }
    // Details go to the panes only for a single selection, with bPedal telling them whether the
    // loop lives on the pedal.
    if (lstRows.size() == 1 && m_pPane != nullptr) {
        loopdetails::resetDetails(m_details);
        loopdetails::fillDetails(record, m_details);
        Q_EMIT m_pPane->loopDetails(&m_details, bPedal);
    }
}
