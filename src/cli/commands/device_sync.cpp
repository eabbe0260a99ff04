/*
 * Reads every loop slot of the pedal's internal memory and, when the pedal has one, its card,
 * matches them against the library with syncplan::plan, and either prints the planned rows or
 * applies them under one rule. run checks the options, opens the library and then the device
 * session, and scans each memory with a progress bar reached through g_pBar. In a dry run it
 * prints a table or JSON. Otherwise applyRows turns the rows into choices, hands them to
 * syncapply::apply, enters the copied loops into the library and maps the outcome to an exit
 * status. The command registers itself through the static registrar object.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "cli/progressbar.h"
#include "cli/stopsignals.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "sync/syncapply.h"
#include "sync/syncplan.h"
#include "update/csettings.h"

#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace {
// Bar that scanProgress forwards to. scanProgress carries no context of its own, so the current
// bar is reached through this pointer, which run sets only around each load call and which is null
// otherwise.
CliProgressBar* g_pBar = nullptr;

// Turns the loader's 0..100 percentage into the 0..1 fraction the bar takes, so 40 becomes 0.4. It
// does nothing when no bar is set, and the text is ignored.
void scanProgress(int iPercent, const char* /*szText*/)
{
    if (g_pBar != nullptr)
        g_pBar->update(iPercent / 100.0);
}

