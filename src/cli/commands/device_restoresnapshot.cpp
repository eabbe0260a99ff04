#include "cli/clicommand.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "device/jdeviceinterface.h"

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    if (!devicecli::parseArgs(args,
            devicecli::E_OPT_MEMORY | devicecli::E_OPT_SLOTS | devicecli::E_OPT_VERIFY, 1, parsed, error))
        return cli::fail(error, 2);
    pedalstore::stRestoreOptions options;
    options.bInternalOnly = parsed.bMemoryGiven && parsed.bInternal;
    options.bExternalOnly = parsed.bMemoryGiven && !parsed.bInternal;
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if ((!parsed.strSlots.isEmpty() && !devicecli::parseSlotList(parsed.strSlots, 999, options.slots, error))
        || !devicecli::parseVerify(parsed.strVerify, verify, error))
        return cli::fail(error, 2);
    SnapshotStore::stSet set;
    if (!SnapshotStore().load(parsed.positional.at(0), set, error))
        return cli::fail(error);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    const QString pedal = SnapshotStore::pedalId(session.facade().deviceInfo());
    if (set.strPedalId != pedal)
        return cli::fail(QStringLiteral("snapshot %1 was taken from another pedal (%2)")
                             .arg(set.strId, cli::printable(set.manifest.strDeviceName)));
    SafeWrite safe(session, verify);
    safe.store().setReason(QStringLiteral("restore"));
    for (const int slot : std::as_const(options.slots)) {
        if (!safe.writer().checkSlot(slot, error))
            return cli::fail(error, 2);
    }
    TransferProgress progress(QStringLiteral("Restore"));
    const bool ok = pedalstore::restore(
        session.facade(), safe.writer(), set.strFolder, options, progress.callback(), error);
    progress.finish();
    safe.reportSnapshot();
    if (!ok)
        return cli::fail(error);
    cli::out(QStringLiteral("Snapshot %1 restored").arg(set.strId));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("restore-snapshot"),
    QStringLiteral("write the slots of a snapshot back to the pedal"),
    QStringLiteral("Usage: loopdesk-cli restore-snapshot ID [--slots LIST] [--memory internal|external]\n"
                   "                                     [--verify full|size-only] [--port PATH]\n\n"
                   "Writes the slots kept in snapshot ID (see 'loopdesk-cli snapshots') back to the pedal\n"
                   "they were taken from, replacing what those slots hold now (which is snapshotted in\n"
                   "its turn). Every written slot is read back and checked.\n\n"
                   "  --slots LIST  restore only these slots, e.g. 1,4,7-9\n"
                   "  --memory M    restore only the slots of this memory (internal or external)\n"
                   "  --verify V    full (default: read every file back) or size-only\n"
                   "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
