/*
 * Runs a restore: reads the options, gets the source folder through the caller's stRestoreSource
 * callbacks, opens the pedal, and checks the source and every chosen slot against it. Only then
 * does it write the backup's slots back through a SafeWrite, which copies replaced loops into a
 * snapshot. Order matters: the folder is resolved before the pedal is opened, and nothing is
 * written until every check has passed. The plain restore command passes callbacks that remember
 * the folder argument in a shared string, so its model check can read the backup's manifest later.
 */
#include "cli/commands/device_restore.h"

#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "core/boundedread.h"
#include "device/backupmanifest.h"
#include "device/jdeviceinterface.h"

#include "cli/stopsignals.h"
#include <memory>

namespace devicecli {

int runRestore(CliParser& parser, const QStringList& args, const stRestoreSource& source)
{
    stDeviceArgs parsed;
    // The folder is read from positional.at(0) below, so this relies on parseArgs having returned
    // false when no positional argument was given.
    if (!parseArgs(parser, args, E_OPT_MEMORY | E_OPT_SLOTS | E_OPT_VERIFY, 1, parsed))
        return parser.status();
    QString error;
    pedalstore::stRestoreOptions options;
    // Without --memory both flags stay false and neither memory is excluded; --memory internal
    // sets only bInternalOnly, --memory external only bExternalOnly.
    options.bInternalOnly = parsed.bMemoryGiven && parsed.bInternal;
    options.bExternalOnly = parsed.bMemoryGiven && !parsed.bInternal;
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    // The slot list is parsed only when --slots was given. Errors here go through parser.fail, as
    // usage errors, before the pedal is touched.
    if ((!parsed.strSlots.isEmpty() && !parseSlotList(parsed.strSlots, 999, options.slots, error))
        || !parseVerify(parsed.strVerify, verify, error))
        return parser.fail(error);
    QString folder;
    if (!source.folder(parsed.positional.at(0), folder, error))
        return cli::fail(error);
    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    // fits may be an empty std::function, and the test skips it then, so any pedal is accepted.
    if (source.fits && !source.fits(session, error))
        return cli::fail(error);
    SafeWrite safe(session, verify);
    safe.store().setReason(QStringLiteral("restore"));
    // Slots the model does not have are refused before anything is written.
    for (const int slot : std::as_const(options.slots)) {
        if (!safe.writer().checkSlot(slot, error))
            return cli::fail(error, cli::E_EXIT_USAGE);
    }
    TransferProgress progress(QStringLiteral("Restore"));
    // The hook is cleared after the restore. progress is declared after safe, so it is destroyed
    // first, and the writer must not be left holding its step hook.
    safe.writer().setStepHook(progress.steps());
    const bool ok = pedalstore::restore(safe.writer(), folder, options, progress.callback(), error);
    safe.writer().setStepHook(nullptr);
    progress.finish();
    // On failure the snapshot line is printed through cli::out rather than cli::info, so the user
    // still learns where the replaced loops went.
    safe.reportSnapshot(!ok);
    if (!ok)
        return session.fail(error);
    cli::info(source.done());
    return 0;
}

} // namespace devicecli

namespace {
// Caps the manifest read at 16 MiB, so the model check never loads an oversized file.
constexpr qint64 kMaxManifestBytes = 16 * 1024 * 1024;

// Slot folders hold their model's audio format (channels) and slot numbers: a backup goes back
// onto a pedal of the model it was made from, as the window's history restores it.
bool sameModel(const QString& strFolder, DeviceSession& session, QString& strError)
{
    QByteArray json;
    stBackupManifest manifest;
    QString why;
    if (!boundedread::readAll(strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName),
            kMaxManifestBytes, json, why)
        || !backupmanifest::fromJson(json, manifest, why))
        return true; // the restore itself names what is wrong with the backup
    const QString model = session.facade().deviceInfo().name;
    // An empty device name in the manifest is accepted, so a manifest that names no model passes.
    // Otherwise the names must match exactly: a manifest naming one model and a pedal reporting
    // another returns false with both names in the message.
    if (manifest.strDeviceName.isEmpty() || manifest.strDeviceName == model)
        return true;
    strError = QStringLiteral("the backup in %1 was made from a %2; the connected pedal is a %3. A backup "
                              "is restored onto a pedal of the same model only")
                   .arg(strFolder, cli::printable(manifest.strDeviceName), cli::printable(model));
    return false;
}

int run(const QStringList& args)
{
    // Both lambdas are copied into the stRestoreSource and share this one string through the
    // shared pointer. The folder callback fills it before the pedal is opened, and the fits
    // callback reads it afterwards.
    auto folder = std::make_shared<QString>();
    CliParser parser(QStringLiteral("restore"));
    return devicecli::runRestore(parser, args,
        {
            [folder](const QString& strArgument, QString& strFolder, QString& /*strError*/) {
                strFolder = strArgument;
                *folder = strArgument;
                return true;
            },
            [folder](
                DeviceSession& session, QString& strError) { return sameModel(*folder, session, strError); },
            [] { return QStringLiteral("Restore complete"); },
        });
}

// The static registrar ties the command name, its one-line summary, the help text and run
// together.
const CliCommandRegistrar registrar({
    QStringLiteral("restore"),
    QStringLiteral("write the slot folders of a backup back to the pedal"),
    QStringLiteral("Usage: loopdesk-cli restore DIR [--memory internal|external] [--slots LIST] [--verify "
                   "full|size-only]\n"
                   "                            [--port PATH]\n\n"
                   "Writes the slot folders of the backup in DIR back to the memories they came from,\n"
                   "replacing what those slots hold now. Every slot that holds a loop is copied into a\n"
                   "snapshot first; every written slot is read back and checked, and a slot that fails\n"
                   "twice gets its old loop back. Nothing is written when a memory lacks room for the\n"
                   "chosen slots, the backup names a slot the pedal does not have, or the backup was\n"
                   "made from another model (whose slots hold another audio format).\n"
                   "A write cut off by an unplugged pedal is exit status 4: the slot's old loop is in\n"
                   "the snapshot, and part of a loop left in a slot that was empty is removed the next\n"
                   "time the pedal is connected. Ctrl+C (or a closed terminal, or kill) finishes the\n"
                   "slot in hand, then exits with 128 + the signal.\n\n"
                   "  --memory M    restore only the slots of this memory (internal or external)\n"
                   "  --slots LIST  restore only these slots, e.g. 1,4,7-9\n"
                   "  --verify V    full (default: read every file back) or size-only\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli restore ~/pedal-2026-12-12\n"
                   "  loopdesk-cli restore ~/pedal-2026-12-12 --slots 1,4,7-9 --verify size-only")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
