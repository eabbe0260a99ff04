#pragma once

#include "core/stloop.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ZentrelClient;

namespace slotscan {

// Reads the slot folders of a memory (names as the pedal listed them below strBase) and
// appends a loop for each, in slot order; a slot whose files cannot be read is listed and
// marked, not left out. Fails with why on a lost answer, a pedal without channels or a memory
// card taken out; the slots read before stay appended. `progress` is told percents.
bool readSlots(ZentrelClient& client, const QStringList& lstFolders, const QString& strBase,
    QList<stLoop>& loops, const std::function<void(int)>& progress, QString& strError);

} // namespace slotscan
