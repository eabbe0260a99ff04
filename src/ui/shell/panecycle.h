#pragma once

#include <QList>

class QWidget;

// F6 and Shift+F6 move the keyboard from pane to pane, as in other desktop programs: the
// resource pane, the loop table, the options pane when it is open, the player.
namespace panecycle {

// Where the keyboard goes in a pane: the widget in it that had the focus last, else the first
// one the Tab key stops at; null when the pane is hidden or has none.
QWidget* focusTarget(QWidget* pPane);

// Focus moves to the next (or previous) pane that can take it, after the one holding it now.
// Returns the widget that got it, or null.
QWidget* cycle(const QList<QWidget*>& lstPanes, bool bForward);

} // namespace panecycle
