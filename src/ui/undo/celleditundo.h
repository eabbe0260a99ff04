#pragma once

class QUndoStack;

// Every edit of a table cell becomes one step on the undo stack (an E_EDIT_FIELD command).
namespace celleditundo {
// Routes submitCellEdit onto `pStack`; a null stack restores the direct write.
void install(QUndoStack* pStack);
} // namespace celleditundo
