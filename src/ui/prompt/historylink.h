#pragma once

#include <QString>

#include <functional>

class QWidget;

// The way a box that names a snapshot set opens the Pedal History at it: the shell plugs the
// history in; boxes shown before that (or in tests of one pane) simply offer no button.
namespace historylink {

void setOpener(std::function<void(const QString& strSnapshotId)> opener);
bool available();
void open(const QString& strSnapshotId);

// An information (or, with bWarning, a warning) box with OK and, when the history is there and
// strSnapshotId is not empty, "Show in History", which opens the history at the set.
void inform(QWidget* pParent, const QString& strTitle, const QString& strText, const QString& strSnapshotId,
    bool bWarning = false);

} // namespace historylink
