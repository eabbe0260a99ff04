/*
 * Lists the filled slots of a pedal's internal memory or of its card. run opens a session and
 * loads the chosen memory's loops into the session data. A progress bar, reached through a
 * file-level pointer, follows the scan. The result is printed as JSON or as a table. printTable
 * gathers each column's cells and natural width; under a width limit it drops columns in a fixed
 * order and then sizes the name column to the room left. fitted pads or cuts each cell to its
 * column's width.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/commands/device_session.h"
#include "cli/jsonout.h"
#include "cli/progressbar.h"
#include "device/jdeviceinterface.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// scanProgress receives no context argument, so it reaches the bar through this pointer. run sets
// it only while the bar exists and clears it before the bar's scope ends.
CliProgressBar* g_pBar = nullptr;

void scanProgress(int iPercent, const char* /*szText*/)
{
    // A callback that arrives while no bar is set is ignored.
    if (g_pBar != nullptr)
        g_pBar->update(iPercent / 100.0);
}

QJsonObject toJson(const stLoop& loop)
{
    // Every field is emitted, even empty ones. The float length is cast to double to be stored as
    // a JSON number.
    return QJsonObject {
        {QStringLiteral("slot"), loop.iLoopNumber},
        {QStringLiteral("name"), loop.strName},
        {QStringLiteral("seconds"), static_cast<double>(loop.fLength)},
        {QStringLiteral("tempo"), loop.sBeatsPerMinute},
        {QStringLiteral("beatsPerMeasure"), loop.sBeatsPerMeasure},
        {QStringLiteral("loop"), loop.bIsLoop},
        {QStringLiteral("reverse"), loop.bIsReversed},
        {QStringLiteral("rhythm"), loop.strRhythmType},
        {QStringLiteral("stopMode"), loop.strStopMode},
        {QStringLiteral("rating"), loop.iRating},
        {QStringLiteral("patchId"), loop.strPatchGuid},
        {QStringLiteral("originId"), loop.strOriginalGuid},
        {QStringLiteral("unreadable"), loop.strUnreadable},
    };
}

// The width the table must fit: the terminal's when standard output is one, else COLUMNS, else
// none (0), so that a file or a pipe gets every name whole.
int terminalWidth()
{
    // Zero-initialised, so a failed ioctl leaves no stray width behind.
    winsize size {};
    // Asks the terminal only when standard output is one. A reported width of 0 means unknown and
    // falls through to COLUMNS.
    if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    bool ok = false;
    // ok stays false when COLUMNS is unset or not an integer. Such a value, or one of 0 or less,
    // means no limit.
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 0;
}

// One table column. It holds a heading, an alignment, one cell per loop, and a width: at first the
// widest of the heading and the cells, later possibly narrowed for the name.
struct stColumn {
    QString strHeading;
    bool bRight = false; // numbers
    QStringList lstCells;
    int iWidth = 0;
};

// `strText` in `iWidth` characters: a text that is longer loses its end to "…", so that nobody
// takes a shortened name for the whole one.
QString fitted(const QString& strText, int iWidth, bool bRight)
{
    // A longer text keeps width - 1 characters plus the ellipsis: "Morning take" in 8 becomes
    // "Morning…". A width of 1 gives just "…", and a width of 0 gives an empty string.
    if (strText.size() > iWidth)
        return iWidth <= 1 ? QStringLiteral("…").left(iWidth)
                           : strText.left(iWidth - 1) + QStringLiteral("…");
    // A text that fits is padded: numbers on the left so their digits line up, text on the right.
    return bRight ? strText.rightJustified(iWidth) : strText.leftJustified(iWidth);
}

