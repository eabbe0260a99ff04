#pragma once

#include <QString>

// The pane's clock texts: "h:mm:ss" once the loop lasts an hour or more, otherwise "m:ss.zz"
// (hundredths). Both times take the form the total decides.
namespace waveformtime {
QString format(qint64 iMs, qint64 iTotalMs);
} // namespace waveformtime
