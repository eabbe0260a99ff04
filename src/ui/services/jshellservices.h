#pragma once

#include <QList>
#include <QPointer>

class JDatabaseManager;
class JDeviceManagerThread;
class JShellEvents;
class QUndoStack;
class QWidget;

// What the panes, their operations and their dialogs need from the window that holds them. The
// main window implements it; a pane made alone (tests) has none, and then every helper below
// answers null or false, as if no window were there.
class JShellServices {
public:
    virtual ~JShellServices() = default;

    // The parent of boxes, file dialogs and progress dialogs.
    virtual QWidget* dialogParent() const = 0;
    // Greys the whole window (while a command rearranges what it shows), or gives it back.
    virtual void setBusy(bool bBusy) = 0;
    virtual bool isBusy() const = 0;
    // Greys the window's contents (bar, panes, docks) but not the windows over it, so that a
    // dialog opened meanwhile stays usable; the child holding `pKeep` is left alone. Returns
    // what it greyed, for giving back.
    virtual QList<QPointer<QWidget>> greyContents(const QWidget* pKeep) = 0;
    virtual QUndoStack* undoStack() const = 0;
    // The pedal's polling thread (paused during a firmware transfer), or null.
    virtual JDeviceManagerThread* deviceManagerThread() const = 0;
    // True once the window has begun to close.
    virtual bool isShuttingDown() const = 0;
    // The polling thread's news, relayed on the GUI thread.
    virtual JShellEvents* events() = 0;
    // The library the window shows and changes; null when none is open.
    virtual JDatabaseManager* library() const = 0;

    // The services of the running window, or null. Set by the window while it lives.
    static JShellServices* current();
    static void setCurrent(JShellServices* pServices);
};

// The shortcuts for code without a pane at hand; each asks `pServices`, the running window's
// when none is given.
namespace shellservices {
QWidget* dialogParent(const JShellServices* pServices = JShellServices::current());
QUndoStack* undoStack(const JShellServices* pServices = JShellServices::current());
bool isShuttingDown(const JShellServices* pServices = JShellServices::current());
JDeviceManagerThread* deviceManagerThread(const JShellServices* pServices = JShellServices::current());
// The library of `pServices`' window; for code running without a window (a pane made alone in a
// test, a command run outside one), the process's library.
JDatabaseManager* library(const JShellServices* pServices);
// Gives back what greyContents greyed.
void ungrey(const QList<QPointer<QWidget>>& lstGreyed);
} // namespace shellservices
