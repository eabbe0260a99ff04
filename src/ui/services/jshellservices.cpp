/*
 * Holds the one process-wide pointer to the running window's services, plus shortcuts that answer
 * null or false when no services are given instead of calling through a null pointer.
 */
#include "ui/services/jshellservices.h"

#include "library/jdatabasemanager.h"

#include <QWidget>

namespace {
// Not owned: the window sets it and clears it; nothing here deletes it.
JShellServices* g_pCurrent = nullptr;
} // namespace

JShellServices* JShellServices::current()
{
    return g_pCurrent;
}

void JShellServices::setCurrent(JShellServices* pServices)
{
    g_pCurrent = pServices;
}

namespace shellservices {

QWidget* dialogParent(const JShellServices* pServices)
{
    return pServices != nullptr ? pServices->dialogParent() : nullptr;
}

QUndoStack* undoStack(const JShellServices* pServices)
{
    return pServices != nullptr ? pServices->undoStack() : nullptr;
}

bool isShuttingDown(const JShellServices* pServices)
{
    return pServices != nullptr && pServices->isShuttingDown();
}

JDeviceManagerThread* deviceManagerThread(const JShellServices* pServices)
{
    return pServices != nullptr ? pServices->deviceManagerThread() : nullptr;
}

JDatabaseManager* library(const JShellServices* pServices)
{
    // The process's library `dbm` is used only when there are no services; a window with no
    // library open still answers null.
    return pServices != nullptr ? pServices->library() : dbm;
}

void ungrey(const QList<QPointer<QWidget>>& lstGreyed)
{
    // A QPointer turns null when its widget was deleted after greying, so deleted widgets are
    // skipped.
    for (const QPointer<QWidget>& pWidget : lstGreyed) {
        if (pWidget)
            pWidget->setEnabled(true);
    }
}

} // namespace shellservices
