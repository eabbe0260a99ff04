#pragma once

#include <QStringList>

class JContentView;
class JLoopFileService;
class JToolbar;
class QUndoStack;
class QWidget;

// Plugs the operations on loops into the content pane: drops of files (queued, so that no box
// opens inside the drag), the toolbar's Add To Library and Export, cell edits onto the undo
// stack, and the re-reading of the views after every content command.
namespace contentops {
JLoopFileService* install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack);
// Files and folders named on the command line are imported as if dropped on the library, once
// `pWindow` is first shown. Arguments starting with "-" are left alone.
void openWhenShown(QWidget* pWindow, const QStringList& lstArguments);
} // namespace contentops
