#include "cli/clicommand.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "cli/commands/library_session.h"
#include "cli/stopsignals.h"
#include "device/safeslotwrite.h"
#include "pedalwrite/pedalwrite.h"
#include "update/csettings.h"

#include <QFileInfo>

namespace {
int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    int slot = 0;
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_MEMORY | devicecli::E_OPT_VERIFY, 2, parsed, error)
        || !devicecli::parseSlot(parsed.positional.at(1), slot, error)
        || !devicecli::parseVerify(parsed.strVerify, verify, error))
        return cli::fail(error, cli::E_EXIT_USAGE);
    const QString input = QFileInfo(parsed.positional.at(0)).absoluteFilePath();
    if (!QFileInfo(parsed.positional.at(0)).isFile())
        return cli::fail(QStringLiteral("%1 does not exist").arg(parsed.positional.at(0)));
    // A file the library holds goes with that loop's name, options and identifiers.
    LibrarySession library;
    if (!library.open(LibrarySession::E_OPEN::IfThere, error))
        return cli::fail(error);
    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    pedalwrite::stSettings settings;
    settings.eVerify = verify;
    settings.strReason = QStringLiteral("loopdesk-cli push");
    settings.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    settings.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    pedalwrite::PedalWrite operation(session.facade(), settings);
    if (!operation.slotWriter().checkSlot(slot, error))
        return cli::fail(error, cli::E_EXIT_USAGE);
    pedalwrite::stMemory memory;
    memory.strDeviceName = session.data().strDeviceName;
    memory.bInternal = parsed.bInternal;

    pedalwrite::stResult result;
    {
        TransferProgress progress(QStringLiteral("Slot %1").arg(slot));
        pedalwrite::stHooks hooks;
        const auto callback = progress.callback();
        hooks.progress
            = [&callback](int, int, int, const QString&, int iPercent) { callback(iPercent, 100); };
        result = operation.run(
            memory, {pedalwrite::stItem::file(slot, input)}, hooks, &stopsignals::cancelToken());
        progress.finish();
    }
    const pedalwrite::stSlotResult& written = result.slots.first();
    if (written.eOutcome != pedalwrite::E_OUTCOME::Written) {
        // The slot was not written: because the pedal stopped answering, or with the pedal there.
        const int status = result.bPedalGone || written.eOutcome == pedalwrite::E_OUTCOME::Interrupted
                || session.stoppedAnswering()
            ? cli::E_EXIT_PEDAL_SILENT
            : cli::E_EXIT_PARTIAL;
        if (written.eOutcome == pedalwrite::E_OUTCOME::Skipped)
            return cli::fail(
                QStringLiteral("%1 cannot be written to the pedal: %2").arg(input, written.strWhy), status);
        return cli::fail(
            written.strWhy.isEmpty() ? result.problems().join(QLatin1Char(' ')) : written.strWhy, status);
    }
    cli::info(QStringLiteral("Wrote %1 to %2").arg(input, SafeSlotWriter::slotWords(parsed.bInternal, slot)));
    if (!result.strSnapshotId.isEmpty())
        cli::info(QStringLiteral("The replaced loops are kept in snapshot %1").arg(result.strSnapshotId));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("push"),
    QStringLiteral("write an audio file into a slot of the pedal"),
    QStringLiteral(
        "Usage: loopdesk-cli push FILE SLOT [--memory internal|external] [--verify full|size-only]\n"
        "                         [--port PATH]\n\n"
        "Writes FILE (WAV, AIFF, FLAC or Ogg Vorbis) into slot SLOT as Loopdesk does: a loop of\n"
        "the library takes its name, options and identifiers along, any other file becomes a\n"
        "new loop named after it. It is converted to the pedal's format (16-bit 44100 Hz WAV,\n"
        "the pedal's channels) as a loop when needed. A loop already in the slot is copied into\n"
        "a snapshot first; the written slot is read back and checked, and gets its old loop\n"
        "back when the write fails twice. A slot not written (the file refused, no room, a\n"
        "failed write) is exit status 5, or 4 when the pedal stopped answering. Ctrl+C (or a\n"
        "closed terminal, or kill) finishes the slot first and then exits with 128 + the\n"
        "signal (130 for Ctrl+C).\n\n"
        "  --memory M    internal (default) or external (the memory card)\n"
        "  --verify V    full (default: read every file back) or size-only\n"
        "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
