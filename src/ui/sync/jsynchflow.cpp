/*
 * Runs synchronization end to end on the GUI thread. run() refuses when neither listing holds a
 * loop, registers the worker operation and shows the dialog through JPrompter. Once the dialog is
 * accepted, it copies the tables' choices and list wishes into values and hides the dialog. It
 * then hands a shared payload to JBgThread behind a progress dialog, where synchronizeOperation
 * fills payload.result through syncapply::apply. followUp() then turns that result into new lists,
 * library rows, a content refresh, a status line and at most one warning.
 */
#include "ui/sync/jsynchflow.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "ui/prompt/jprompter.h"
#include "ui/resource/jresourceview.h"
#include "ui/services/jshellservices.h"
#include "ui/sync/jsynchdialogwidget.h"
#include "ui/sync/jsynchmaindialogwidget.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"
#include "update/csettings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace synchflow {
namespace {
// The texts of this file, in the "JSynchMainDialogWidget" context of the translations.
struct Texts {
    // Gives the free functions of this file a static tr(), so every text is translated in the same
    // context.
    Q_DECLARE_TR_FUNCTIONS(JSynchMainDialogWidget)
};

// A null listing and an empty one count alike: neither has anything to compare.
bool hasLoops(const stDeviceData* pData)
{
    return pData != nullptr && !pData->listLoops.isEmpty();
}

// Runs on the worker: the choices are values, the pedal is reached through the facade only.
void synchronizeOperation(JBgThread& worker, JBgThread::stSynchronize& job, JBgThread::stOutcome& outcome)
{
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // Without a device facade, apply is never called; the job reports the pedal as gone, so
    // followUp shows the disconnection line.
    if (facade == nullptr) {
        job.result.bPedalGone = true;
        outcome.bData = false;
        return;
    }
    // apply gets the address of this token, so a cancel from the progress dialog can stop it
    // between loops.
    const JCancelToken token = worker.cancelToken();
    job.result = syncapply::apply(
        *facade, job.request,
        [&worker](int iPercent, const QString& strStep) {
            // An empty step clears the text. Otherwise the step is HTML-escaped, because the text
            // is rich text and a loop name such as "A<B" must show literally.
            Q_EMIT worker.progress(iPercent,
                strStep.isEmpty() ? QString()
                                  : Texts::tr("Synchronizing...") + QStringLiteral("<br><b>")
                        + strStep.toHtmlEscaped() + QStringLiteral("</b>"));
        },
        &token);
    // Only a lost pedal marks the outcome as having no data; a cancelled run still hands back what
    // it did.
    outcome.bData = !job.result.bPedalGone;
}

// A merge touches the library and the pedal's memories at once: whatever shows them re-reads.
void refreshContent(JDatabaseManager& library)
{
    library.announce(stLibraryChange::everything());
}

// Null while the widget's tables have not been built.
const JSynchDialogWidget* tableOf(const JSynchMainDialogWidget& widget, bool bInternal)
{
    return bInternal ? widget.internalTable() : widget.externalTable();
}
} // namespace

bool canSynchronize(const stDeviceData* pInternal, const stDeviceData* pExternal)
{
    return hasLoops(pInternal) || hasLoops(pExternal);
}

syncapply::stRequest buildRequest(JDatabaseManager& library, const JSynchMainDialogWidget& widget)
{
    syncapply::stRequest request;
    request.pLibrary = &library;
    // The folder goes to the request in the platform's own separators.
    request.strLibraryFolder = QDir::toNativeSeparators(paths::libraryAudioFolder());
    // Replaced pedal slots are checked and kept as every other write of the program.
    request.eVerify = writesettings::verifyMode();
    request.strSnapshotRoot = SnapshotStore::defaultRoot();
    request.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    request.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    for (const bool internal : {true, false}) {
        const JSynchDialogWidget* table = tableOf(widget, internal);
        // A table with no listing, or whose memory box is unchecked, contributes nothing.
        if (table == nullptr || !table->hasListing() || !table->isSynchEnabled())
            continue;
        for (const JSynchDialogWidget::stOffer& offer : table->offers()) {
            const JSynchDialogWidget::stRowData& row = offer.row;
            // A row with none of the three choices is dropped, even if identifiers were made for
            // it (bNewGuid).
            if (!row.bAddToLibrary && !row.bReplaceOnTarvo && !row.bReplaceInLibrary)
                continue;
            syncapply::stChoice choice;
            choice.loop = offer.loop;
            choice.bInternal = internal;
            choice.bNewGuid = row.bNewGuid;
            choice.bAddToLibrary = row.bAddToLibrary;
            choice.bReplaceOnTarvo = row.bReplaceOnTarvo;
            choice.bReplaceInLibrary = row.bReplaceInLibrary;
            request.choices.append(choice);
        }
    }
    return request;
}

stListRequest listRequest(const JSynchMainDialogWidget& widget, bool bInternal)
{
    stListRequest list;
    const JSynchDialogWidget* table = tableOf(widget, bInternal);
    // The default value has bCreate false, so followUp makes no list for a memory that is absent,
    // disabled or empty.
    if (table == nullptr || !table->hasListing() || !table->isSynchEnabled() || table->rowCount() == 0)
        return list;
    list.bCreate = table->createTarvoListChecked();
    list.strName = table->tarvoListName();
    list.bPreserveLocations = table->preserveLoopLocations();
    return list;
}

