/*
 * Writes audio into pedal slots: one file into one slot, or every audio file of a folder into
 * consecutive slots. Both paths open the library if there is one, install a stop-signal guard,
 * open a DeviceSession, and drive a pedalwrite::PedalWrite built from the stored preferences. The
 * folder path first checks its first and last slot, then plans the whole batch and refuses it when
 * the planned peak exceeds the free bytes. Progress goes through WriteProgress hooks. Exit
 * statuses follow each slot's outcome and whether the pedal stopped answering.
 */
#include "audio/audioformats.h"
#include "audio/pedalplan.h"
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "cli/commands/library_session.h"
#include "cli/stopsignals.h"
#include "core/pedalmodels.h"
#include "device/memoryfigures.h"
#include "device/safeslotwrite.h"
#include "pedalwrite/pedalwrite.h"
#include "update/csettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// Combines the library from the open library session, the stored new-loop and snapshot
// preferences, the verify mode, and the reason the write records. In both callers the
// LibrarySession is declared before the PedalWrite, so it outlives it.
pedalwrite::stSettings writeSettings(E_VERIFY_WRITES eVerify, LibrarySession& library)
{
    pedalwrite::stSettings settings;
    settings.pLibrary = library.openLibrary();
    // A file the library does not hold plays as the window's preference says.
    settings.bNewLoopsLoop = CSettings::storedNewLoopsLoop();
    settings.eVerify = eVerify;
    settings.strReason = QStringLiteral("loopdesk-cli push");
    settings.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    settings.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    return settings;
}

// Names compared as people sort them: runs of digits by their value ("take 2" before "take
// 10"), the rest without regard to case. Done here, as the collator's numeric mode depends on
// how Qt was built.
bool nameBefore(const QString& a, const QString& b)
{
    // There are separate indices because digit runs of different lengths advance the two strings
    // by different amounts.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Example: "take 2" against "take 10". The letters match through "take ", then the runs
        // "2" and "10" differ in length, so "take 2" comes first.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a.at(i).isDigit())
                ++i;
            while (j < b.size() && b.at(j).isDigit())
                ++j;
            // Leading zeros aside, the longer run is the larger number.
            QStringView runA = QStringView(a).mid(startA, i - startA);
            QStringView runB = QStringView(b).mid(startB, j - startB);
            // Leading zeros go, but one digit always stays, so "000" compares as "0".
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            // Runs of equal length compare digit by digit, which matches their numeric order.
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            continue;
        }
        // Case-folded characters compare alike, so "alpha" sorts before "Beta".
        const QChar ca = a.at(i).toCaseFolded();
        const QChar cb = b.at(j).toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other comes first: "take" before "take 1".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // As a last resort, QString order compares code units: "007" sorts before "7", and "Take"
    // before "take".
    return a < b; // names that differ only in case or zeros still come in one order
}

// The audio files of a folder (not its subfolders or hidden files), by name as people sort
// them.
QStringList audioFilesOf(const QString& strFolder)
{
    QStringList files;
    // Only plain files of the folder itself are read. They are kept by readable extension as
    // absolute paths, and sorted by file name alone, since all share one folder.
    const QFileInfoList entries = QDir(strFolder).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        if (audioformats::isReadableExtension(entry.suffix()))
            files << entry.absoluteFilePath();
    }
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return nameBefore(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });
    return files;
}

// The status of a run that did not write everything: the pedal stopped answering, or it
// answered and some slots were not written.
int partialStatus(const pedalwrite::stResult& result, DeviceSession& session)
{
    // || binds tighter than ?:, so either the result's flag or the session's own state gives the
    // silent status.
    return result.bPedalGone || session.stoppedAnswering() ? cli::E_EXIT_PEDAL_SILENT : cli::E_EXIT_PARTIAL;
}

