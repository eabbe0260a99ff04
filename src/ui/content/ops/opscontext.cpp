/*
 * Holds one process-wide pane and undo stack: install() sets them, and the accessors read them.
 * Both are QPointers, so each turns null once its object is destroyed. library() and
 * dialogParent() then fall back to the shell services' defaults.
 */
#include "ui/content/ops/opscontext.h"

#include "ui/content/jcontentview.h"
#include "ui/services/jshellservices.h"

#include <QPointer>
#include <QUndoStack>

namespace opscontext {

namespace {
struct stContext {
    QPointer<JContentView> pPane;
    QPointer<QUndoStack> pUndoStack;
};

stContext& context()
{
    static stContext current;
    return current;
}
} // namespace

void install(JContentView* pPane, QUndoStack* pUndoStack)
{
    context().pPane = pPane;
    context().pUndoStack = pUndoStack;
}

JContentView* pane()
{
    return context().pPane.data();
}

QUndoStack* undoStack()
{
    return context().pUndoStack.data();
}

JDatabaseManager* library()
{
    const JContentView* pPane = pane();
    return pPane != nullptr ? pPane->library() : shellservices::library(nullptr);
}

QWidget* dialogParent()
{
    const JContentView* pPane = pane();
    return shellservices::dialogParent(pPane != nullptr ? pPane->services() : JShellServices::current());
}

} // namespace opscontext
