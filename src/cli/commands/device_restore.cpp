#include "cli/clicommand.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_MEMORY | devicecli::E_OPT_SLOTS, 1, parsed, error))
        return cli::fail(error, 2);
    pedalstore::stRestoreOptions options;
    options.bInternalOnly = parsed.bMemoryGiven && parsed.bInternal;
    options.bExternalOnly = parsed.bMemoryGiven && !parsed.bInternal;
    if (!parsed.strSlots.isEmpty() && !devicecli::parseSlotList(parsed.strSlots, 999, options.slots, error))
        return cli::fail(error, 2);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    TransferProgress progress(QStringLiteral("Restore"));
    const bool ok
        = pedalstore::restore(session.facade(), parsed.positional.at(0), options, progress.callback(), error);
    progress.finish();
    if (!ok)
        return cli::fail(error);
    cli::out(QStringLiteral("Restore complete"));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("restore"),
    QStringLiteral("write the slot folders of a backup back to the pedal"),
    QStringLiteral(
        "Usage: loopdesk-cli restore DIR [--memory internal|external] [--slots LIST] [--port PATH]\n\n"
        "Writes the slot folders of the backup in DIR back to the memories they came from,\n"
        "replacing what those slots hold now, and reads every file back to verify it.\n"
        "Nothing is written when a memory lacks room for the chosen slots.\n\n"
        "  --memory M    restore only the slots of this memory (internal or external)\n"
        "  --slots LIST  restore only these slots, e.g. 1,4,7-9\n"
        "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
