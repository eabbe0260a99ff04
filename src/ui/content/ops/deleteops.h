#pragma once

class JContentView;
class JTableView;
class JToolbar;
class QSqlRecord;
class QUndoStack;

// The Delete action of the content pane. What it means follows the view: library rows leave the
// library (their files, when asked, go to the desktop's trash), list slots are emptied, and
// slots of a pedal memory are erased on the pedal after a snapshot of each has been kept. The
// library and list steps are undoable.
namespace deleteops {

// Plugs the toolbar's Delete action into the pane and the erase into the worker.
void install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack);

// Deletes the selection of `pView` after asking the user; true when something was carried out.
bool onDelete(JTableView* pView);

// Takes one loop whose file is missing out of the library, or empties its list slot, as a step
// the user can undo.
void removeMissing(const QSqlRecord& record, bool bListRow);

} // namespace deleteops
