#pragma once

#include "ui/tables/jcontenttype.h"

#include <QList>
#include <QPoint>
#include <QSqlRecord>

class JContentView;
class JToolbar;
class QUndoStack;
class QWidget;

// Copy, cut and paste of loops between the content pane's views, and rows dropped from one
// view onto another. Into the library or a list the change is one undoable command; onto a
// pedal memory every loop is written through the worker after the pre-flight check.
namespace pasteops {

// Registers the toolbar's copy, cut and paste and the views' row drops (queued).
void install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack);

// The functions handed to the clipboard.
bool copy(QList<QSqlRecord>& lstRecords, QWidget* pView);
bool paste(QList<QSqlRecord> lstRecords, E_CONTENTTYPE eSource, QWidget* pView, int iRow);

void onRecordsDropped(
    QPoint droppedAt, QList<QSqlRecord> lstRecords, QWidget* pSource, QWidget* pDestination);

} // namespace pasteops
