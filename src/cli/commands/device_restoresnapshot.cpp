/*
 * Registers restore-snapshot, which puts a stored snapshot set back on the pedal through
 * runRestore. The three callbacks share the local set by reference. The folder callback loads the
 * set named by the id and hands back its folder; the fits callback compares the set's pedal id
 * with the connected pedal's; the done callback names the set. Capturing by reference holds
 * because runRestore calls every callback before run returns.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_restore.h"
#include "cli/commands/device_session.h"
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"

namespace {
int run(const QStringList& args)
{
    SnapshotStore::stSet set;
    CliParser parser(QStringLiteral("restore-snapshot"));
    return devicecli::runRestore(parser, args,
        {
            [&set](const QString& strId, QString& strFolder, QString& strError) {
                // A fresh SnapshotStore loads the set. If loading fails, its error ends the
                // command before the pedal is opened.
                if (!SnapshotStore().load(strId, set, strError))
                    return false;
                strFolder = set.strFolder;
                return true;
            },
            [&set](DeviceSession& session, QString& strError) {
                // The check is on the pedal id derived from the device info, so a snapshot goes
                // back only to the pedal it was taken from, not just any pedal of the same model.
                if (set.strPedalId == SnapshotStore::pedalId(session.facade().deviceInfo()))
                    return true;
                // The message shows the device name recorded in the set's manifest, passed through
                // cli::printable.
                strError = QStringLiteral("snapshot %1 was taken from another pedal (%2)")
                               .arg(set.strId, cli::printable(set.manifest.strDeviceName));
                return false;
            },
            [&set] { return QStringLiteral("Snapshot %1 restored").arg(set.strId); },
        });
}

const CliCommandRegistrar registrar({
    QStringLiteral("restore-snapshot"),
    QStringLiteral("write the slots of a snapshot back to the pedal"),
    QStringLiteral("Usage: loopdesk-cli restore-snapshot ID [--slots LIST] [--memory internal|external]\n"
                   "                                     [--verify full|size-only] [--port PATH]\n\n"
                   "Writes the slots kept in snapshot ID (see 'loopdesk-cli snapshots') back to the pedal\n"
                   "they were taken from, replacing what those slots hold now (which is snapshotted in\n"
                   "its turn). Every written slot is read back and checked.\n"
                   "A write cut off by an unplugged pedal is exit status 4: the slot's old loop is in\n"
                   "the snapshot, and part of a loop left in a slot that was empty is removed the next\n"
                   "time the pedal is connected. Ctrl+C (or a closed terminal, or kill) finishes the\n"
                   "slot in hand, then exits with 128 + the signal.\n\n"
                   "  --slots LIST  restore only these slots, e.g. 1,4,7-9\n"
                   "  --memory M    restore only the slots of this memory (internal or external)\n"
                   "  --verify V    full (default: read every file back) or size-only\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli restore-snapshot 20261212-182001-123\n"
                   "  loopdesk-cli restore-snapshot 20261212-182001-123 --slots 7 --memory external")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