int pushFile(CliParser& parser, const stDeviceArgs& parsed, E_VERIFY_WRITES verify)
{
    QString error;
    int slot = 0;
    // The file is positional 0 and the slot positional 1. The slot is checked before the file or
    // the pedal.
    if (!devicecli::parseSlot(parsed.positional.at(1), slot, error))
        return parser.fail(error);
    const QString input = QFileInfo(parsed.positional.at(0)).absoluteFilePath();
    // A folder given without --from-slot is a usage error, and the message shows the folder form
    // with the same slot.
    if (QFileInfo(parsed.positional.at(0)).isDir())
        return parser.fail(
            QStringLiteral("%1 is a folder: loopdesk-cli push %1 --from-slot %2 writes its files")
                .arg(parsed.positional.at(0))
                .arg(slot));
    // A missing path, or one that is not a regular file, fails with the default status.
    if (!QFileInfo(parsed.positional.at(0)).isFile())
        return cli::fail(QStringLiteral("%1 does not exist").arg(parsed.positional.at(0)));
    // A file the library holds goes with that loop's name, options and identifiers.
    LibrarySession library;
    // A failure to open the library ends the command before the pedal is touched.
    if (!library.open(LibrarySession::E_OPEN::IfThere, error))
        return cli::fail(error);
    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    pedalwrite::PedalWrite operation(session.facade(), writeSettings(verify, library));
    // A slot number this pedal does not take is a usage error, found before anything is written.
    if (!operation.slotWriter().checkSlot(slot, error))
        return cli::fail(error, cli::E_EXIT_USAGE);
    pedalwrite::stMemory memory;
    memory.strDeviceName = session.data().strDeviceName;
    memory.bInternal = parsed.bInternal;

    pedalwrite::stResult result;
    {
        // What the slot is sent, for the rate: read from the file, not asked of the pedal.
        WriteProgress progress(QStringLiteral("Slot %1").arg(slot),
            {pedalplan::plan(input, pedalmodels::channelsOf(memory.strDeviceName)).iBytes});
        // Hooks are taken before the run. finish runs inside the block, so the bar is done before
        // any result line.
        const pedalwrite::stHooks hooks = progress.hooks();
        result = operation.run(
            memory, {pedalwrite::stItem::file(slot, input)}, hooks, &stopsignals::cancelToken());
        progress.finish();
    }
    // One item was given, so the first slot result is that item's result.
    const pedalwrite::stSlotResult& written = result.slots.first();
    // Interrupted maps straight to the silent status; any other unwritten outcome goes through
    // partialStatus. Skipped names the input file; otherwise the slot's reason is used, or all
    // problems joined when it has none.
    if (written.eOutcome != pedalwrite::E_OUTCOME::Written) {
        // The slot was not written: because the pedal stopped answering, or with the pedal there.
        const int status = written.eOutcome == pedalwrite::E_OUTCOME::Interrupted
            ? cli::E_EXIT_PEDAL_SILENT
            : partialStatus(result, session);
        if (written.eOutcome == pedalwrite::E_OUTCOME::Skipped)
            return cli::fail(
                QStringLiteral("%1 cannot be written to the pedal: %2").arg(input, written.strWhy), status);
        return cli::fail(
            written.strWhy.isEmpty() ? result.problems().join(QLatin1Char(' ')) : written.strWhy, status);
    }
    cli::info(QStringLiteral("Wrote %1 to %2").arg(input, SafeSlotWriter::slotWords(parsed.bInternal, slot)));
    // A snapshot is mentioned only when the result carries an id.
    if (!result.strSnapshotId.isEmpty())
        cli::info(QStringLiteral("The replaced loops are kept in snapshot %1").arg(result.strSnapshotId));
    return 0;
}

