/*
 * Looks up pedal models by name, ignoring case, in a fixed table of four entries. Unknown names
 * fall back to 0 slots and 2 channels.
 */
#include "core/pedalmodels.h"

#include <array>

namespace pedalmodels {
namespace {
const std::array<stModel, 4>& models()
{
    // This is a function-local static, so the table is built on first use, before any lookup reads
    // it.
    static const std::array<stModel, 4> table {{
        {QStringLiteral("Tarvo Kiro"), 99, 1},
        {QStringLiteral("Tarvo Dabo"), 99, 2},
        {QStringLiteral("Tarvo Temi"), 99, 2},
        {QStringLiteral("Tarvo Kiro ZR"), 200, 2},
    }};
    return table;
}
} // namespace

bool find(const QString& strDeviceName, stModel* pModel)
{
    for (const stModel& model : models()) {
        if (model.strName.compare(strDeviceName, Qt::CaseInsensitive) == 0) {
            // pModel may be null when the caller only asks whether the name is known.
            if (pModel != nullptr)
                *pModel = model;
            return true;
        }
    }
    return false;
}

int slotsPerMemory(const QString& strDeviceName)
{
    stModel model;
    return find(strDeviceName, &model) ? model.iSlots : 0;
}

int channelsOf(const QString& strDeviceName)
{
    stModel model;
    return find(strDeviceName, &model) ? model.iChannels : 2;
}
} // namespace pedalmodels
