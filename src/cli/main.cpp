// loopdesk-cli: the headless companion for pedal owners. Commands live in commands/.
#include "audio/normlib.h"
#include "cli/clicommand.h"
#include "cli/stopsignals.h"
#include "core/logging.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace cli {
QList<CliCommand>& registry()
{
    static QList<CliCommand> commands;
    return commands;
}

int fail(const QString& strMessage, int status)
{
    err(QStringLiteral("loopdesk-cli: ") + strMessage);
    return status;
}

void out(const QString& strText)
{
    std::fprintf(stdout, "%s\n", strText.toUtf8().constData());
    std::fflush(stdout);
}

void err(const QString& strText)
{
    std::fprintf(stderr, "%s\n", strText.toUtf8().constData());
    std::fflush(stderr);
}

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
void printUsage()
{
    QString text = QStringLiteral("Usage: loopdesk-cli COMMAND [OPTIONS]\n\nCommands:\n");
    QList<CliCommand> commands = cli::registry();
    std::sort(commands.begin(), commands.end(),
        [](const CliCommand& a, const CliCommand& b) { return a.strName < b.strName; });
    for (const CliCommand& command : commands)
        text += QStringLiteral("  %1 %2\n").arg(command.strName, -12).arg(command.strSummary);
    text += QStringLiteral("\nRun 'loopdesk-cli COMMAND --help' for a command's options.");
    cli::out(text);
}
} // namespace

int main(int argc, char** argv)
{
    stopsignals::start();
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Velmora"));
    app.setApplicationName(QStringLiteral("Loopdesk ZR"));
    // Trace and debug lines are for developers (QT_LOGGING_RULES brings them back); a user sees
    // the command's output and its one-line errors.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        jlog::silenceDebugOutput();
    // Every command that converts audio (push, copy-list, sync) keeps the converter's developer
    // lines off the terminal, not only the audio commands.
    NormLibSetDiagnostics(false);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& command : cli::registry()) {
        if (command.strName != name)
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            cli::out(command.strUsage);
            return 0;
        }
        int status = 0;
        {
            // Working files (descriptions fetched during a scan, converted audio) live in a
            // private folder of this run and go when the command ends, also when a signal
            // stopped it.
            const QTemporaryDir work(QDir::tempPath() + QStringLiteral("/loopdesk-cli-XXXXXX"));
            if (work.isValid())
                strTempDirPath = work.path();
            status = command.run(args);
        }
        return stopsignals::finish(status);
    }
    return cli::fail(QStringLiteral("unknown command '%1' (see loopdesk-cli --help)").arg(name), 2);
}
