/*
 * Moves the keyboard between panes: cycle finds the pane that holds the focused widget, then steps
 * forward or backward through the list with wrap-around. For each pane it asks focusTarget which
 * widget should take the keyboard, and gives the focus to the first widget it finds.
 */
#include "ui/shell/panecycle.h"

#include <QApplication>
#include <QWidget>

namespace panecycle {
namespace {
// A widget counts only when it is shown, enabled and can be reached with Tab.
bool takesFocus(const QWidget* pWidget)
{
    return pWidget->isVisible() && pWidget->isEnabled() && (pWidget->focusPolicy() & Qt::TabFocus) != 0;
}
} // namespace

QWidget* focusTarget(QWidget* pPane)
{
    if (pPane == nullptr || !pPane->isVisible())
        return nullptr;
    if (QWidget* last = pPane->focusWidget(); last != nullptr && takesFocus(last))
        return last;
    // The focus chain is followed until it comes back to the pane, and only the pane's descendants
    // are taken, because the chain also passes widgets outside it.
    for (QWidget* w = pPane->nextInFocusChain(); w != nullptr && w != pPane; w = w->nextInFocusChain()) {
        if (pPane->isAncestorOf(w) && takesFocus(w))
            return w;
    }
    return takesFocus(pPane) ? pPane : nullptr;
}

QWidget* cycle(const QList<QWidget*>& lstPanes, bool bForward)
{
    const auto count = static_cast<int>(lstPanes.size());
    if (count == 0)
        return nullptr;
    int current = -1;
    if (const QWidget* focused = QApplication::focusWidget()) {
        // When panes are nested, the last pane in the list that matches is taken as current.
        for (int i = 0; i < count; ++i) {
            if (lstPanes.at(i) != nullptr
                && (lstPanes.at(i) == focused || lstPanes.at(i)->isAncestorOf(focused)))
                current = i;
        }
    }
    const int step = bForward ? 1 : -1;
    // With no pane focused, forward starts at index 0 and backward at count - 1. With four panes
    // and pane 1 focused, forward tries 2, 3, 0 and then skips 1.
    int index = current < 0 ? (bForward ? -1 : count) : current;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (index == current)
            continue;
        if (QWidget* target = focusTarget(lstPanes.at(index))) {
            target->setFocus(Qt::ShortcutFocusReason);
            return target;
        }
    }
    return nullptr;
}

} // namespace panecycle
