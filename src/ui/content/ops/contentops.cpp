/*
 * Wires the loop operations into the content pane and opens files named on the command line.
 * `install` creates a `JLoopFileService` owned by the pane and follows the library's change
 * signal. It also hands the pane to each operation's installer, queues drops from either table
 * view to the service, and maps the toolbar's add and export actions to it. `openWhenShown` turns
 * arguments into local URLs and leaves a one-shot event filter on the window, which queues the
 * same drop handler on the first Show.
 */
#include "ui/content/ops/contentops.h"

#include "library/jdatabasemanager.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/deleteops.h"
#include "ui/content/ops/jloopfileservice.h"
#include "ui/content/ops/loopaudioedits.h"
#include "ui/content/ops/panewrites.h"
#include "ui/content/ops/pasteops.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUndoStack>

namespace contentops {
namespace {
// Parented to the window, so it is deleted with it. `m_bDone` makes later Show events, after a
// hide, do nothing.
class OpenOnShow : public QObject {
public:
    OpenOnShow(QWidget* pWindow, QList<QUrl> urls)
        : QObject(pWindow)
        , m_urls(std::move(urls))
    {
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Show && !m_bDone) {
            m_bDone = true;
            // Queued: the window finishes showing before the first box or progress dialog.
            QMetaObject::invokeMethod(
                this,
                [urls = m_urls]() {
                    // The service is looked up when the call runs; with none, the files are not
                    // opened.
                    if (JLoopFileService* pService = JLoopFileService::instance())
                        pService->onRecordsDropped(urls);
                },
                Qt::QueuedConnection);
        }
        // The event is never consumed: the window still shows normally.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QList<QUrl> m_urls;
    bool m_bDone = false;
};
} // namespace

JLoopFileService* install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack)
{
    // Parented to the pane, so the service lives as long as the pane.
    auto* pService = new JLoopFileService(pPane, pUndoStack, pPane);
    // The pane follows the library's own announcements of what changed.
    if (JDatabaseManager* pLibrary = pPane->library())
        QObject::connect(pLibrary, &JDatabaseManager::changed, pPane, &JContentView::onLibraryChanged);
    celleditundo::install(pUndoStack);
    panewrites::install(pPane);
    pasteops::install(pPane, pToolbar, pUndoStack);
    JLoopAudioEdits::install(pPane, pToolbar, pUndoStack);
    deleteops::install(pPane, pToolbar, pUndoStack);
    // Either view may be absent. The queued connection makes the service run after the drop event
    // has returned.
    for (JTableView* pView : {pPane->firstView(), pPane->secondView()}) {
        if (pView != nullptr)
            QObject::connect(pView, qOverload<QList<QUrl>>(&JTableView::recordsDropped), pService,
                &JLoopFileService::onRecordsDropped, Qt::QueuedConnection);
    }
    // Without a toolbar, no add or export handler is registered.
    if (pToolbar != nullptr) {
        pPane->registerActionHandler(pToolbar->getAction(JToolbar::E_ACTION_ADD_TO_LIBRARY),
            [pService]() { pService->onClickedAddToLibrary(); });
        pPane->registerActionHandler(pToolbar->getAction(JToolbar::E_ACTION_EXPORT),
            [pService]() { pService->onClickedExportLoops(); });
    }
    return pService;
}

void openWhenShown(QWidget* pWindow, const QStringList& lstArguments)
{
    QList<QUrl> urls;
    for (const QString& argument : lstArguments) {
        // Options are skipped, and so is a lone "-".
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument);
        // "%F" hands over paths; a file manager may also hand over file:// addresses.
        urls << (url.isLocalFile() ? url : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    }
    // Checked after the loop, so no filter is installed when no argument names a file.
    if (pWindow == nullptr || urls.isEmpty())
        return;
    pWindow->installEventFilter(new OpenOnShow(pWindow, urls));
}
} // namespace contentops
