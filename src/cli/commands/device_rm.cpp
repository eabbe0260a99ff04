#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "device/pedalstore.h"

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    int slot = 0;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_MEMORY, 1, parsed, error)
        || !devicecli::parseSlot(parsed.positional.at(0), slot, error))
        return cli::fail(error, 2);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    if (!pedalstore::eraseSlot(session.facade(), parsed.bInternal, slot, error))
        return cli::fail(error);
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("rm"),
    QStringLiteral("erase a slot of the pedal"),
    QStringLiteral("Usage: loopdesk-cli rm SLOT [--memory internal|external] [--port PATH]\n\n"
                   "Erases slot SLOT: its audio and both descriptions. This cannot be undone.\n\n"
                   "  --memory M    internal (default) or external (the memory card)\n"
                   "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
