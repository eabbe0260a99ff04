#include "ui/tables/jcelledit.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"

#include <QSqlDriver>
#include <QSqlRecord>

namespace {
CellEditHandler& installedHandler()
{
    static CellEditHandler handler;
    return handler;
}
} // namespace

CellEditHandler setCellEditHandler(CellEditHandler handler)
{
    CellEditHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

bool submitCellEdit(const stCellEdit& edit)
{
    const CellEditHandler& handler = installedHandler();
    return handler ? handler(edit) : applyCellEdit(edit);
}

bool applyCellEdit(const stCellEdit& edit)
{
    J_TRACE();
    if (edit.pLibrary == nullptr || edit.iRowId < 0)
        return false;
    // A list slot is a copy owned by the list; only rows that stand for a loop of their own get
    // a new identity, so that synchronisation sees the change.
    const bool newIdentity = edit.eContentType != E_CONTENT_LIST && !edit.strNewGuid.isEmpty();
    return looprows::setColumn(*edit.pLibrary, edit.iRowId, edit.strColumn, edit.varNewValue,
        newIdentity ? edit.strNewGuid : QString());
}

stCellEdit reversedCellEdit(const stCellEdit& edit)
{
    stCellEdit reversed = edit;
    std::swap(reversed.varOldValue, reversed.varNewValue);
    if (!reversed.strNewGuid.isEmpty())
        std::swap(reversed.strOldGuid, reversed.strNewGuid);
    return reversed;
}
