/*
 * Copies one slot's audio from the pedal into a WAV file. The slot number and output path come
 * from the two positional arguments. The command opens a session and hands the copy to
 * pedalstore::pullAudio, with a TransferProgress callback showing progress.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"

namespace {
int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("pull"));
    stDeviceArgs parsed;
    // Requires exactly two positional arguments: the slot, then the output file.
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_MEMORY, 2, parsed))
        return parser.status();
    QString error;
    int slot = 0;
    // The slot is validated before any pedal is opened, so a bad number is a usage error.
    if (!devicecli::parseSlot(parsed.positional.at(0), slot, error))
        return parser.fail(error);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    TransferProgress progress(QStringLiteral("Slot %1").arg(slot));
    const bool ok = pedalstore::pullAudio(
        session.facade(), parsed.bInternal, slot, parsed.positional.at(1), progress.callback(), error);
    // The progress display is finished whether the copy succeeded or not, before the status is
    // chosen.
    progress.finish();
    return ok ? 0 : session.fail(error);
}

const CliCommandRegistrar registrar({
    QStringLiteral("pull"),
    QStringLiteral("copy a slot's audio from the pedal into a WAV file"),
    QStringLiteral("Usage: loopdesk-cli pull SLOT OUT.wav [--memory internal|external] [--port PATH]\n\n"
                   "Copies the audio of slot SLOT into OUT.wav. OUT.wav is written only when the whole\n"
                   "file has arrived: a pedal unplugged or silent during the copy is exit status 4 and\n"
                   "leaves OUT.wav as it was.\n\n"
                   "  --memory M    internal (default) or external (the memory card)\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli pull 7 take.wav\n"
                   "  loopdesk-cli pull 2 card-loop.wav --memory=external")
        + cli::helpEnd(cli::E_ENV_PEDAL),
    run,
});
} // namespace
