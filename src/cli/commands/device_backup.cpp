/*
 * Implements "backup". After parsing one directory argument and --port, it opens a DeviceSession
 * and hands its facade, the directory and a progress callback to pedalstore::backup. A pedal that
 * cannot be opened exits with E_EXIT_NO_PEDAL. A failed backup returns what session.fail gives for
 * the error. Success is announced on the info stream.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"

namespace {
int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("backup"));
    stDeviceArgs parsed;
    // No option bits, so --port is the only option, and exactly one positional directory is
    // required.
    if (!devicecli::parseArgs(parser, args, 0, 1, parsed))
        return parser.status();
    QString error;
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    TransferProgress progress(QStringLiteral("Backup"));
    const bool ok = pedalstore::backup(session.facade(), parsed.positional.at(0), progress.callback(), error);
    // The bar is finished before the outcome is known, so an error or the completion message is
    // not printed into the progress line.
    progress.finish();
    if (!ok)
        return session.fail(error);
    cli::info(QStringLiteral("Backup complete: %1").arg(parsed.positional.at(0)));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("backup"),
    QStringLiteral("back up both pedal memories into a new folder"),
    QStringLiteral("Usage: loopdesk-cli backup DIR [--port PATH]\n\n"
                   "Copies every slot folder of the internal memory and of the memory card (audio and\n"
                   "both descriptions) into DIR, which must not exist yet (or be empty), and writes\n"
                   "DIR/manifest.json with the device, the date and every file's size and SHA-256.\n"
                   "Every file is checked against the manifest; a backup that did not finish is marked\n"
                   "\"incomplete\" in its manifest and cannot be restored: a pedal unplugged or silent\n"
                   "during the backup is exit status 4. A disk that fills up is named, and no manifest\n"
                   "is left claiming a whole backup.\n\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Example:\n"
                   "  loopdesk-cli backup ~/pedal-2026-12-12")
        + cli::helpEnd(cli::E_ENV_PEDAL),
    run,
});
} // namespace