// One dry-run plan row as JSON. The two change flags are separate bit tests on iChanges, so a row
// whose audio and options both changed reports true for both.
QJsonObject toJson(const syncplan::stRow& row)
{
    return QJsonObject {
        {QStringLiteral("memory"), row.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
        {QStringLiteral("slot"), row.loop.iLoopNumber},
        {QStringLiteral("name"), row.loop.strName},
        {QStringLiteral("reason"), row.reasonText()},
        {QStringLiteral("proposal"), row.proposalText()},
        {QStringLiteral("libraryId"), row.iLibraryId},
        {QStringLiteral("libraryName"), row.strLibraryName},
        {QStringLiteral("audioChanged"), (row.iChanges & syncplan::E_CHANGE_AUDIO) != 0},
        {QStringLiteral("optionsChanged"), (row.iChanges & syncplan::E_CHANGE_OPTIONS) != 0},
    };
}

// The rule given to --apply. AddNew is also the value run starts from, and a dry run never
// replaces it.
enum class E_RULES { AddNew, PedalWins, LibraryWins };

// Matches the exact, case-sensitive --apply text. Any other text leaves eRules untouched and puts
// one sentence in strError.
bool parseRules(const QString& strText, E_RULES& eRules, QString& strError)
{
    if (strText == QLatin1StringView("add-new"))
        eRules = E_RULES::AddNew;
    else if (strText == QLatin1StringView("pedal-wins"))
        eRules = E_RULES::PedalWins;
    else if (strText == QLatin1StringView("library-wins"))
        eRules = E_RULES::LibraryWins;
    else {
        strError = QStringLiteral("--apply takes add-new, pedal-wins or library-wins, not '%1'").arg(strText);
        return false;
    }
    return true;
}

// What the rules choose for one planned row; false when the row is left alone.
bool choose(const syncplan::stRow& row, E_RULES eRules, syncapply::stChoice& choice)
{
    // Starts from a default choice, so every flag not set below keeps its default. The loop, its
    // memory and whether it needs a new identifier are copied whatever the reason.
    choice = syncapply::stChoice();
    choice.loop = row.loop;
    choice.bInternal = row.bInternal;
    choice.bNewGuid = row.bNeedsGuid;
    switch (row.eReason) {
    // A loop new on the pedal is added to the library under every rule, add-new included.
    case syncplan::E_REASON::NewOnPedal:
        choice.bAddToLibrary = true;
        return true;
    case syncplan::E_REASON::ChangedOnPedal:
    case syncplan::E_REASON::ChangedInLibrary:
        // Both kinds of change are settled by the rule alone, whichever side changed. Pedal-wins
        // replaces the library copy, library-wins replaces the pedal slot, and add-new leaves the
        // row out by returning false.
        if (eRules == E_RULES::PedalWins)
            choice.bReplaceInLibrary = true;
        else if (eRules == E_RULES::LibraryWins)
            choice.bReplaceOnTarvo = true;
        return eRules != E_RULES::AddNew;
    // Identical rows need nothing and stay out of the request.
    case syncplan::E_REASON::Same:
        break;
    }
    return false;
}

// One loop that was added to the library, for the JSON "added" list. Unlike a plan row, it carries
// the file path.
QJsonObject toJson(const stLoop& loop, bool bInternal)
{
    return QJsonObject {
        {QStringLiteral("memory"), bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
        {QStringLiteral("slot"), loop.iLoopNumber},
        {QStringLiteral("name"), loop.strName},
        {QStringLiteral("file"), loop.strFilePath},
    };
}

// Applies the chosen rows as the dialog does (the same engine, then the library rows of the added
// loops) and reports every row; the exit status says whether anything was not done, and why.
int applyRows(DeviceSession& session, JDatabaseManager& library, const QList<syncplan::stRow>& rows,
    E_RULES eRules, E_VERIFY_WRITES eVerify, bool bJson)
{
    // A signal from here on ends the run after the row in hand, never inside a slot's write.
    const stopsignals::Guard stop(stopsignals::E_AFTER::ExitStatus);
    // Only rows that choose accepts become choices. With add-new, a plan of 3 new and 2 changed
    // rows gives 3 choices.
    syncapply::stRequest request;
    for (const syncplan::stRow& row : rows) {
        syncapply::stChoice choice;
        if (choose(row, eRules, choice))
            request.choices << choice;
    }
    // Internal memory's rows first, as the dialog orders them.
    std::stable_sort(request.choices.begin(), request.choices.end(),
        [](const syncapply::stChoice& a, const syncapply::stChoice& b) {
            // An internal choice sorts before an external one, and any other pair compares equal.
            // stable_sort therefore keeps the plan's order within each memory.
            return a.bInternal && !b.bInternal;
        });
    // The request gets the library audio folder, the verify mode and the snapshot limits from the
    // stored settings. pLibrary points at run's open database, which outlives the apply call.
    request.strLibraryFolder = paths::libraryAudioFolder();
    request.eVerify = eVerify;
    request.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    request.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    request.pLibrary = &library;

    syncapply::stResult result;
    {
        // The bar lives in this block, so it is finished and gone before the result lines below
        // are printed.
        CliProgressBar bar(QStringLiteral("Synchronizing"));
        // apply gets the stop guard's cancel token, and its percentage is scaled to the bar's 0..1
        // range.
        result = syncapply::apply(
            session.facade(), request,
            [&bar](int iPercent, const QString& /*strStep*/) { bar.update(iPercent / 100.0); },
            &stopsignals::cancelToken());
        bar.finish();
    }
    // Files already copied get their rows whatever stopped the run: no file without its row.
    QString error;
    // Internal and external additions are entered in one call. An error here joins the failure
    // list, so it affects the exit status like any other failure.
    const QList<stLoop> added = result.addedInternal + result.addedExternal;
    if (!syncapply::addLoopsToLibrary(library, added, &error))
        result.failures
            << QStringLiteral("the added loops could not be entered in the library: %1").arg(error);

    // The pedal-silent status applies when the pedal went away, or when something failed and the
    // session says the pedal stopped answering. Any other failure gives partial, and no failures
    // gives done.
    int status = cli::E_EXIT_DONE;
    if (result.bPedalGone)
        status = cli::E_EXIT_PEDAL_SILENT;
    else if (!result.failures.isEmpty())
        status = session.stoppedAnswering() ? cli::E_EXIT_PEDAL_SILENT : cli::E_EXIT_PARTIAL;
    // JSON mode prints one document and skips the text lines. "chosen" counts the request's
    // choices, not the plan's rows.
    if (bJson) {
        QJsonArray addedJson;
        for (const stLoop& loop : std::as_const(result.addedInternal))
            addedJson.append(toJson(loop, true));
        for (const stLoop& loop : std::as_const(result.addedExternal))
            addedJson.append(toJson(loop, false));
        jsonout::print(QJsonObject {{QStringLiteral("device"), session.data().strDeviceName},
            {QStringLiteral("chosen"), static_cast<int>(request.choices.size())},
            {QStringLiteral("done"), QJsonArray::fromStringList(result.done)},
            {QStringLiteral("failures"), QJsonArray::fromStringList(result.failures)},
            {QStringLiteral("added"), addedJson}, {QStringLiteral("pedalGone"), result.bPedalGone},
            {QStringLiteral("snapshot"), result.strSnapshotId}});
        return status;
    }
    // In text mode, completed steps go to info and failures go to err with the program prefix,
    // each made printable first.
    for (const QString& line : std::as_const(result.done))
        cli::info(cli::printable(line));
    for (const QString& line : std::as_const(result.failures))
        cli::err(QStringLiteral("loopdesk-cli: ") + cli::printable(line));
    // A snapshot id is reported only when apply returned one.
    if (!result.strSnapshotId.isEmpty())
        cli::info(QStringLiteral("The replaced loops are kept in snapshot %1").arg(result.strSnapshotId));
    // Gives a line such as "3 of 4 chosen loops synchronized, 1 failed". Done and failures are
    // counted as lines, and a library-entry error adds a failure of its own, so the numbers need
    // not add up to the chosen count.
    cli::info(QStringLiteral("%1 of %2 chosen loops synchronized, %3 failed")
                  .arg(result.done.size())
                  .arg(request.choices.size())
                  .arg(result.failures.size()));
    return status;
}

// Needs exactly one of --dry-run and --apply RULES, plus the JSON and verify options that
// devicecli::parseArgs is asked to accept.
int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("sync"));
    parser.flag(QStringLiteral("dry-run"))
        .option(QStringLiteral("apply"), QStringLiteral("RULES"),
            QStringLiteral("a rule: add-new, pedal-wins or library-wins"));
    stDeviceArgs parsed;
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_JSON | devicecli::E_OPT_VERIFY, 0, parsed))
        return parser.status();
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    QString error;
    E_RULES rules = E_RULES::AddNew;
    // The two flags are compared for equality, so setting both or neither is a usage error.
    if (dryRun == parser.isSet(QStringLiteral("apply")))
        return parser.fail(QStringLiteral("needs either --dry-run (show what a synchronization would do) or "
                                          "--apply RULES (do it)"));
    // The rule text is parsed only when applying.
    if (!dryRun && !parseRules(parser.value(QStringLiteral("apply")), rules, error))
        return parser.fail(error);
    // Full is the starting value, and parseVerify decides from the --verify text.
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if (!devicecli::parseVerify(parsed.strVerify, verify, error))
        return parser.fail(error);

    // A dry run reads the library as it is and never creates one; applying makes it if needed.
    JDatabaseManager database;
    // haveLibrary is false only in a dry run with no database file. The database then stays
    // unopened, and the index reads below are skipped.
    const bool haveLibrary = !dryRun || QFileInfo::exists(paths::databaseFile());
    if (haveLibrary && !database.openDatabase(paths::databaseFile()))
        return cli::fail(QStringLiteral("the library cannot be read: %1").arg(database.openErrorText()));
    int libraryLoops = 0;

    // The session opens after the library, so a library error exits before the pedal is contacted.
    // A failed open exits with the no-pedal status.
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    QList<syncplan::stRow> rows;
    // Internal memory is scanned first, then the card only when the pedal reports external
    // storage, so rows come in that order.
    for (const bool internal : {true, false}) {
        if (!internal && !session.data().bHasExternalStorage)
            continue;
        // A copy of the session data, with bInternal set, tells the load which memory to list and
        // receives its loops.
        stDeviceData listing = session.data();
        listing.bInternal = internal;
        bool ok = false;
        {
            CliProgressBar bar(
                internal ? QStringLiteral("Reading the memory") : QStringLiteral("Reading the card"));
            // g_pBar points at this bar only while the load runs. It is cleared before the bar is
            // destroyed at the end of the block, so scanProgress never reaches a destroyed bar.
            g_pBar = &bar;
            ok = internal ? session.facade().loadInternalLoops(&listing, scanProgress, &error)
                          : session.facade().loadExternalLoops(&listing, scanProgress, &error);
            g_pBar = nullptr;
        }
        // A plan made from a partial scan would offer to replace loops it never saw.
        if (!ok)
            return session.fail(QStringLiteral("reading the slots failed: %1").arg(error));
        // The index is read for each memory from the loops just listed. Without a library it stays
        // unread before planning.
        syncplan::LibraryIndex library;
        if (haveLibrary && !library.read(database.database(), listing.listLoops, &error))
            return cli::fail(QStringLiteral("the library cannot be read: %1").arg(error));
        // The index sizes are summed over both memories and reported as matchedLibraryLoops in
        // dry-run JSON.
        libraryLoops += library.size();
        rows += syncplan::plan(listing, library);
    }

    // Applying takes the rows of both memories together, and the dry-run output below is skipped.
    if (!dryRun)
        return applyRows(session, database, rows, rules, verify, parsed.bJson);

    if (parsed.bJson) {
        QJsonArray array;
        for (const syncplan::stRow& row : std::as_const(rows))
            array.append(toJson(row));
        jsonout::print(QJsonObject {{QStringLiteral("device"), session.data().strDeviceName},
            {QStringLiteral("matchedLibraryLoops"), libraryLoops}, {QStringLiteral("loops"), array}});
        // A dry run exits with 0 whatever the plan holds.
        return 0;
    }
    // A negative width left-justifies and truncates to that width, and a positive width
    // right-justifies without truncating. Width -8 gives "internal" exactly, and width 4 turns "7"
    // into "   7".
    const auto cell = [](const QString& text, int width) {
        return width < 0 ? text.leftJustified(-width, QLatin1Char(' '), true)
                         : text.rightJustified(width, QLatin1Char(' '));
    };
    const QString sep = QStringLiteral("  ");
    cli::out(cell(QStringLiteral("Memory"), -8) + sep + cell(QStringLiteral("Slot"), 4) + sep
        + cell(QStringLiteral("Name"), -24) + sep + cell(QStringLiteral("Why"), -44) + sep
        + QStringLiteral("Proposed"));
    // One line per row, with the proposal column unpadded. "card" stands for the external memory.
    for (const syncplan::stRow& row : std::as_const(rows)) {
        cli::out(cell(row.bInternal ? QStringLiteral("internal") : QStringLiteral("card"), -8) + sep
            + cell(QString::number(row.loop.iLoopNumber), 4) + sep
            + cell(cli::printable(row.loop.strName), -24) + sep + cell(row.reasonText(), -44) + sep
            + row.proposalText());
    }
    return 0;
}

