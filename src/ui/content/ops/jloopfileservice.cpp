/*
 * Turns audio files into library rows and writes a library loop back out to a file. The
 * constructor makes the object the current service and registers the header-reading operation on
 * the worker. importFiles reads the headers in place or, for more than sixteen files, on the
 * worker behind a cancellable progress dialog. It then warns about files that are too long, adds
 * all resulting rows with one undoable command, and reports the other refused files in one
 * message. exportFile loops over a save dialog and a replace prompt, then converts the audio into
 * the chosen container.
 */
#include "ui/content/ops/jloopfileservice.h"

#include "update/csettings.h"

#include "audio/normlib.h"
#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/opscontext.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "update/csettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

const QString JLoopFileService::kDroppedRhythm = QStringLiteral("OFF-Silence");
const QString JLoopFileService::kChosenRhythm = QStringLiteral("Silence");

namespace {
// A guarded pointer, so instance() yields null once the last service created is destroyed.
QPointer<JLoopFileService>& current()
{
    static QPointer<JLoopFileService> service;
    return service;
}

// Runs on the worker: reads every file's header, reporting each name; a cancel stops it
// between two files.
void importOperation(JBgThread& worker, stImportFiles& import, JBgThread::stOutcome& outcome)
{
    const auto total = static_cast<int>(import.lstFiles.size());
    // The dialog hears a few times a second, not once per file: laying out its text costs more
    // than reading a header.
    constexpr qint64 kProgressMs = 40;
    QElapsedTimer sinceProgress;
    import.plan = audioimport::plan(
        import.lstFiles, import.strRhythm, import.templ, [&](int iDone, const QString& strPath) {
            // The dialog's Cancel (or its end from outside) asks the worker to stop.
            if (worker.isCancelRequested())
                return false;
    // The first call starts the timer; calls within 40 ms of the last report skip it but still
    // return true, so reading goes on.
    if (sinceProgress.isValid() && sinceProgress.elapsed() < kProgressMs)
        return true;
    sinceProgress.start();
    // With 200 files and 50 done the dialog shows 25; an empty list reports 0 instead of dividing
    // by zero.
    Q_EMIT worker.progress(total > 0 ? iDone * 100 / total : 0,
        JLoopFileService::tr("Adding files to Library...") + QStringLiteral("<br><b>")
            + QFileInfo(strPath).fileName().toHtmlEscaped() + QStringLiteral("</b>"));
    return true;
});
// Only a read that ran to the end reports 100; bData tells the dialog whether the plan is
// complete.
if (!import.plan.bCancelled)
    Q_EMIT worker.progress(100, QString());
outcome.bData = !import.plan.bCancelled;
} // namespace

// Names at most ten files, by file name only; thirteen paths give ten names followed by " and 3
// more".
QString joinedNames(const QStringList& lstPaths)
{
    constexpr qsizetype kShown = 10;
    QStringList names;
    for (qsizetype i = 0; i < lstPaths.size() && i < kShown; ++i)
        names << QFileInfo(lstPaths.at(i)).fileName();
    QString text = names.join(QStringLiteral(", "));
    if (lstPaths.size() > kShown)
        text += JLoopFileService::tr(" and %1 more").arg(lstPaths.size() - kShown);
    return text;
}
} // namespace

JLoopFileService::JLoopFileService(JContentView* pPane, QUndoStack* pUndoStack, QObject* pParent)
    : QObject(pParent)
    , m_pPane(pPane)
    , m_pUndoStack(pUndoStack)
    , m_strImportFolder(QDir::homePath())
    , m_strExportFolder(QFileInfo(CSettings::storedExportFolder()).isDir() ? CSettings::storedExportFolder()
                                                                           : QDir::homePath())
{
    // The operation is registered only when none is set, so later services keep the first
    // registration.
    current() = this;
    if (!JBgThread::operation(JBgThread::E_IMPORT_FILES))
        JBgThread::setOperation(JBgThread::E_IMPORT_FILES, JBgThread::typed(&importOperation));
}

JLoopFileService::~JLoopFileService() = default;

JLoopFileService* JLoopFileService::instance()
{
    return current().data();
}

void JLoopFileService::onRecordsDropped(QList<QUrl> urls)
{
    J_TRACE();
    bool bNotAccepted = false;
    const QStringList files = audioimport::filesOfUrls(urls, bNotAccepted);
    // A drop pushes a command even when no row results, unlike files chosen in the dialog.
    importFiles(files, kDroppedRhythm, true, bNotAccepted);
}

void JLoopFileService::onClickedAddToLibrary()
{
    J_TRACE();
    JPrompter::stFileRequest request;
    request.eMode = JPrompter::stFileRequest::Mode::OpenFiles;
    request.strCaption = tr("Select Files");
    request.strFolder = m_strImportFolder;
    request.strFilter = audioimport::fileFilter();
    const QStringList files = JPrompter::instance().files(opscontext::dialogParent(), request);
    if (files.isEmpty())
        return;
    // The next add dialog opens in the folder of the first file chosen now.
    m_strImportFolder = QFileInfo(files.first()).absolutePath();
    importFiles(files, kChosenRhythm, false);
}

