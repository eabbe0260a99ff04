// loopdesk-cli: the headless companion for pedal owners. Commands live in commands/.
#include "audio/normlib.h"
#include "cli/clicommand.h"
#include "cli/cliparser.h"
#include "cli/stopsignals.h"
#include "core/logging.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace cli {
// Built on first call rather than held as a global, so registrars in other files can append to it
// during static initialization whatever order those files are initialized in.
QList<CliCommand>& registry()
{
    static QList<CliCommand> commands;
    return commands;
}

// Writes the message to standard error under the program's prefix and hands back `status`, so a
// command can end with return cli::fail(...).
int fail(const QString& strMessage, int status)
{
    err(QStringLiteral("loopdesk-cli: ") + strMessage);
    return status;
}

void out(const QString& strText)
{
    // Flushed at once, so lines on standard output and standard error keep their order when both
    // go to one terminal or file.
    std::fprintf(stdout, "%s\n", strText.toUtf8().constData());
    std::fflush(stdout);
}

void err(const QString& strText)
{
    std::fprintf(stderr, "%s\n", strText.toUtf8().constData());
    std::fflush(stderr);
}

namespace {
// Read by info() and by the progress bar; both stay silent while it is true.
bool g_bQuiet = false;
} // namespace

void setQuiet(bool bQuiet)
{
    g_bQuiet = bQuiet;
}

bool quiet()
{
    return g_bQuiet;
}

// Progress lines and lines that only tell what was done go through here. The data asked for goes
// through out(), which --quiet never hides.
void info(const QString& strText)
{
    if (!g_bQuiet)
        out(strText);
}

// Makes control characters visible so a message stays on one line. A tab becomes the two
// characters \t, U+0001 becomes \x01, and the C1 range 0x7f to 0x9f is escaped the same way. Every
// other character, non-ASCII included, is kept.
QString printable(const QString& strText)
{
    QString out;
    out.reserve(strText.size());
    for (const QChar c : strText) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
} // namespace cli

namespace {
// Exact, case-sensitive match, and null when no command has the name. With two entries of one
// name, the one registered first wins.
const CliCommand* findCommand(const QString& strName)
{
    for (const CliCommand& command : cli::registry())
        if (command.strName == strName)
            return &command;
    return nullptr;
}

// The one table of exit statuses for every command; the manual page takes it from here.
QString exitStatuses()
{
    // A meaning that runs on continues on lines indented past the codes.
    const auto row = [](const QString& strCode, const char* szMeaning) {
        // A negative field width pads on the right, so each code fills six columns: "128+N" gets
        // one space and "0" gets five. With the two leading spaces and the separating one, a
        // meaning starts in column nine, which is why continuation lines begin with nine spaces.
        return QStringLiteral("  %1 %2\n").arg(strCode, -6).arg(QLatin1StringView(szMeaning));
    };
    const auto code = [](cli::E_EXIT eStatus) { return QString::number(eStatus); };
    // Codes taken from the E_EXIT enumeration follow its values; the audio codes 11 to 15 and
    // 128+N are written out here as text.
    return QStringLiteral("Exit status:\n") + row(code(cli::E_EXIT_DONE), "done")
        + row(code(cli::E_EXIT_FAILED), "failed") + row(code(cli::E_EXIT_USAGE), "usage error")
        + row(code(cli::E_EXIT_NO_PEDAL),
            "no pedal: none found, its port cannot be opened, or nothing answers on it")
        + row(code(cli::E_EXIT_PEDAL_SILENT),
            "the pedal stopped answering, or went away, during the command (what was\n"
            "         done before is said)")
        + row(code(cli::E_EXIT_PARTIAL),
            "not every slot was written (push, copy-list, sync --apply) while the pedal\n"
            "         answered, or not every file was converted (convert --out-dir); the\n"
            "         others were, and each one not done is named")
        + row(QStringLiteral("11"), "input missing (the audio commands)")
        + row(QStringLiteral("12"), "input unreadable (the audio commands)")
        + row(QStringLiteral("13"), "output not writable (the audio commands)")
        + row(QStringLiteral("14"), "unsupported format (the audio commands)")
        + row(QStringLiteral("15"), "stopped (the audio commands)")
        + row(QStringLiteral("128+N"),
            "stopped by signal N once the slot in hand was whole (130 Ctrl+C,\n"
            "         129 hangup, 143 terminate): the commands that write to the pedal");
}

QString usageText()
{
    QString text = QStringLiteral("Usage: loopdesk-cli COMMAND [OPTIONS]\n"
                                  "  or:  loopdesk-cli help COMMAND\n"
                                  "  or:  loopdesk-cli --help | --version\n\n"
                                  "Works with Tarvo looper pedals, the Loopdesk library and audio files.\n\n"
                                  "Commands:\n");
    // Sorted on a copy, so the registry itself keeps its registration order.
    QList<CliCommand> commands = cli::registry();
    std::sort(commands.begin(), commands.end(),
        [](const CliCommand& a, const CliCommand& b) { return a.strName < b.strName; });
    // Two spaces at least between a name and its summary, so that the manual page's generator
    // still sees a table.
    qsizetype width = 0;
    // The widest name sets the column. With only "help" and "version", width is 7, so "help" gets
    // three spaces of padding before the two that separate it from its summary.
    for (const CliCommand& command : commands)
        width = std::max(width, command.strName.size());
    for (const CliCommand& command : commands)
        text += QStringLiteral("  %1  %2\n").arg(command.strName, -int(width)).arg(command.strSummary);
    text += QStringLiteral(
                "\nOptions:\n"
                "  -h, --help     show this help and exit\n"
                "  -V, --version  show the version and exit\n"
                "  -q, --quiet    with any command: no progress bars and no lines that only tell\n"
                "                 what was done; errors, the data asked for and JSON still come\n\n"
                "Run 'loopdesk-cli help COMMAND' or 'loopdesk-cli COMMAND --help' for a command's "
                "options.\n"
                "Every command takes these three options too. A value follows its option or an '='\n"
                "(--port /dev/ttyACM0, --port=/dev/ttyACM0); '--' ends the options, so that a file\n"
                "named '-x' can follow it.\n\n")
        + exitStatuses()
        + QStringLiteral("\nSee README.md; environment: LOOPDESK_PORT (the pedal's serial device when no "
                         "--port is given), LOOPDESK_SYSFS_ROOT (device tree to search), "
                         "LOOPDESK_UPDATE_URL (firmware catalogue), XDG_DATA_HOME, XDG_STATE_HOME, "
                         "XDG_CACHE_HOME and XDG_RUNTIME_DIR (where files are kept: see info --paths), "
                         "COLUMNS (the width of ls's table), TMPDIR (working files).");
    return text;
}

int help(const QStringList& args)
{
    CliParser parser(QStringLiteral("help"));
    if (!parser.parse(args))
        return parser.status();
    const QStringList names = parser.positional();
    if (names.isEmpty()) {
        // The usage was asked for here, so it goes to standard output with status 0, unlike the
        // bare invocation handled in main.
        cli::out(usageText());
        return 0;
    }
    // More than one name, or an unknown name, is a usage error: a message on standard error and
    // status 2.
    if (names.size() > 1)
        return cli::fail(QStringLiteral("help takes one command name (see loopdesk-cli --help)"), 2);
    const CliCommand* command = findCommand(names.first());
    if (command == nullptr)
        return cli::fail(
            QStringLiteral("unknown command '%1' (see loopdesk-cli --help)").arg(names.first()), 2);
    // The same text the command's own --help prints, as the help command's usage says.
    cli::out(command->strUsage);
    return 0;
}

const CliCommandRegistrar helpCommand({
    QStringLiteral("help"),
    QStringLiteral("show a command's usage and options"),
    QStringLiteral("Usage: loopdesk-cli help [COMMAND]\n\n"
                   "Prints COMMAND's usage and options, as 'loopdesk-cli COMMAND --help' does; without\n"
                   "COMMAND, the list of commands.\n\n"
                   "Example:\n"
                   "  loopdesk-cli help push")
        + cli::helpEnd(cli::E_ENV_NONE),
    help,
});
} // namespace

