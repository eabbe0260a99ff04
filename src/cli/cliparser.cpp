/*
 * Wraps QCommandLineParser so commands read their lines the same way. The constructor registers
 * -h, -q and -V, and flag and option add a command's own names; all of them must be added before
 * parse. parse runs Qt's parser and ends one of three ways: help or version printed, a usage error
 * printed with status 2, or true with quiet output set when asked. m_takesValue records whether
 * each name, long or short, takes a value, and unknownArgument and missingValue walk the raw
 * arguments with it to word errors as the user typed them. helpEnd builds the closing lines of a
 * help text, wrapped to 88 columns.
 */
#include "cli/cliparser.h"

#include "cli/clicommand.h"

CliParser::CliParser(const QString& strCommand, const QString& strUsage)
    : m_strCommand(strCommand)
    , m_strUsage(strUsage)
{
    // -qh is -q -h; "-json" is not --json.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Each global is recorded under its short and long names, so the error walks know both and
    // know neither takes a value.
    const auto global = [this](const char* szShort, const char* szLong) {
        m_parser.addOption(QCommandLineOption(QStringList {QLatin1String(szShort), QLatin1String(szLong)}));
        m_takesValue.insert(QLatin1String(szShort), false);
        m_takesValue.insert(QLatin1String(szLong), false);
    };
    global("h", "help");
    global("q", "quiet");
    global("V", "version");
}

CliParser& CliParser::flag(const QString& strName)
{
    m_parser.addOption(QCommandLineOption(strName));
    m_takesValue.insert(strName, false);
    return *this;
}

CliParser& CliParser::option(const QString& strName, const QString& strValueName, const QString& strNeeds)
{
    // A non-empty value name makes Qt expect a value after the option.
    m_parser.addOption(QCommandLineOption(strName, QString(), strValueName));
    m_takesValue.insert(strName, true);
    // Kept so parse can refuse an empty value given to any of these.
    m_lstValueOptions << strName;
    if (!strNeeds.isEmpty())
        m_needs.insert(strName, strNeeds);
    return *this;
}

void CliParser::stopAtFirstArgument()
{
    // Once a positional argument is seen, Qt takes everything after it as positional, dashes
    // included, so the command's own options reach the command.
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    m_bStopAtFirst = true;
}

bool CliParser::parse(const QStringList& args)
{
    // Reset so a status from an earlier parse does not linger.
    m_iStatus = cli::E_EXIT_DONE;
    // Qt takes the first element as the program name, so one is put in front.
    const bool parsed = m_parser.parse(QStringList {QStringLiteral("loopdesk-cli")} + args);
    // Asked for, the help or the version comes whatever else the line holds.
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString usage = m_strUsage;
        // With no usage of its own, the text is that of the registered command of this name; with
        // no such command the empty usage is printed.
        for (const CliCommand& command : cli::registry()) {
            if (m_strUsage.isEmpty() && command.strName == m_strCommand)
                usage = command.strUsage;
        }
        cli::out(usage);
        return false;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        cli::out(QStringLiteral("loopdesk-cli " LOOPDESK_VERSION));
        return false;
    }
    // Gives e.g. "--port needs a value", or the option's own strNeeds in place of "a value".
    const auto needs = [this](const QString& strName) {
        return QStringLiteral("--%1 needs %2")
            .arg(strName, m_needs.value(strName, QStringLiteral("a value")));
    };
    if (!parsed) {
        // Checked in this order: an unknown option first, then a value missing at the end, and
        // only then Qt's own text.
        if (!m_parser.unknownOptionNames().isEmpty()) {
            fail(QStringLiteral("unknown argument '%1'%2").arg(unknownArgument(args), seeHelp()));
        } else if (const QString missing = missingValue(args); !missing.isEmpty()) {
            fail(needs(missing));
        } else {
            // Qt's own sentence ("Unexpected value after '--json'.") in the shape of ours.
            QString text = m_parser.errorText();
            if (!text.isEmpty())
                text[0] = text.at(0).toLower();
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
            fail(text + seeHelp());
        }
        return false;
    }
    // An empty port, file or number is never what was meant.
    for (const QString& name : std::as_const(m_lstValueOptions)) {
        // values() holds one entry per time the option was given, so an empty one anywhere fails,
        // even when a later one has a value.
        if (m_parser.isSet(name) && m_parser.values(name).contains(QString())) {
            fail(needs(name));
            return false;
        }
    }
    // Quiet output is turned on only once the whole line has been accepted.
    if (m_parser.isSet(QStringLiteral("quiet")))
        cli::setQuiet(true);
    return true;
}

bool CliParser::isSet(const QString& strName) const
{
    return m_parser.isSet(strName);
}

QString CliParser::value(const QString& strName) const
{
    const QStringList values = m_parser.values(strName);
    return values.isEmpty() ? QString() : values.last();
}

QStringList CliParser::positional() const
{
    return m_parser.positionalArguments();
}