QString summary(const syncapply::stResult& result, int iNotDone)
{
    // Added loops are counted over both memories: 2 internal and 1 external give "3 added".
    const auto added = static_cast<int>(result.addedInternal.size() + result.addedExternal.size());
    QString text
        = Texts::tr("Synchronized: %1 added to the library, %2 replaced on the pedal, %3 replaced in "
                    "the library")
              .arg(added)
              .arg(result.iReplacedOnPedal)
              .arg(result.iReplacedInLibrary);
    // With result 3/1/0, iNotDone 2 and a cancel, the line reads "Synchronized: 3 added to the
    // library, 1 replaced on the pedal, 0 replaced in the library, 2 not done (stopped)."
    if (iNotDone > 0)
        text += Texts::tr(", %1 not done").arg(iNotDone);
    if (result.bCancelled || result.bPedalGone)
        text += Texts::tr(" (stopped)");
    return text + QLatin1Char('.');
}

QString followUp(JDatabaseManager& library, const syncapply::stResult& result,
    const stListRequest& internalList, const stListRequest& externalList)
{
    J_TRACE();
    // A local copy, so that a library failure below can be appended and counted without touching
    // the result.
    QStringList failures = result.failures;
    // Loops already copied into the library folder get their rows and lists even when the pedal
    // went away meanwhile: otherwise their audio would sit there unknown to the library.
    const QList<QPair<const QList<stLoop>*, const stListRequest*>> memories {
        {&result.addedInternal, &internalList}, {&result.addedExternal, &externalList}};
    for (const auto& [pAdded, pList] : memories) {
        // A memory gets its new list only if loops were added from it and its table asked for one.
        if (pAdded->isEmpty() || !pList->bCreate)
            continue;
        JResourceView::GetInstance()->createNewTarvoist(*pAdded, pList->strName, pList->bPreserveLocations);
    }
    const QList<stLoop> added = result.addedInternal + result.addedExternal;
    if (!added.isEmpty()) {
        QString error;
        // This failure joins the others, so it counts among the "not done" in the status line and
        // appears in the warning.
        if (!syncapply::addLoopsToLibrary(library, added, &error))
            failures << Texts::tr("The loops could not be added to the library: %1").arg(error);
    }
    // Refreshes whatever happened, since partial work may already be in the library or on the
    // pedal.
    refreshContent(library);
    statusline::show(summary(result, static_cast<int>(failures.size())));

    QStringList lines;
    // A lost pedal takes precedence over a cancel; only one of the two lines is shown.
    if (result.bPedalGone)
        lines << Texts::tr("The pedal was disconnected during synchronization.");
    else if (result.bCancelled)
        lines << Texts::tr("Synchronization was cancelled: the remaining loops were not synchronized.");
    lines += failures;
    // An empty return means nothing is shown and nothing went wrong.
    if (lines.isEmpty())
        return {};
    const QString text = lines.join(QLatin1Char('\n'));
    JPrompter::warning(shellservices::dialogParent(), Texts::tr("Synchronize"), text);
    return text;
}

void run(JDatabaseManager& library, const stDeviceData* pInternal, const stDeviceData* pExternal)
{
    J_TRACE();
    if (!canSynchronize(pInternal, pExternal)) {
        JPrompter::information(nullptr, Texts::tr("Synchronization Failed"),
            Texts::tr("Either the device is not connected or the loops are not available in the device for "
                      "Synchronization with the Library."));
        return;
    }
    // Registration must happen before any progress dialog starts E_SYNCHRONIZE.
    registerOperation();

    auto* dialog = new QDialog(shellservices::dialogParent(),
        Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // The guard tells whether the dialog was destroyed while it ran; in that case nothing of it,
    // or of its widget, is touched.
    const QPointer<QDialog> guard(dialog);
    dialog->setObjectName(QStringLiteral("JSynchDialog"));
    dialog->setWindowTitle(Texts::tr("Synchronize Library"));
    dialog->setFixedSize(700, 650);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* widget = new JSynchMainDialogWidget(dialog, library);
    widget->initializeUIComponents(pInternal, pExternal);
    layout->addWidget(widget);
    QObject::connect(
        widget, &JSynchMainDialogWidget::loopRenamed, dialog, [&library] { refreshContent(library); });

    const int result = JPrompter::instance().runDialog(dialog);
    if (guard.isNull())
        return;
    // From here the dialog and its widget are deleted on every return, after the tables have been
    // read below.
    const std::unique_ptr<QDialog> owner(dialog);
    if (result != QDialog::Accepted)
        return;

    // Everything the worker and the follow-up need, as values, before the dialog goes.
    const auto pPayload = std::make_shared<JBgThread::stSynchronize>();
    JBgThread::stSynchronize& payload = *pPayload;
    payload.request = buildRequest(library, *widget);
    const stListRequest internalList = listRequest(*widget, true);
    const stListRequest externalList = listRequest(*widget, false);
    owner->hide();
    // With no choices, no worker runs and no status line or message appears.
    if (payload.request.choices.isEmpty())
        return;
    {
        // The block closes the progress dialog before payload.result is read; the shared pointer
        // lets the worker side hold the payload as well.
        JProgressDialog progress(JBgThread::E_SYNCHRONIZE, pPayload, shellservices::dialogParent());
        progress.showProgessDialog();
    }
    followUp(library, payload.result, internalList, externalList);
}

void registerOperation()
{
    // Sets the operation only when none is registered, so repeated runs keep the first one.
    if (!JBgThread::operation(JBgThread::E_SYNCHRONIZE))
        JBgThread::setOperation(JBgThread::E_SYNCHRONIZE, JBgThread::typed(&synchronizeOperation));
}

} // namespace synchflow