// DIR --from-slot N: the folder's audio files into slots N, N+1, ... in one write, planned first
// so that nothing is written when they do not fit.
int pushFolder(CliParser& parser, const stDeviceArgs& parsed, E_VERIFY_WRITES verify)
{
    QString error;
    int first = 0;
    // The first slot comes from --from-slot, not from a positional argument.
    if (!devicecli::parseSlot(parsed.strFromSlot, first, error))
        return parser.fail(error);
    const QString folder = parsed.positional.at(0);
    if (!QFileInfo(folder).isDir())
        return parser.fail(
            QStringLiteral("%1 is not a folder: --from-slot writes a folder's audio files").arg(folder));
    const QStringList files = audioFilesOf(folder);
    if (files.isEmpty())
        return cli::fail(
            QStringLiteral("%1 holds no audio files (WAV, AIFF, FLAC, Ogg Vorbis or MP3)").arg(folder));
    LibrarySession library;
    if (!library.open(LibrarySession::E_OPEN::IfThere, error))
        return cli::fail(error);
    // A signal from here on ends the command after the slot in hand, never inside it.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    // A card write with no card fails before any slot checking or planning.
    if (!parsed.bInternal && !session.data().bHasExternalStorage)
        return cli::fail(QStringLiteral("the pedal has no memory card"));
    pedalwrite::PedalWrite operation(session.facade(), writeSettings(verify, library));
    // Five files from slot 10 give a last slot of 14.
    const auto last = static_cast<int>(first + files.size() - 1);
    // The first and last slots are checked; the message gives the file count and the range.
    for (const int slot : {first, last}) {
        if (!operation.slotWriter().checkSlot(slot, error))
            return cli::fail(QStringLiteral("%1 holds %2 audio files, for slots %3 to %4: %5")
                                 .arg(folder)
                                 .arg(files.size())
                                 .arg(first)
                                 .arg(last)
                                 .arg(error),
                cli::E_EXIT_USAGE);
    }
    pedalwrite::stMemory memory;
    memory.strDeviceName = session.data().strDeviceName;
    memory.bInternal = parsed.bInternal;
    QList<pedalwrite::stItem> items;
    // Files keep their sorted order, so the i-th file goes to slot first + i.
    for (qsizetype i = 0; i < files.size(); ++i)
        items << pedalwrite::stItem::file(first + static_cast<int>(i), files.at(i));
    pedalwrite::stPlan plan;
    if (!operation.plan(memory, items, plan, error))
        return session.fail(error);
    // The shortfall is the peak need minus the free bytes: a peak of 120 MB with 100 MB free
    // reports 20 MB more needed.
    if (!plan.fits())
        return cli::fail(
            QStringLiteral("the files of %1 do not fit: %2 more would be needed; nothing was written")
                .arg(folder, memoryfigures::megabytes(plan.iPeak - plan.iFreeBytes)));

    pedalwrite::stResult result;
    {
        // Progress is weighted by each slot's planned audio bytes, in plan order.
        QList<qint64> bytes;
        for (const pedalwrite::stSlotPlan& slot : std::as_const(plan.slots))
            bytes << slot.audio.iBytes;
        WriteProgress progress(QStringLiteral("Pushing"), bytes);
        const pedalwrite::stHooks hooks = progress.hooks();
        result = operation.run(memory, items, hooks, &stopsignals::cancelToken());
        progress.finish();
    }
    // Each slot gets its own line with its file name, its outcome word, and any reason.
    for (const pedalwrite::stSlotResult& slot : std::as_const(result.slots)) {
        QString line = QStringLiteral("Slot %1 (%2): %3")
                           .arg(slot.iSlot)
                           .arg(cli::printable(QFileInfo(slot.strFile).fileName()),
                               pedalwrite::outcomeWord(slot.eOutcome));
        if (!slot.strWhy.isEmpty())
            line += QStringLiteral(", ") + cli::printable(slot.strWhy);
        cli::info(line);
    }
    // Problems go to standard error after the per-slot lines.
    for (const QString& line : result.problems())
        cli::err(QStringLiteral("loopdesk-cli: ") + cli::printable(line));
    // Success only when every slot is done; otherwise partialStatus picks between the silent and
    // partial statuses.
    if (result.allDone()) {
        if (!result.strSnapshotId.isEmpty())
            cli::info(QStringLiteral("The replaced loops are kept in snapshot %1").arg(result.strSnapshotId));
        return cli::E_EXIT_DONE;
    }
    return partialStatus(result, session);
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("push"));
    stDeviceArgs parsed;
    if (!devicecli::parseArgs(parser, args,
            devicecli::E_OPT_MEMORY | devicecli::E_OPT_VERIFY | devicecli::E_OPT_FROM_SLOT, -1, parsed))
        return parser.status();
    QString error;
    // Starts at full; parseVerify sets it from --verify or reports a usage error.
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if (!devicecli::parseVerify(parsed.strVerify, verify, error))
        return parser.fail(error);
    // A count of -1 leaves the positional count to be checked here: one folder with --from-slot,
    // otherwise a file and a slot.
    const bool folder = parser.isSet(QStringLiteral("from-slot"));
    if (parsed.positional.size() != (folder ? 1 : 2))
        return parser.fail(folder
                ? QStringLiteral("--from-slot takes one folder") + parser.seeHelp()
                : QStringLiteral("expected 2 argument(s), got %1").arg(parsed.positional.size())
                    + parser.seeHelp());
    return folder ? pushFolder(parser, parsed, verify) : pushFile(parser, parsed, verify);
}

// The help notes cover both the pedal and the files environment.
const CliCommandRegistrar registrar({
    QStringLiteral("push"),
    QStringLiteral("write an audio file, or a folder of them, into slots of the pedal"),
    QStringLiteral(
        "Usage: loopdesk-cli push FILE SLOT [--memory internal|external] [--verify full|size-only]\n"
        "                         [--port PATH]\n"
        "  or:  loopdesk-cli push DIR --from-slot N [--memory internal|external] [--verify V]\n"
        "                         [--port PATH]\n\n"
        "Writes FILE (WAV, AIFF, FLAC or Ogg Vorbis) into slot SLOT as Loopdesk does: a loop of\n"
        "the library takes its name, options and identifiers along, any other file becomes a new\n"
        "loop named after it, played once or looped as Loopdesk's preference \"New loops play\"\n"
        "says (once unless changed). It is converted to the pedal's format (16-bit 44100 Hz WAV,\n"
        "the pedal's channels) as a loop when needed. A loop already in the slot is copied into a\n"
        "snapshot first; the written slot is read back and checked, and gets its old loop back\n"
        "when the write fails twice. A slot not written (the file refused, no room, a failed\n"
        "write) is exit status 5, or 4 when the pedal stopped answering. Ctrl+C (or a closed\n"
        "terminal, or kill) finishes the slot first and then exits with 128 + the signal (130 for\n"
        "Ctrl+C).\n\n"
        "With --from-slot, the audio files of DIR (WAV, AIFF, FLAC, Ogg Vorbis, MP3; not its\n"
        "subfolders), sorted by name with numbers by their value (take 2 before take 10), go\n"
        "into slots N, N+1, ... the same way, each slot's outcome on a line of its own.\n"
        "Nothing is written when they do not fit or run past the pedal's last slot.\n\n"
        "  --memory M       internal (default) or external (the memory card)\n"
        "  --verify V       full (default: read every file back) or size-only\n"
        "  --from-slot N    write the files of the folder DIR from slot N on\n"
        "  --port PATH      use this serial device instead of discovering the pedal\n\n"
        "Examples:\n"
        "  loopdesk-cli push 'Take Five.wav' 12\n"
        "  loopdesk-cli push ~/gig-loops --from-slot 1 --memory external")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