int CliParser::fail(const QString& strMessage)
{
    // Kept so status() reports the usage error even when the caller drops the return value.
    m_iStatus = cli::E_EXIT_USAGE;
    return cli::fail(
        m_strCommand.isEmpty() ? strMessage : m_strCommand + QStringLiteral(": ") + strMessage, m_iStatus);
}

QString CliParser::seeHelp() const
{
    return m_strCommand.isEmpty() ? QStringLiteral(" (see loopdesk-cli --help)")
                                  : QStringLiteral(" (see loopdesk-cli %1 --help)").arg(m_strCommand);
}

// QCommandLineParser names an unknown option without its dashes, and "-json" as the letters j,
// s, o and n: the user is shown the argument as typed instead, found the way the parser walks the
// line (the value after an option that takes one is no option).
QString CliParser::unknownArgument(const QStringList& args) const
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Nothing after "--" is an option, so nothing there can be unknown.
        if (arg == QLatin1String("--"))
            break;
        // A lone "-" or a word without a dash is positional: on the program's own line it ends the
        // options; otherwise the walk goes on past it.
        if (arg.size() < 2 || arg.at(0) != QLatin1Char('-')) {
            if (m_bStopAtFirst)
                break;
            continue;
        }
        // The part before '=', so "--port=x" is reported as "--port"; a short cluster such as
        // "-json" is reported whole.
        const QString typed = arg.section(QLatin1Char('='), 0, 0);
        if (arg.startsWith(QLatin1String("--"))) {
            const QString name = typed.mid(2);
            if (!m_takesValue.contains(name))
                return typed;
            // A long option that takes a value and has no '=' uses up the next argument, as the
            // parser does.
            if (m_takesValue.value(name) && !arg.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        // Each letter of a cluster is a name of its own; the first one taking a value ends the
        // cluster, its value being the rest of the word or, when it is the last letter, the next
        // argument.
        for (qsizetype pos = 1; pos < arg.size(); ++pos) {
            const QString name = arg.mid(pos, 1);
            if (!m_takesValue.contains(name))
                return typed;
            if (m_takesValue.value(name)) {
                if (pos + 1 == arg.size())
                    ++i;
                break;
            }
        }
    }
    // When the walk finds nothing, Qt's first unknown name is shown with one dash for a single
    // letter and two otherwise.
    const QString name = m_parser.unknownOptionNames().value(0);
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option at the end of the line that has no value to take, empty when there is none.
QString CliParser::missingValue(const QStringList& args) const
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Stops at "--" and, on the program's own line, at the first word without a dash.
        if (arg == QLatin1String("--") || (m_bStopAtFirst && !arg.startsWith(QLatin1Char('-'))))
            break;
        // Only "--name" without '=' can lack a value; "--name=" is caught in parse as an empty
        // value, and short forms are not checked.
        if (!arg.startsWith(QLatin1String("--")) || arg.contains(QLatin1Char('=')))
            continue;
        // Unknown names give false here and are stepped over.
        if (m_takesValue.value(arg.mid(2))) {
            if (i + 1 == args.size())
                return arg.mid(2);
            ++i;
        }
    }
    return {};
}

namespace cli {

QString helpEnd(int iEnvironment)
{
    QStringList variables;
    if ((iEnvironment & E_ENV_PEDAL) != 0)
        variables << QStringLiteral("LOOPDESK_PORT (the pedal's serial device when no --port is given)")
                  << QStringLiteral("LOOPDESK_SYSFS_ROOT (the device tree in which pedals are looked for)");
    if ((iEnvironment & E_ENV_UPDATE) != 0)
        variables << QStringLiteral("LOOPDESK_UPDATE_URL (the firmware catalogue)");
    if ((iEnvironment & E_ENV_FILES) != 0)
        variables << QStringLiteral("XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR "
                                    "(where the library, snapshots, log and downloads are kept: see "
                                    "'loopdesk-cli info --paths')");
    if ((iEnvironment & E_ENV_COLUMNS) != 0)
        variables << QStringLiteral("COLUMNS (the table's width when standard output is no terminal)");
    if ((iEnvironment & E_ENV_TMPDIR) != 0)
        variables << QStringLiteral("TMPDIR (where working files are kept)");
    const QString text = variables.isEmpty()
        ? QStringLiteral("See README.md.")
        : QStringLiteral("See README.md; environment: %1.").arg(variables.join(QStringLiteral(", ")));
    // Lines as wide as the rest of the help.
    constexpr qsizetype kWidth = 88;
    // The two newlines leave a blank line between the help and this end.
    QString wrapped = QStringLiteral("\n\n");
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // Greedy wrap: a word starts a new line when it would pass 88 columns with its space; at
        // 85 columns a 3-letter word needs 89 and moves down, and a word longer than 88 stands
        // alone, uncut.
        if (lineLength > 0 && lineLength + 1 + word.size() > kWidth) {
            wrapped += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += QLatin1Char(' ');
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

} // namespace cli
