/*
 * Installs a cell-edit handler that turns each edit into a JContentViewCommand pushed onto the
 * given undo stack.
 */
#include "ui/undo/celleditundo.h"

#include "ui/tables/jcelledit.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QPointer>
#include <QUndoStack>

namespace celleditundo {
void install(QUndoStack* pStack)
{
    if (pStack == nullptr) {
        setCellEditHandler({});
        return;
    }
    // The QPointer notices when the stack is destroyed; the handler then falls back to the direct
    // write instead of pushing.
    setCellEditHandler([pGuarded = QPointer<QUndoStack>(pStack)](const stCellEdit& edit) {
        // Edits without a library also go straight through, since the command needs one.
        if (!pGuarded || edit.pLibrary == nullptr)
            return applyCellEdit(edit);
        JContentViewCommand::stUndoRedoData data;
        data.eAction = JContentViewCommand::E_EDIT_FIELD;
        data.eTargetType = edit.eContentType;
        data.iRowId = edit.iRowId;
        data.strColumn = edit.strColumn;
        data.strOldGuid = edit.strOldGuid;
        data.strNewGuid = edit.strNewGuid;
        data.varOldValue = edit.varOldValue;
        data.varNewValue = edit.varNewValue;
        // The stack takes ownership of the command, and push runs its redo.
        pGuarded->push(new JContentViewCommand(*edit.pLibrary, data));
        // True once pushed, whatever the command's own write does.
        return true;
    });
}
} // namespace celleditundo
