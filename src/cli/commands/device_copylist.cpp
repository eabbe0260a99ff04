/*
 * Implements "copy-list". It finds exactly one library list with the given name and reads its slot
 * rows. It then opens the pedal and has pedalwrite::PedalWrite plan the copy onto the chosen
 * memory, then run it. The plan, covering what each slot becomes and whether the bytes fit, is
 * printed for --dry-run. Otherwise a plan that does not fit stops the command before anything is
 * written. During the run a stop-signal guard and a byte-weighted WriteProgress are in place.
 * Per-slot outcomes are then printed as text or JSON, and the exit status tells done, partial and
 * pedal silent apart.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "cli/commands/library_session.h"
#include "cli/jsonout.h"
#include "cli/stopsignals.h"
#include "device/memoryfigures.h"
#include "library/listrows.h"
#include "pedalwrite/pedalwrite.h"
#include "update/csettings.h"

#include <QJsonArray>
#include <QSet>

namespace {
// The phrase is shared by the plan header, the JSON "memory" field and the does-not-fit message.
QString memoryWords(bool bInternal, const QString& strDevice)
{
    return (bInternal ? QStringLiteral("the internal memory of %1") : QStringLiteral("the memory card of %1"))
        .arg(cli::printable(strDevice));
}

// Gives the JSON action word for a slot plan. A slot to clear is "empty" when the pedal slot is
// filled and "none" when nothing changes. Otherwise the audio kind decides, and Cannot, or any
// value not listed, falls through to "cannot".
QString actionOf(const pedalwrite::stSlotPlan& slot)
{
    if (slot.bClear)
        return slot.bFilled ? QStringLiteral("empty") : QStringLiteral("none");
    switch (slot.audio.eKind) {
    case pedalplan::E_KIND::AsIs:
        return QStringLiteral("as-is");
    case pedalplan::E_KIND::Converted:
        return QStringLiteral("convert");
    case pedalplan::E_KIND::Cannot:
        break;
    }
    return QStringLiteral("cannot");
}

// JSON lists every planned slot, while text skips slots whose words() is empty. When every slot is
// skipped, the text says nothing changes.
void printPlan(const pedalwrite::stPlan& plan, const QString& strList, const QString& strMemory, bool bJson)
{
    if (bJson) {
        QJsonArray slots;
        for (const pedalwrite::stSlotPlan& slot : plan.slots) {
            slots.append(QJsonObject {{QStringLiteral("slot"), slot.iSlot},
                {QStringLiteral("name"), slot.strName}, {QStringLiteral("file"), slot.strSource},
                {QStringLiteral("action"), actionOf(slot)}, {QStringLiteral("what"), slot.words()},
                {QStringLiteral("bytes"), slot.audio.iBytes}, {QStringLiteral("filled"), slot.bFilled}});
        }
        jsonout::print(QJsonObject {{QStringLiteral("list"), strList}, {QStringLiteral("memory"), strMemory},
            {QStringLiteral("slots"), slots}, {QStringLiteral("neededBytes"), plan.iNeeded},
            {QStringLiteral("freeBytes"), plan.iFreeBytes}, {QStringLiteral("freedBytes"), plan.iFreed},
            {QStringLiteral("fits"), plan.fits()}});
        return;
    }
    cli::out(QStringLiteral("Copying the list \"%1\" to %2:").arg(cli::printable(strList), strMemory));
    bool any = false;
    for (const pedalwrite::stSlotPlan& slot : plan.slots) {
        const QString words = slot.words();
        if (words.isEmpty())
            continue;
        any = true;
        cli::out(QString::number(slot.iSlot).rightJustified(4) + QStringLiteral("  ")
            + cli::printable(slot.strName).leftJustified(24, QLatin1Char(' '), true) + QStringLiteral("  ")
            + words);
    }
    if (!any)
        cli::out(QStringLiteral("Nothing changes on the pedal."));
    cli::out(QStringLiteral("Needed: %1. Free: %2, and the replaced loops free %3.")
                 .arg(memoryfigures::megabytes(plan.iNeeded), memoryfigures::megabytes(plan.iFreeBytes),
                     memoryfigures::megabytes(plan.iFreed)));
    // The shortfall runs from the plan's peak, not from iNeeded. For example, a 700 MB peak with
    // 500 MB free asks for 200 MB more.
    if (!plan.fits())
        cli::out(QStringLiteral("This does not fit: %1 more would be needed.")
                     .arg(memoryfigures::megabytes(plan.iPeak - plan.iFreeBytes)));
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("copy-list"));
    parser.flag(QStringLiteral("dry-run"));
    stDeviceArgs parsed;
    if (!devicecli::parseArgs(parser, args,
            devicecli::E_OPT_MEMORY | devicecli::E_OPT_JSON | devicecli::E_OPT_VERIFY, 1, parsed))
        return parser.status();
    // --dry-run is declared by this command itself, next to the options parseArgs adds.
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    QString error;
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if (!devicecli::parseVerify(parsed.strVerify, verify, error))
        return parser.fail(error);
    const QString name = parsed.positional.first();
    LibrarySession library;
    // When the session has no open database, no lists are read and the lookup below fails with "no
    // list named".
    if (!library.open(LibrarySession::E_OPEN::IfThere, error))
        return cli::fail(error);
    QList<listrows::stList> lists;
    if (library.isOpen() && !listrows::lists(library.database(), lists))
        return cli::fail(
            QStringLiteral("the library cannot be read: %1").arg(library.database().lastError().text()));
    QList<int> keys;
    // Names are compared exactly. Every match is gathered so that no match and several matches
    // each get their own message.
    for (const listrows::stList& list : std::as_const(lists)) {
        if (list.strName == name)
            keys << list.iKey;
    }
    if (keys.isEmpty())
        return cli::fail(QStringLiteral("the library has no list named \"%1\" (see loopdesk-cli lists)")
                             .arg(cli::printable(name)));
    if (keys.size() > 1)
        return cli::fail(QStringLiteral("%1 lists are named \"%2\"; rename all but one in Loopdesk first")
                             .arg(keys.size())
                             .arg(cli::printable(name)));
    const QList<QSqlRecord> rows = listrows::slotRows(library.database(), keys.first(), false);

    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    // A memory-card request fails here, before any planning, on a pedal without a card.
    if (!parsed.bInternal && !session.data().bHasExternalStorage)
        return cli::fail(QStringLiteral("the pedal has no memory card"));
    pedalwrite::stSettings settings;
    settings.eVerify = verify;
    settings.strReason = QStringLiteral("list copy '%1'").arg(parsed.positional.value(0));
    settings.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    settings.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    settings.pLibrary = library.openLibrary();
    pedalwrite::PedalWrite operation(session.facade(), settings);
    pedalwrite::stMemory memory;
    memory.strDeviceName = session.data().strDeviceName;
    memory.bInternal = parsed.bInternal;
    // Items are capped at the pedal's slot count; when rows outnumber items, the warning says only
    // the first ones are copied.
    const QList<pedalwrite::stItem> items = pedalwrite::listItems(rows, operation.slotCount());
    if (rows.size() > items.size())
        cli::err(QStringLiteral("loopdesk-cli: this pedal has %1 slots: only the list's first %1 are copied")
                     .arg(operation.slotCount()));
    pedalwrite::stPlan plan;
    // The plan reads the pedal and can fail; that error goes through session.fail.
    if (!operation.plan(memory, items, plan, error))
        return session.fail(error);
    const QString memoryText = memoryWords(parsed.bInternal, memory.strDeviceName);
    if (dryRun) {
        printPlan(plan, name, memoryText, parsed.bJson);
        return 0;
    }
    // Refusing here means a list too large for the memory leaves the pedal untouched.
    if (!plan.fits())
        return cli::fail(
            QStringLiteral("the list does not fit into %1: %2 more would be needed; nothing was written")
                .arg(memoryText, memoryfigures::megabytes(plan.iPeak - plan.iFreeBytes)));

    pedalwrite::stResult result;
    {
        // Each slot weighs what the plan says it sends (nothing for a slot emptied).
        QList<qint64> bytes;
        // Weights are passed only when the plan has one entry per item, so the i-th weight belongs
        // to the i-th slot. Otherwise WriteProgress gets an empty list.
        if (plan.slots.size() == items.size()) {
            for (const pedalwrite::stSlotPlan& slot : std::as_const(plan.slots))
                bytes << (slot.bClear ? 0 : slot.audio.iBytes);
        }
        WriteProgress progress(QStringLiteral("Copying"), bytes);
        const pedalwrite::stHooks hooks = progress.hooks();
        // The cancel token is how a stop signal reaches the run between slots.
        result = operation.run(memory, items, hooks, &stopsignals::cancelToken());
        progress.finish();
    }
    // A slot the run did not reach is reported only when the plan gave it something to do: an
    // empty list slot over an empty pedal slot was never part of the copy.
    QSet<int> work;
    for (const pedalwrite::stSlotPlan& slot : std::as_const(plan.slots)) {
        // A slot is work when it is cleared over a filled pedal slot, or when its audio is
        // anything but Cannot.
        if (slot.bClear ? slot.bFilled : slot.audio.eKind != pedalplan::E_KIND::Cannot)
            work.insert(slot.iSlot);
    }
    // A slot is reported when the run reached it, or when it was not reached but was planned as
    // work.
    const auto reported = [&work](const pedalwrite::stSlotResult& slot) {
        return slot.eOutcome != pedalwrite::E_OUTCOME::NotReached || work.contains(slot.iSlot);
    };
    if (parsed.bJson) {
        QJsonArray slots;
        for (const pedalwrite::stSlotResult& slot : std::as_const(result.slots)) {
            if (!reported(slot))
                continue;
            slots.append(QJsonObject {{QStringLiteral("slot"), slot.iSlot},
                {QStringLiteral("name"), slot.strName},
                {QStringLiteral("outcome"), pedalwrite::outcomeWord(slot.eOutcome)},
                {QStringLiteral("why"), slot.strWhy}, {QStringLiteral("patchId"), slot.loop.strPatchGuid}});
        }
        jsonout::print(QJsonObject {{QStringLiteral("list"), name}, {QStringLiteral("memory"), memoryText},
            {QStringLiteral("slots"), slots}, {QStringLiteral("pedalGone"), result.bPedalGone},
            {QStringLiteral("snapshot"), result.strSnapshotId}});
    } else {
        for (const pedalwrite::stSlotResult& slot : std::as_const(result.slots)) {
            // Text also leaves out Unchanged slots, which the JSON keeps.
            if (slot.eOutcome == pedalwrite::E_OUTCOME::Unchanged || !reported(slot))
                continue;
            QString line = QStringLiteral("Slot %1").arg(slot.iSlot);
            if (!slot.strName.isEmpty())
                line += QStringLiteral(" (%1)").arg(cli::printable(slot.strName));
            line += QStringLiteral(": ") + pedalwrite::outcomeWord(slot.eOutcome);
            if (!slot.strWhy.isEmpty())
                line += QStringLiteral(", ") + cli::printable(slot.strWhy);
            cli::info(line);
        }
        for (const QString& line : result.problems())
            cli::err(QStringLiteral("loopdesk-cli: ") + cli::printable(line));
        // The snapshot is named only after a run where every slot was done.
        if (!result.strSnapshotId.isEmpty() && result.allDone())
            cli::info(QStringLiteral("The replaced loops are kept in snapshot %1").arg(result.strSnapshotId));
    }
    if (result.allDone())
        return cli::E_EXIT_DONE;
    // A run not fully done is pedal-silent when the pedal went away or stopped answering, and
    // partial otherwise.
    return result.bPedalGone || session.stoppedAnswering() ? cli::E_EXIT_PEDAL_SILENT : cli::E_EXIT_PARTIAL;
}

const CliCommandRegistrar registrar({
    QStringLiteral("copy-list"),
    QStringLiteral("copy a list of the library onto a pedal memory"),
    QStringLiteral(
        "Usage: loopdesk-cli copy-list NAME [--memory internal|external] [--dry-run] [--json]\n"
        "                              [--verify full|size-only] [--port PATH]\n\n"
        "Copies the list NAME (see loopdesk-cli lists) onto a memory of the pedal as Loopdesk\n"
        "does: slot n of the memory gets slot n of the list, converted to the pedal's format as a\n"
        "loop when needed; an empty list slot empties the pedal's slot. First it checks what\n"
        "happens to each slot and whether it all fits; --dry-run shows that and changes nothing.\n"
        "Loops replaced or emptied are kept in a snapshot first; each written slot is read back\n"
        "and checked. The exit status is 5 when any slot was not written, 4 when the pedal\n"
        "stopped answering, and 1 when nothing was written because the list does not fit.\n"
        "Ctrl+C (or a closed terminal, or kill) finishes the slot being written, stops before\n"
        "the next, reports the slots not reached and exits with 128 + the signal (130 for\n"
        "Ctrl+C). A memory card taken out during the copy stops it and is said so, with the\n"
        "slots left unchanged.\n\n"
        "  --memory M    internal (default) or external (the memory card)\n"
        "  --dry-run     show what would happen to each slot, and whether it fits\n"
        "  --json        print one JSON document instead of text\n"
        "  --verify V    full (default: read every file back) or size-only\n"
        "  --port PATH   use this serial device instead of discovering the pedal\n\n"
        "Examples:\n"
        "  loopdesk-cli copy-list 'Friday gig' --dry-run\n"
        "  loopdesk-cli copy-list 'Friday gig' --memory=external")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
