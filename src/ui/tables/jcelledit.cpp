#include "ui/tables/jcelledit.h"

#include "core/logging.h"
#include "library/jdatabasemanager.h"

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
    if (dbm == nullptr || edit.iRowId < 0)
        return false;
    const QSqlRecord columns = dbm->emptyRecord(QStringLiteral("loops"));
    if (!columns.contains(edit.strColumn)) {
        J_LOG_WARNING("Sql Error: no column %s", qUtf8Printable(edit.strColumn));
        return false;
    }
    const QSqlDriver* pDriver = dbm->database().driver();
    QString text = QStringLiteral("UPDATE loops SET ")
        + pDriver->escapeIdentifier(edit.strColumn, QSqlDriver::FieldName) + QStringLiteral("=?");
    QVariantList values {edit.varNewValue.isNull() ? QVariant() : QVariant(edit.varNewValue.toString())};
    // A list slot is a copy owned by the list; only rows that stand for a loop of their own get
    // a new identity, so that synchronisation sees the change.
    if (edit.eContentType != E_CONTENT_LIST && !edit.strNewGuid.isEmpty()
        && edit.strColumn != QLatin1StringView("guidpatch")) {
        text += QStringLiteral(", guidpatch=?");
        values << edit.strNewGuid;
    }
    text += QStringLiteral(" WHERE id=?");
    values << edit.iRowId;
    J_LOG_DEBUG("query: %s", qUtf8Printable(text));
    // A failure is logged with the statement by the manager.
    return dbm->exec(JSqlStatement(text, values));
}

stCellEdit reversedCellEdit(const stCellEdit& edit)
{
    stCellEdit reversed = edit;
    std::swap(reversed.varOldValue, reversed.varNewValue);
    if (!reversed.strNewGuid.isEmpty())
        std::swap(reversed.strOldGuid, reversed.strNewGuid);
    return reversed;
}