int main(int argc, char** argv)
{
    // Runs before QCoreApplication, so the signal mask it sets is inherited by every thread
    // started afterwards.
    stopsignals::start();
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Velmora"));
    app.setApplicationName(QStringLiteral("Loopdesk ZR"));
    // Trace and debug lines are for developers (QT_LOGGING_RULES brings them back); a user sees
    // the command's output and its one-line errors.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    // When QT_LOGGING_RULES is set, the program's own debug output is left on as well, so a
    // developer sees both.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        jlog::silenceDebugOutput();
    // Every command that converts audio (push, copy-list, sync) keeps the converter's developer
    // lines off the terminal, not only the audio commands.
    NormLibSetDiagnostics(false);
    // The program's own options come before the command; the command reads the rest.
    CliParser top(QString(), usageText());
    // Parsing stops at the first non-option word, so everything after the command name, options
    // included, is left for the command.
    top.stopAtFirstArgument();
    // mid(1) drops the program's own name. When parsing does not go on, the parser's status
    // becomes the exit status.
    if (!top.parse(app.arguments().mid(1)))
        return top.status();
    QStringList args = top.positional();
    if (args.isEmpty()) {
        // Not what was asked for: the usage is an error message here.
        cli::err(usageText());
        // Reached by running loopdesk-cli with no command at all.
        return cli::E_EXIT_USAGE;
    }
    // The name is taken off the list, so the command sees only its own arguments.
    const QString name = args.takeFirst();
    if (const CliCommand* found = findCommand(name)) {
        const CliCommand& command = *found;
        int status = 0;
        {
            // Working files (descriptions fetched during a scan, converted audio) live in a
            // private folder of this run and go when the command ends, also when a signal
            // stopped it.
            const QTemporaryDir work(QDir::tempPath() + QStringLiteral("/loopdesk-cli-XXXXXX"));
            // When the folder cannot be made, strTempDirPath is left as it was and the command
            // still runs.
            if (work.isValid())
                strTempDirPath = work.path();
            status = command.run(args);
        }
        // The block above has already closed, so the working folder is removed before finish()
        // turns a caught signal into 128 + N or dies of it.
        return stopsignals::finish(status);
    }
    // An unknown name is a usage error: status 2, with the name shown in the message.
    return cli::fail(QStringLiteral("unknown command '%1' (see loopdesk-cli --help)").arg(name), 2);
}
