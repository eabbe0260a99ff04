/*
 * Lists the snapshot sets in the store, either as one JSON document or as a fixed-width table.
 * Both forms show each set's id, creation time in UTC, device, size, slots and any slots left
 * half-written. A damaged set shows its recorded error in place of a slot list. The command does
 * not touch the pedal, so no session is opened.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_args.h"
#include "cli/jsonout.h"
#include "device/snapshotstore.h"

#include <QJsonArray>

namespace {
QString memoryKey(bool bInternal)
{
    return bInternal ? QStringLiteral("internal") : QStringLiteral("external");
}

// "internal 1-3, 7; external 2"
QString slotSummary(const QList<stBackupSlot>& slots)
{
    // Internal slots are gathered first, then external, each group in the order of the list.
    // Example: internal 1 and 7 plus external 2 give "internal 1,7; external 2".
    QStringList parts;
    for (const bool internal : {true, false}) {
        QStringList numbers;
        for (const stBackupSlot& slot : slots)
            if (slot.bInternal == internal)
                numbers << QString::number(slot.iSlot);
        if (!numbers.isEmpty())
            parts << memoryKey(internal) + QLatin1Char(' ') + numbers.join(QLatin1Char(','));
    }
    // A set with no slots shows "-".
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("; "));
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("snapshots"));
    stDeviceArgs parsed;
    // Only --json is accepted, and no positional argument.
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_JSON, 0, parsed))
        return parser.status();
    const SnapshotStore store;
    const QList<SnapshotStore::stSet> sets = store.list();
    if (parsed.bJson) {
        QJsonArray array;
        for (const SnapshotStore::stSet& set : sets) {
            QJsonArray slots;
            for (const stBackupSlot& slot : set.manifest.slots)
                slots.append(QJsonObject {{QStringLiteral("memory"), memoryKey(slot.bInternal)},
                    {QStringLiteral("slot"), slot.iSlot}});
            QJsonArray interrupted;
            for (const auto& mark : set.interrupted)
                interrupted.append(QJsonObject {{QStringLiteral("memory"), memoryKey(mark.first)},
                    {QStringLiteral("slot"), mark.second}});
            QJsonObject object {
                {QStringLiteral("id"), set.strId},
                {QStringLiteral("created"), set.manifest.created.toUTC().toString(Qt::ISODate)},
                {QStringLiteral("device"), set.manifest.strDeviceName},
                {QStringLiteral("pedalId"), set.strPedalId},
                {QStringLiteral("reason"), set.manifest.strReason},
                {QStringLiteral("status"),
                    set.manifest.bComplete ? QStringLiteral("complete") : QStringLiteral("damaged")},
                {QStringLiteral("bytes"), set.iBytes},
                {QStringLiteral("slots"), slots},
                {QStringLiteral("interrupted"), interrupted},
            };
            // The "error" key is present only when the manifest recorded an error.
            if (!set.manifest.strError.isEmpty())
                object.insert(QStringLiteral("error"), set.manifest.strError);
            array.append(object);
        }
        // The store's root folder is always included, even when the snapshot array is empty.
        jsonout::print(
            QJsonObject {{QStringLiteral("folder"), store.root()}, {QStringLiteral("snapshots"), array}});
        return 0;
    }
    // Only the table form reports an empty store in words; in JSON an empty store is an empty
    // array.
    if (sets.isEmpty()) {
        cli::info(QStringLiteral("No snapshots in %1").arg(store.root()));
        return 0;
    }
    // leftJustified pads to the width but does not cut longer text, so a longer value pushes the
    // rest of its row to the right.
    const auto cell
        = [](const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); };
    const QString sep = QStringLiteral("  ");
    cli::out(cell(QStringLiteral("Id"), 22) + sep + cell(QStringLiteral("Created (UTC)"), 19) + sep
        + cell(QStringLiteral("Device"), 16) + sep + cell(QStringLiteral("Size"), 10) + sep
        + QStringLiteral("Slots"));
    for (const SnapshotStore::stSet& set : sets) {
        // A damaged set shows its error in place of the slot summary.
        QString slots = set.manifest.bComplete
            ? slotSummary(set.manifest.slots)
            : QStringLiteral("damaged: ") + cli::printable(set.manifest.strError);
        if (!set.interrupted.isEmpty()) {
            QStringList marks;
            for (const auto& mark : set.interrupted)
                marks << memoryKey(mark.first) + QLatin1Char(' ') + QString::number(mark.second);
            slots += QStringLiteral("  (left half-written: %1)").arg(marks.join(QStringLiteral(", ")));
        }
        cli::out(cell(set.strId, 22) + sep
            + cell(set.manifest.created.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 19) + sep
            + cell(cli::printable(set.manifest.strDeviceName), 16) + sep
            + cell(QStringLiteral("%1 KiB").arg((set.iBytes + 1023) / 1024), 10) + sep + slots);
    }
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("snapshots"),
    QStringLiteral("list the copies of slots taken before they were overwritten or erased"),
    QStringLiteral("Usage: loopdesk-cli snapshots [--json]\n\n"
                   "Lists the snapshot sets, oldest first: every slot that a command overwrote or erased\n"
                   "was copied into one before it changed. The newest 50 sets, and at most 2 GiB, are\n"
                   "kept. Bring slots back with 'loopdesk-cli restore-snapshot ID'.\n\n"
                   "  --json        print one JSON document instead of a table\n\n"
                   "Examples:\n"
                   "  loopdesk-cli snapshots\n"
                   "  loopdesk-cli snapshots --json")
        + cli::helpEnd(cli::E_ENV_FILES),
    run,
});
} // namespace