void JLoopFileService::importFiles(
    const QStringList& lstFiles, const QString& strRhythm, bool bPushWhenEmpty, bool bNotAccepted)
{
    J_TRACE();
    if (bNotAccepted) {
        JPrompter::information(opscontext::dialogParent(), QString(),
            tr("Only files of type \"%1\" will be imported.").arg(audioimport::fileFilter()));
    }
    JDatabaseManager* pLibrary = opscontext::library();
    if (pLibrary == nullptr)
        return;
    const QSqlRecord templ = pLibrary->emptyRecord(QStringLiteral("loops"));
    audioimport::stPlan plan;
    // Seventeen or more files go to the worker; sixteen or fewer are read here on the calling
    // thread, without progress or cancel.
    if (lstFiles.size() > kWorkerThreshold) {
        if (!readOnWorker(lstFiles, strRhythm, templ, plan))
            return;
    } else {
        plan = audioimport::plan(lstFiles, strRhythm, templ);
    }
    // Each file that is too long gets its own warning box.
    for (const QString& path : std::as_const(plan.lstTooLong)) {
        JPrompter::warning(opscontext::dialogParent(), tr("File length exceeds."),
            tr("The file ") + QStringLiteral("<b>") + path.toHtmlEscaped() + QStringLiteral(" </b>")
                + tr("can not be added to library as its length exceeds 10 minutes."));
    }
    if (!plan.lstRecords.isEmpty() || bPushWhenEmpty)
        push(plan.lstRecords);
    reportRefused(plan);
}

bool JLoopFileService::readOnWorker(
    const QStringList& lstFiles, const QString& strRhythm, const QSqlRecord& templ, audioimport::stPlan& plan)
{
    const auto pPayload = std::make_shared<stImportFiles>();
    stImportFiles& payload = *pPayload;
    payload.lstFiles = lstFiles;
    payload.strRhythm = strRhythm;
    payload.templ = templ;
    bool bFinished = false;
    {
        // The dialog is scoped so it closes before the plan is taken out of the payload; the
        // payload is held by shared pointer because the dialog receives it too.
        JProgressDialog dialog(JBgThread::E_IMPORT_FILES, pPayload, opscontext::dialogParent());
        dialog.showProgessDialog();
        dialog.getResult(bFinished);
    }
    // A cancelled import adds nothing at all.
    if (!bFinished || payload.plan.bCancelled)
        return false;
    // The payload is not used afterwards, so its plan is moved rather than copied.
    plan = std::move(payload.plan);
    return true;
}

void JLoopFileService::reportRefused(const audioimport::stPlan& plan)
{
    if (plan.lstNotAudio.isEmpty() && plan.lstBadSamples.isEmpty() && plan.lstTruncated.isEmpty())
        return;
    // One message for all of them, after the import: a folder of many files never opens a box
    // per file.
    QStringList lines;
    if (!plan.lstNotAudio.isEmpty()) {
        const QString names = joinedNames(plan.lstNotAudio);
        // A single file gets its own sentence; more files get a count, and joinedNames names at
        // most ten.
        lines << (plan.lstNotAudio.size() == 1 ? tr("1 file was not added: %1, not an audio file.").arg(names)
                                               : tr("%1 files were not added: %2, not an audio file.")
                                                     .arg(plan.lstNotAudio.size())
                                                     .arg(names));
    }
    if (!plan.lstBadSamples.isEmpty())
        lines << tr("Not added, because a sample is not a number (NaN or infinity): %1.")
                     .arg(plan.lstBadSamples.join(QStringLiteral("; ")));
    if (!plan.lstTruncated.isEmpty())
        lines << tr("Not added, because the file holds less audio than its header announces: %1.")
                     .arg(plan.lstTruncated.join(QStringLiteral("; ")));
    JPrompter::warning(opscontext::dialogParent(), QString(), lines.join(QLatin1Char('\n')));
}

void JLoopFileService::push(const QList<QSqlRecord>& lstRecords)
{
    JContentViewCommand::stUndoRedoData data;
    data.eAction = JContentViewCommand::E_ADD_RECORDS;
    data.eSourceType = E_CONTENT_NONE;
    data.eTargetType = E_CONTENT_LIBRARY;
    data.lstRows = lstRecords;
    JDatabaseManager* pLibrary = opscontext::library();
    if (pLibrary == nullptr)
        return;
    auto command = std::make_unique<JContentViewCommand>(*pLibrary, data);
    // With an undo stack, the stack takes ownership and its push runs redo; without one the
    // command is applied once and destroyed, so the addition cannot be undone.
    if (m_pUndoStack)
        m_pUndoStack->push(command.release());
    else
        command->redo();
}