// One column a field; a width limit is met by leaving out the columns of least use first (from
// the identifiers leftwards) and then by shortening the names, never below a readable few
// characters.
void printTable(const QList<stLoop>& lstLoops, int iMaxWidth)
{
    // The order must match the enum below, whose values index this list.
    QList<stColumn> columns {
        {QStringLiteral("Slot"), true, {}, 0},
        {QStringLiteral("Name"), false, {}, 0},
        {QStringLiteral("Seconds"), true, {}, 0},
        {QStringLiteral("Tempo"), true, {}, 0},
        {QStringLiteral("Beats"), true, {}, 0},
        {QStringLiteral("Play"), false, {}, 0},
        {QStringLiteral("Rev"), false, {}, 0},
        {QStringLiteral("Rhythm"), false, {}, 0},
        {QStringLiteral("Stop"), false, {}, 0},
        {QStringLiteral("Rating"), true, {}, 0},
        {QStringLiteral("Patch id"), false, {}, 0},
        {QStringLiteral("Origin id"), false, {}, 0},
        {QStringLiteral("Unreadable"), false, {}, 0},
    };
    enum {
        E_SLOT,
        E_NAME,
        E_SECONDS,
        E_TEMPO,
        E_BEATS,
        E_PLAY,
        E_REV,
        E_RHYTHM,
        E_STOP,
        E_RATING,
        E_PATCH,
        E_ORIGIN,
        E_UNREADABLE
    };
    // Each column gains exactly one cell per loop, so every list has one entry per loop, as the
    // row loop at the end relies on.
    for (const stLoop& loop : lstLoops) {
        columns[E_SLOT].lstCells << QString::number(loop.iLoopNumber);
        columns[E_NAME].lstCells << cli::printable(loop.strName);
        // Two decimals, so 3.5 seconds prints as "3.50".
        columns[E_SECONDS].lstCells << QString::number(static_cast<double>(loop.fLength), 'f', 2);
        columns[E_TEMPO].lstCells << QString::number(loop.sBeatsPerMinute);
        columns[E_BEATS].lstCells << QString::number(loop.sBeatsPerMeasure);
        columns[E_PLAY].lstCells << (loop.bIsLoop ? QStringLiteral("loop") : QStringLiteral("once"));
        columns[E_REV].lstCells << (loop.bIsReversed ? QStringLiteral("yes") : QStringLiteral("no"));
        columns[E_RHYTHM].lstCells << cli::printable(loop.strRhythmType);
        columns[E_STOP].lstCells << cli::printable(loop.strStopMode);
        columns[E_RATING].lstCells << QString::number(loop.iRating);
        columns[E_PATCH].lstCells << cli::printable(loop.strPatchGuid);
        columns[E_ORIGIN].lstCells << cli::printable(loop.strOriginalGuid);
        columns[E_UNREADABLE].lstCells << cli::printable(loop.strUnreadable);
    }
    // "Unreadable" says a slot's files could not all be read: in a narrow table it is left out
    // only when nothing is.
    bool anyUnreadable = false;
    for (const QString& cell : std::as_const(columns[E_UNREADABLE].lstCells))
        anyUnreadable = anyUnreadable || !cell.isEmpty();
    QList<int> shown;
    // shown starts with every column in index order. removeOne keeps the remaining ones in that
    // order.
    for (int i = 0; i < columns.size(); ++i) {
        stColumn& column = columns[i];
        column.iWidth = static_cast<int>(column.strHeading.size());
        for (const QString& cell : std::as_const(column.lstCells))
            column.iWidth = std::max(column.iWidth, static_cast<int>(cell.size()));
        shown << i;
    }
    const QString sep = QStringLiteral("  ");
    // Widths plus two spaces per gap: columns of 4, 10 and 7 need 21 + 2 × 2 = 25.
    const auto width = [&] {
        int total = 0;
        for (const int i : std::as_const(shown))
            total += columns.at(i).iWidth;
        return total + static_cast<int>(sep.size()) * (static_cast<int>(shown.size()) - 1);
    };
    // A limit of 0, as for a pipe or a file, keeps every column at its natural width.
    if (iMaxWidth > 0) {
        // Columns go before a name is shortened below this; the name then takes the room left,
        // down to a few characters.
        constexpr int kNameWidth = 24;
        constexpr int kShortestName = 6;
        const int natural = columns.at(E_NAME).iWidth;
        // The cap of 24 applies only while columns are being dropped, so a long name does not push
        // every other column out. Example: a name of 40 counts as 24 here.
        columns[E_NAME].iWidth = std::min(natural, kNameWidth);
        // Unreadable is not in the drop order below: it is removed here only when all its cells
        // are empty, and otherwise stays. Slot and Name are never removed.
        if (!anyUnreadable)
            shown.removeOne(E_UNREADABLE);
        // Drops stop as soon as the table fits. If all ten are gone and it is still too wide, only
        // the name is narrowed further.
        for (const int drop :
            {E_ORIGIN, E_PATCH, E_RATING, E_STOP, E_BEATS, E_RHYTHM, E_REV, E_PLAY, E_TEMPO, E_SECONDS}) {
            if (width() <= iMaxWidth)
                break;
            shown.removeOne(drop);
        }
        // others is everything except the name, separators included.
        const int others = width() - columns.at(E_NAME).iWidth;
        // The name takes the room left, up to its natural width, so it may grow back past 24.
        // Width 100 with others 66 gives a natural 40 name min(40, 34) = 34. Room below 6 still
        // gives 6 (or less for shorter names), and then the line overruns the limit.
        columns[E_NAME].iWidth
            = std::max(std::min(natural, iMaxWidth - others), std::min(natural, kShortestName));
    }
    // Columns are joined, never substituted: a name may itself contain "%1".
    const auto line = [&](const std::function<QString(int)>& cellOf) {
        QStringList cells;
        for (const int i : std::as_const(shown))
            cells << fitted(cellOf(i), columns.at(i).iWidth, columns.at(i).bRight);
        // The last column is not padded: no line ends in blanks.
        QString text = cells.join(sep);
        // Also removes trailing spaces that belong to the last cell's own text.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    // The heading row goes through the same fitting as the cells, then one line per loop follows,
    // with row captured by reference.
    cli::out(line([&](int i) { return columns.at(i).strHeading; }));
    for (qsizetype row = 0; row < lstLoops.size(); ++row)
        cli::out(line([&](int i) { return columns.at(i).lstCells.at(row); }));
}

int run(const QStringList& args)
{
    CliParser parser(QStringLiteral("ls"));
    stDeviceArgs parsed;
    // Allows the memory choice and --json, with no positional arguments.
    if (!devicecli::parseArgs(parser, args, devicecli::E_OPT_MEMORY | devicecli::E_OPT_JSON, 0, parsed))
        return parser.status();
    QString error;
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error, cli::E_EXIT_NO_PEDAL);
    stDeviceData& data = session.data();
    // Card memory was chosen but there is no card, so the command fails before any scan.
    if (!parsed.bInternal && !data.bHasExternalStorage)
        return cli::fail(QStringLiteral("the pedal has no memory card"));
    bool ok = false;
    QString why;
    {
        // The bar lives only for the load and is gone before any output. g_pBar is reset before
        // the bar is destroyed.
        CliProgressBar bar(QStringLiteral("Reading slots"));
        g_pBar = &bar;
        // why is filled when the load fails and is passed into the failure message.
        ok = parsed.bInternal ? session.facade().loadInternalLoops(&data, scanProgress, &why)
                              : session.facade().loadExternalLoops(&data, scanProgress, &why);
        g_pBar = nullptr;
    }
    // A scan that lost an answer may have missed filled slots: no partial list passes for a whole one.
    if (!ok)
        return session.fail(QStringLiteral("reading the slots failed: %1").arg(why));

    // The loops come from the session data that the load just filled.
    if (parsed.bJson) {
        QJsonArray slots;
        for (const stLoop& loop : std::as_const(data.listLoops))
            slots.append(toJson(loop));
        jsonout::print(QJsonObject {
            {QStringLiteral("device"), data.strDeviceName},
            {QStringLiteral("path"), data.strDeviceId},
            {QStringLiteral("memory"),
                parsed.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
            {QStringLiteral("slots"), slots},
        });
        return 0;
    }
    // Passes 0 (no limit) unless standard output is a terminal or COLUMNS is set.
    printTable(data.listLoops, terminalWidth());
    return 0;
}

// The help notes include the COLUMNS variable, which terminalWidth reads.
const CliCommandRegistrar registrar({
    QStringLiteral("ls"),
    QStringLiteral("list the filled slots of a pedal memory"),
    QStringLiteral("Usage: loopdesk-cli ls [--memory internal|external] [--json] [--port PATH]\n\n"
                   "Lists every filled slot: number, name, length in seconds, tempo, beats per measure,\n"
                   "loop or once, reverse, rhythm, stop mode, rating, patch and origin identifiers.\n"
                   "A slot whose files cannot all be read is listed with what could be read and marked\n"
                   "\"description unreadable\" and/or \"audio unreadable\". A pedal that stops answering\n"
                   "fails the command. On a terminal (or with COLUMNS set) the table fits its width: the\n"
                   "identifiers and then the other columns of least use are left out, and a name that\n"
                   "is shortened ends in \"…\"; into a file or a pipe every name goes whole.\n\n"
                   "  --memory M    internal (default) or external (the memory card)\n"
                   "  --json        print one JSON document instead of a table\n"
                   "  --port PATH   use this serial device instead of discovering the pedal\n\n"
                   "Examples:\n"
                   "  loopdesk-cli ls --memory external\n"
                   "  loopdesk-cli -q ls --json --port=/dev/ttyACM0")
        + cli::helpEnd(cli::E_ENV_PEDAL | cli::E_ENV_COLUMNS),
    run,
});
} // namespace
