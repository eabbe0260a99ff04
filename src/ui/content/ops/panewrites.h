#pragma once

#include <QString>

class JContentView;

// The content pane's side of writing to the pedal. The worker runs the one write of loops into
// pedal slots (pedalwrite) for E_SAVE_TO_DEVICE (paste, drop) and E_SAVE_TO_DEVICE_LOOP_ONLY (a
// loop's audio replaced in place), reporting through the pane: its progress, which the worker
// relays to the dialog, and the memory figures, which reach the device nodes.
namespace panewrites {

// Plugs both operations into the worker and makes the pane's progress reach its dialogs.
void install(JContentView* pPane);

// Progress of a worker operation of the pane (percent, the loop's name); nothing without a pane.
void reportProgress(int iPercent, const QString& strName);

} // namespace panewrites