void JLoopFileService::addToLibrary(const QList<stLoop>& lstLoops)
{
    J_TRACE();
    // The pane follows the library's announcement of the new rows.
    if (JDatabaseManager* pLibrary = opscontext::library())
        libraryloops::insert(*pLibrary, lstLoops);
}

void JLoopFileService::onClickedExportLoops()
{
    J_TRACE();
    JContentView* pane = m_pPane.data();
    // Each link may be missing (no pane, no active view, a model of another type); any gap ends
    // the export silently.
    JTableView* pView = pane != nullptr ? pane->activeView() : nullptr;
    const auto* pModel = pView != nullptr ? qobject_cast<const JSqlTableModel*>(pView->model()) : nullptr;
    if (pModel == nullptr)
        return;
    const QList<QModelIndex> rows = pView->selectedRowsSorted();
    if (rows.isEmpty())
        return;
    // Only the first selected row is exported; the note about the others shows before the save
    // dialog.
    const QString source = pModel->rawValue(rows.first().row(), QStringLiteral("filepath")).toString();
    if (rows.size() > 1)
        JPrompter::information(
            opscontext::dialogParent(), QString(), tr("Only the first file will be exported."));
    exportFile(source, pModel->rawValue(rows.first().row(), QStringLiteral("Name")).toString());
}

bool JLoopFileService::exportFile(const QString& strSource, const QString& strName)
{
    // The dialog opens in the folder of the last export (also of an earlier run), with the loop's
    // name and its own format filled in.
    QString name = strName.isEmpty() ? QFileInfo(strSource).completeBaseName() : strName;
    // A slash in the loop's name would be read as a folder in the proposed path.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString suffix = QFileInfo(strSource).suffix().toLower();
    const QStringList kinds {QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
        QStringLiteral("ogg"), QStringLiteral("flac")};
    // A ".FLAC" source is offered as flac; an unlisted suffix such as ".mp3" is offered as wav.
    const QString kind = kinds.contains(suffix) ? suffix : QStringLiteral("wav");
    JPrompter::stPrompt replace;
    replace.eIcon = QMessageBox::Warning;
    replace.lstButtons = {tr("Yes"), tr("No")};
    QString target;
    // The dialog repeats until the user picks a name that does not exist, agrees to replace, or
    // cancels.
    for (;;) {
        QString filter = QStringLiteral("*.") + kind;
        JPrompter::stFileRequest request;
        request.eMode = JPrompter::stFileRequest::Mode::SaveFile;
        request.strCaption = tr("Save As");
        request.strFolder = m_strExportFolder + QLatin1Char('/') + name + QLatin1Char('.') + kind;
        request.strFilter = QStringLiteral("*.wav;;*.aif;;*.aiff;;*.ogg;;*.flac");
        request.pSelectedFilter = &filter;
        // The dialog's own overwrite question is off because the replace prompt below asks after
        // the suffix is settled.
        request.bConfirmOverwrite = false;
        const QStringList chosen = JPrompter::instance().files(opscontext::dialogParent(), request);
        if (chosen.isEmpty())
            return false;
        target = chosen.first();
        // The folder is stored as soon as a name is chosen, even when the user then declines to
        // replace or the conversion fails.
        m_strExportFolder = QFileInfo(target).absolutePath();
        CSettings::storeExportFolder(m_strExportFolder);
        // Filter "*.ogg" gives "ogg": "take1" becomes "take1.ogg" and "take1.wav" becomes
        // "take1.wav.ogg", and the existence check uses that final name.
        const QString wanted = filter.startsWith(QLatin1StringView("*.")) ? filter.mid(2) : filter;
        if (!wanted.isEmpty() && QFileInfo(target).suffix().compare(wanted, Qt::CaseInsensitive) != 0)
            target += QLatin1Char('.') + wanted;
        if (!QFileInfo::exists(target))
            break;
        replace.strText
            = tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(target).fileName());
        // Button 0 is Yes; No brings the save dialog back.
        if (JPrompter::instance().prompt(opscontext::dialogParent(), replace).iButton == 0)
            break;
    }
    // Zeros keep the source's rate, channels and bit depth; the container follows the name.
    const int result = QFileInfo(strSource).isFile()
        ? ConvertAudioFile(
            QFile::encodeName(strSource).constData(), QFile::encodeName(target).constData(), 0, false, 0, 0)
        : static_cast<int>(NormLibResult::InputMissing);
    // A source that is not a file yields InputMissing without calling the converter; any result
    // but Success is logged with its code and shown by target file name.
    if (result != NormLibResult::Success) {
        J_LOG_WARNING("Export of %s failed: %d", qUtf8Printable(strSource), result);
        JPrompter::warning(opscontext::dialogParent(), QString(),
            tr("The loop could not be exported to %1.").arg(QFileInfo(target).fileName()));
        return false;
    }
    return true;
}