// Registers the command at static initialization with its name, one-line summary, help text and
// entry point.
const CliCommandRegistrar registrar({
    QStringLiteral("sync"),
    QStringLiteral("synchronize the pedal with the library, or show what that would do"),
    QStringLiteral(
        "Usage: loopdesk-cli sync --dry-run [--json] [--port PATH]\n"
        "       loopdesk-cli sync --apply RULES [--json] [--verify full|size-only] [--port PATH]\n\n"
        "Reads every loop of the pedal (and of its card) and matches it with the library by\n"
        "its identifiers: each loop is \"new on the pedal\", \"changed on the pedal\",\n"
        "\"changed in the library\" (with what changed: audio, options, name or description)\n"
        "or \"same\", with what a synchronization would first propose. --dry-run changes\n"
        "nothing. --apply does it by one of these rules:\n"
        "  add-new       copy every loop new on the pedal into the library, nothing else\n"
        "  pedal-wins    add the new ones; changed loops replace the library's\n"
        "  library-wins  add the new ones; the library's loops replace changed ones on the pedal\n"
        "A replaced pedal slot is kept in a snapshot first. The exit status is 5 when any\n"
        "loop could not be synchronized, 4 when the pedal stopped answering. Ctrl+C (or a\n"
        "closed terminal, or kill) finishes the slot in hand, then exits with 128 + the\n"
        "signal. A library on a disk that fills up is named as the cause.\n\n"
        "  --json        print one JSON document instead of a table\n"
        "  --verify      how a replaced slot is checked (default full)\n"
        "  --port PATH   use this serial device instead of discovering the pedal\n\n"
        "Examples:\n"
        "  loopdesk-cli sync --dry-run\n"
        "  loopdesk-cli sync --apply pedal-wins")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_FILES),
    run,
});
} // namespace
