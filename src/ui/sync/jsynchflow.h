#pragma once

#include "core/stdevicedata.h"
#include "sync/syncapply.h"

#include <QString>

class JSynchMainDialogWidget;

// Synchronization as the user lives it, on the GUI thread: the refusal when there is nothing to
// compare, the dialog (through the prompt seam), the choices handed to the worker as values, and
// afterwards the new lists, the library rows and one message about whatever did not work.
namespace synchflow {

// What one memory's table asks for once its loops are in the library folder.
struct stListRequest {
    bool bCreate = false;
    QString strName;
    bool bPreserveLocations = false;
};

// True when either listing holds a loop.
bool canSynchronize(const stDeviceData* pInternal, const stDeviceData* pExternal);

// The whole flow on the library `library`; either listing may be null.
void run(JDatabaseManager& library, const stDeviceData* pInternal, const stDeviceData* pExternal);

// The choices of the tables that take part (checked, with rows), internal rows first; rows
// without any choice are left out.
syncapply::stRequest buildRequest(JDatabaseManager& library, const JSynchMainDialogWidget& widget);
stListRequest listRequest(const JSynchMainDialogWidget& widget, bool bInternal);

// The status bar's line after a synchronization: "Synchronized: 3 added to the library,
// 1 replaced on the pedal, 0 replaced in the library." (`iNotDone` rows failed).
QString summary(const syncapply::stResult& result, int iNotDone);

// After the worker: the lists, the library rows, a refresh and the message. Returns the message
// shown (empty when all went well).
QString followUp(JDatabaseManager& library, const syncapply::stResult& result,
    const stListRequest& internalList, const stListRequest& externalList);

// Plugs the worker's operation for E_SYNCHRONIZE in (once).
void registerOperation();

} // namespace synchflow
