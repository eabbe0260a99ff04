#pragma once

class JContentView;
class JDatabaseManager;
class QUndoStack;
class QWidget;

// What the content pane's operations act on, set once when they are plugged into the pane: the
// pane, the stack their undoable steps go on, and the parent of their boxes and dialogs. Either
// may be missing (tests run single operations without a window or a stack).
namespace opscontext {

void install(JContentView* pPane, QUndoStack* pUndoStack);

JContentView* pane();
QUndoStack* undoStack();
// The shell's dialog parent as the pane received it, else the running window's, else none.
QWidget* dialogParent();
// The library the pane works on (the running window's without a pane).
JDatabaseManager* library();

} // namespace opscontext
