#include "device/slotdescription.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"

namespace slotdescription {
bool rewrite(
    JDeviceInterface* pDevice, const stDeviceData& memory, const stLoop& loop, E_DESCRIPTION eDescription)
{
    if (pDevice == nullptr || !pDevice->isConnected() || loop.iLoopNumber < 1) {
        J_LOG_WARNING("No pedal to rewrite slot %d on", loop.iLoopNumber);
        return false;
    }
    stDeviceData data = memory;
    data.listLoops = {loop};
    // An empty folder: the description is built in a working folder of the facade's own.
    return eDescription == E_PHRASE
        ? pDevice->CreatePhraseXmlAndWriteToDevice(&data, loop, QString(), nullptr)
        : pDevice->CreatePatchXmlAndWriteToDevice(&data, loop, QString(), nullptr);
}
} // namespace slotdescription
