#pragma once

#include "ui/tables/jcontenttype.h"

#include <QString>
#include <QVariant>

#include <functional>

class JDatabaseManager;

// One edit of one cell of the loops table, as the tables hand it on. Every edit the user makes in
// a table goes through submitCellEdit(), so that it can be taken back once an undo stack takes
// them (it installs its handler with setCellEditHandler).
struct stCellEdit {
    JDatabaseManager* pLibrary = nullptr; // where the edit is written
    E_CONTENTTYPE eContentType = E_CONTENT_NONE;
    int iRowId = -1;
    QString strColumn;
    // The row's patch identifier before the edit and a fresh one; both empty when it had none.
    QString strOldGuid;
    QString strNewGuid;
    QVariant varOldValue;
    QVariant varNewValue;
};

using CellEditHandler = std::function<bool(const stCellEdit&)>;

// Installs the handler every edit goes to and returns the previous one. An empty handler
// restores the direct write (applyCellEdit).
CellEditHandler setCellEditHandler(CellEditHandler handler);
// Hands the edit to the installed handler; false when it could not be carried out.
bool submitCellEdit(const stCellEdit& edit);
// Writes the edit into the library: the column takes the new value and, except in a list, the
// row takes the fresh patch identifier. Values are bound; the column name must be a column of
// the loops table.
bool applyCellEdit(const stCellEdit& edit);
// The edit the other way round (undo of `edit`).
stCellEdit reversedCellEdit(const stCellEdit& edit);
