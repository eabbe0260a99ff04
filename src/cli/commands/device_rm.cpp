/*
 * Erases one slot after its loop has been copied into a snapshot, using the same SafeWrite that
 * the restore commands use. The slot number is parsed before the pedal is opened, and the success
 * line names the snapshot that holds the erased loop.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/stopsignals.h"

namespace {
int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("rm"));
    stDeviceArgs parsed;
    // Only --memory (plus the common options) is accepted, with one positional argument, the slot.
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_MEMORY, 1, parsed))
        return parser.status();
    QString error;
    int slot = 0;
    // A bad slot number is a usage error, reported before any connection to the pedal is made.
    if (!devicecli::parseSlot(parsed.positional.at(0), slot, error))
        return parser.fail(error);
    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    // No verify mode is passed, so the constructor's default, full verification, applies.
    SafeWrite safe(session);
    safe.store().setReason(QStringLiteral("loopdesk-cli rm"));
    // eraseSlot gets the memory chosen with --memory and the slot. A failure goes through
    // session.fail, so an unplugged or silent pedal gets its own exit status.
    if (!safe.writer().eraseSlot(parsed.bInternal, slot, error))
        return session.fail(error);
    // currentId is the snapshot this command's store wrote into, so the user is told where to
    // restore the loop from.
    cli::info(QStringLiteral("Erased %1; its loop is kept in snapshot %2")
                  .arg(SafeSlotWriter::slotWords(parsed.bInternal, slot), safe.store().currentId()));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("rm"),
    QStringLiteral("erase a slot of the pedal"),
    QStringLiteral("Usage: loopdesk-cli rm SLOT [--memory internal|external] [--port PATH]\n\n"
                   "Erases slot SLOT: its audio and both descriptions. The slot is copied into a\n"
                   "snapshot first (see 'loopdesk-cli snapshots'), from which restore-snapshot brings\n"
                   "it back. Ctrl+C (or a closed terminal, or kill) lets the erase finish, then exits\n"
                   "with 128 + the signal. A pedal unplugged or silent is exit status 4; the loop stays\n"
                   "in the snapshot taken first.\n\n"
                   "  --memory M    internal (default) or external (the memory card)\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli rm 7\n"
                   "  loopdesk-cli rm 2 --memory external")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
