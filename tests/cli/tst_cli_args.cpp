// loopdesk-cli's own arguments (help, version, no command), how every command reads its options,
// the manual page written from its --help, and the bash completion that knows its commands.
#include "support/clidriver.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace clidriver;

namespace {
// The exact output of --version, trailing newline included; LOOPDESK_VERSION is a string literal
// joined to the rest at compile time.
const QString kVersionLine = QStringLiteral("loopdesk-cli " LOOPDESK_VERSION "\n");

// The command names of the --help list, in its order.
QStringList commandsOf(const QString& strHelp)
{
    QStringList names;
    const QStringList lines = strHelp.split(QLatin1Char('\n'));
    // indexOf gives -1 when there is no "Commands:" line, so i starts at 0 and the i > 0 test ends
    // the loop at once with an empty list; otherwise lines are read up to the first blank one.
    for (qsizetype i = lines.indexOf(QStringLiteral("Commands:")) + 1; i > 0 && i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            break;
        // The first word of each trimmed entry is the name: an entry "  push FILE SLOT ..." gives
        // push.
        names << lines[i].trimmed().section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

// What the completion offers with the cursor on the last of `words` (COMP_WORDS), run in `dir`.
QStringList complete(const QStringList& words, const QString& dir = QDir::currentPath())
{
    QProcess bash;
    bash.setWorkingDirectory(dir);
    // In the bash -c script $0 is "bash" and $1 the completion script; after sourcing, shift
    // leaves the words in $@, COMP_CWORD points at the last one, and the completion function's
    // COMPREPLY is printed one entry per line.
    bash.start(QStringLiteral("bash"),
        QStringList {QStringLiteral("-c"),
            QStringLiteral("source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && "
                           "_loopdesk_cli && printf '%s\\n' \"${COMPREPLY[@]}\""),
            QStringLiteral("bash"),
            testenv::sourcePath(QStringLiteral("resources/completion/loopdesk-cli.bash"))}
            + words);
    // A failure gives the single entry "<failed>", so it can never equal an expected empty list.
    if (!bash.waitForFinished(20000) || bash.exitCode() != 0) {
        qWarning("completion failed: %s", bash.readAllStandardError().constData());
        return {QStringLiteral("<failed>")};
    }
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Empty entries go, from the trailing newline or an empty COMPREPLY, and sorting makes the
    // comparison independent of the script's order.
    offered.removeAll(QString());
    offered.sort();
    return offered;
}
} // namespace

class TestCliArgs : public QObject {
    Q_OBJECT

    QString m_strHelp;

private Q_SLOTS:
    void initTestCase()
    {
        // The top-level help is read once; later tests take the command list from it.
        const Run run = clidriver::run({QStringLiteral("--help")});
        QCOMPARE(run.iExit, 0);
        m_strHelp = run.strOut;
        // More than 20 names shows that commandsOf found the list rather than returning an empty
        // one.
        QVERIFY(commandsOf(m_strHelp).size() > 20);
    }

    void argumentsAndTheirAnswers_data()
    {
        // Each row gives the arguments, the exit status, which stream carries the answer, and
        // words that must appear in that stream.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<bool>("toStdout"); // the other stream stays empty
        QTest::addColumn<QStringList>("words");
        const QString usage = QStringLiteral("Usage: loopdesk-cli COMMAND");
        const QString version = kVersionLine.trimmed();
        // With no command the usage goes to standard error and the status is 2, the status every
        // argument error below expects.
        QTest::newRow("no command: usage is an error")
            << QStringList() << 2 << false << QStringList {usage, QStringLiteral("Exit status:")};
        // --help prints to standard output with status 0 and holds the usage, the command list and
        // the exit table.
        QTest::newRow("--help") << QStringList {QStringLiteral("--help")} << 0 << true
                                << QStringList {
                                       usage, QStringLiteral("Commands:"), QStringLiteral("Exit status:")};
        QTest::newRow("-h") << QStringList {QStringLiteral("-h")} << 0 << true << QStringList {usage};
        QTest::newRow("help alone") << QStringList {QStringLiteral("help")} << 0 << true
                                    << QStringList {usage};
        QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << 0 << true
                                   << QStringList {version};
        QTest::newRow("-V") << QStringList {QStringLiteral("-V")} << 0 << true << QStringList {version};
        QTest::newRow("version command")
            << QStringList {QStringLiteral("version")} << 0 << true << QStringList {version};
        // A successful two-word help row is also compared whole against COMMAND --help in
        // argumentsAndTheirAnswers.
        QTest::newRow("help COMMAND")
            << QStringList {QStringLiteral("help"), QStringLiteral("push")} << 0 << true
            << QStringList {QStringLiteral("Usage: loopdesk-cli push FILE SLOT"), QStringLiteral("--verify")};
        QTest::newRow("COMMAND --help")
            << QStringList {QStringLiteral("push"), QStringLiteral("--help")} << 0 << true
            << QStringList {QStringLiteral("Usage: loopdesk-cli push FILE SLOT")};
        QTest::newRow("help of an unknown command")
            << QStringList {QStringLiteral("help"), QStringLiteral("nosuch")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: unknown command 'nosuch'")};
        QTest::newRow("help of two commands")
            << QStringList {QStringLiteral("help"), QStringLiteral("push"), QStringLiteral("ls")} << 2
            << false << QStringList {QStringLiteral("loopdesk-cli: help takes one command name")};
        // An unknown command is an argument error, named back in quotes.
        QTest::newRow("unknown command")
            << QStringList {QStringLiteral("nosuch")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: unknown command 'nosuch'")};
        // Where everything is kept, from the XDG base folders, without a pedal.
        QTest::newRow("info --paths")
            << QStringList {QStringLiteral("info"), QStringLiteral("--paths")} << 0 << true
            << QStringList {testenv::home() + QStringLiteral("/.local/share/loopdesk/Loopdesk.db.sqlite"),
                   testenv::home() + QStringLiteral("/.local/state/loopdesk/ui.log"),
                   testenv::home() + QStringLiteral("/.cache/loopdesk")};
        // --paths needs no pedal, so a pedal option beside it is an argument error.
        QTest::newRow("info --paths with a pedal's option")
            << QStringList {QStringLiteral("info"), QStringLiteral("--paths"), QStringLiteral("--port"),
                   QStringLiteral("/dev/x")}
            << 2 << false << QStringList {QStringLiteral("--paths takes no other option")};

        // Every command reads its line alike. A value after '=': the command gets it and judges
        // it, as it does a value after a space.
        QTest::newRow("--port=PATH") << QStringList {QStringLiteral("ls"),
            QStringLiteral("--port=/dev/loopdesk-no-such-tty")}
                                     << 3 << false
                                     << QStringList {QStringLiteral(
                                            "loopdesk-cli: /dev/loopdesk-no-such-tty does not exist")};
        // A value after '=' reaches the command, which rejects it in its own words; the --port row
        // above ends with status 3 rather than 2, its value judged by ls.
        QTest::newRow("--memory=M") << QStringList {QStringLiteral("pull"), QStringLiteral("3"),
            QStringLiteral("out.wav"), QStringLiteral("--memory=sideways")}
                                    << 2 << false
                                    << QStringList {
                                           QStringLiteral("loopdesk-cli: pull: --memory takes "
                                                          "'internal' or 'external', not 'sideways'")};
        // restore itself refuses '3-1' as a slot list.
        QTest::newRow("--slots=LIST")
            << QStringList {QStringLiteral("restore"), QStringLiteral("x"), QStringLiteral("--slots=3-1")}
            << 2 << false << QStringList {QStringLiteral("loopdesk-cli: restore: '3-1' is not a slot list")};
        QTest::newRow("--from-slot=N")
            << QStringList {QStringLiteral("push"), QStringLiteral("dir"),
                   QStringLiteral("--from-slot=first")}
            << 2 << false << QStringList {QStringLiteral("loopdesk-cli: push: 'first' is not a slot number")};
        // A bad rule is named back together with the rules that are accepted.
        QTest::newRow("--apply=RULES")
            << QStringList {QStringLiteral("sync"), QStringLiteral("--apply=sideways")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: sync: --apply takes add-new, pedal-wins or "
                                           "library-wins, not 'sideways'")};
        QTest::newRow("--rate=R") << QStringList {QStringLiteral("convert"), QStringLiteral("in.wav"),
            QStringLiteral("out.wav"), QStringLiteral("--rate=fast")}
                                  << 2 << false
                                  << QStringList {QStringLiteral(
                                         "loopdesk-cli: convert: --rate must be a whole number")};
        // Only the start of the message is checked here.
        QTest::newRow("--beats=N") << QStringList {QStringLiteral("tempo"), QStringLiteral("loop.wav"),
            QStringLiteral("--beats=0")}
                                   << 2 << false
                                   << QStringList {QStringLiteral("loopdesk-cli: tempo: --beats must be")};

        // An option the command does not have is named as typed, with where to look.
        QTest::newRow("unknown option of a pedal command")
            << QStringList {QStringLiteral("ls"), QStringLiteral("--bogus")} << 2 << false
            << QStringList {QStringLiteral(
                   "loopdesk-cli: ls: unknown argument '--bogus' (see loopdesk-cli ls --help)")};
        // "-x.wav" starts with a dash, so without "--" it is read as an option.
        QTest::newRow("unknown option of an audio command")
            << QStringList {QStringLiteral("probe"), QStringLiteral("-x.wav")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: probe: unknown argument '-x.wav'")};
        // One dash before a word makes it short options, never the long --json.
        QTest::newRow("single-dash word is no long option")
            << QStringList {QStringLiteral("lists"), QStringLiteral("-json")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: lists: unknown argument '-json'")};
        // In -qx, q is known but x is not, and the whole cluster is named.
        QTest::newRow("unknown letter in a cluster")
            << QStringList {QStringLiteral("ls"), QStringLiteral("-qx")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: ls: unknown argument '-qx'")};
        QTest::newRow("option of the command that has no options")
            << QStringList {QStringLiteral("version"), QStringLiteral("--bogus")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: version: unknown argument '--bogus'")};
        // Before any command the pointer goes to the top-level --help.
        QTest::newRow("unknown option before the command")
            << QStringList {QStringLiteral("--bogus"), QStringLiteral("ls")} << 2 << false
            << QStringList {
                   QStringLiteral("loopdesk-cli: unknown argument '--bogus' (see loopdesk-cli --help)")};
        // A flag takes no value, so "=yes" is refused.
        QTest::newRow("a flag given a value")
            << QStringList {QStringLiteral("snapshots"), QStringLiteral("--json=yes")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: snapshots: unexpected value after '--json'")};

        // A value that is missing or empty.
        QTest::newRow("value missing at the end")
            << QStringList {QStringLiteral("seam"), QStringLiteral("loop.wav"), QStringLiteral("--fix")} << 2
            << false << QStringList {QStringLiteral("loopdesk-cli: seam: --fix needs a value")};
        // Only the tail is checked, since --apply has its own wording for a missing value.
        QTest::newRow("missing value said in the option's words")
            << QStringList {QStringLiteral("sync"), QStringLiteral("--apply")} << 2 << false
            << QStringList {QStringLiteral("--apply needs a rule: add-new, pedal-wins or library-wins")};
        // An empty value after '=' counts as no value.
        QTest::newRow("empty value after '='")
            << QStringList {QStringLiteral("info"), QStringLiteral("--port=")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: info: --port needs a value")};
        // QString() passes an empty argument, which differs from no argument at all.
        QTest::newRow("empty value after a space")
            << QStringList {QStringLiteral("ls"), QStringLiteral("--port"), QString()} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: ls: --port needs a value")};

        // "--" ends the options: what follows is a file whatever its name; "-" alone is one too.
        QTest::newRow("file named -x after --")
            << QStringList {QStringLiteral("probe"), QStringLiteral("--"), QStringLiteral("-x.wav")} << 11
            << false << QStringList {QStringLiteral("'-x.wav' does not exist")};
        // Status 11 with "does not exist" shows that the word after "--" reached probe as a file
        // name, even --help.
        QTest::newRow("--help after -- is a file")
            << QStringList {QStringLiteral("probe"), QStringLiteral("--"), QStringLiteral("--help")} << 11
            << false << QStringList {QStringLiteral("'--help' does not exist")};
        QTest::newRow("file named -- after --") << QStringList {QStringLiteral("probe"), QStringLiteral("--"),
            QStringLiteral("--")} << 11 << false << QStringList {QStringLiteral("'--' does not exist")};
        // "--" with nothing after it leaves probe without its file, an argument error.
        QTest::newRow("-- alone is no file")
            << QStringList {QStringLiteral("probe"), QStringLiteral("--")} << 2 << false
            << QStringList {QStringLiteral("loopdesk-cli: probe: expected one file")};
        // A single dash is a file name here too, with the same status as other missing files.
        QTest::newRow("- is a file") << QStringList {QStringLiteral("probe"), QStringLiteral("-")} << 11
                                     << false << QStringList {QStringLiteral("'-' does not exist")};

        // --help (and --version) anywhere among a command's options is answered, whatever else
        // the line holds; short options cluster.
        QTest::newRow("--help after other arguments")
            << QStringList {QStringLiteral("convert"), QStringLiteral("in.wav"), QStringLiteral("out.wav"),
                   QStringLiteral("--rate"), QStringLiteral("5"), QStringLiteral("--help")}
            << 0 << true << QStringList {QStringLiteral("Usage: loopdesk-cli convert IN OUT")};
        // --help wins even after an unknown option: status 0 and the command's usage.
        QTest::newRow("--help after an unknown option")
            << QStringList {QStringLiteral("ls"), QStringLiteral("--bogus"), QStringLiteral("--help")} << 0
            << true << QStringList {QStringLiteral("Usage: loopdesk-cli ls")};
        // h inside a cluster still answers with help.
        QTest::newRow("-qh") << QStringList {QStringLiteral("ls"), QStringLiteral("-qh")} << 0 << true
                             << QStringList {QStringLiteral("Usage: loopdesk-cli ls")};
        // -q may precede V in one cluster before any command.
        QTest::newRow("-qV") << QStringList {QStringLiteral("-qV")} << 0 << true << QStringList {version};
        QTest::newRow("COMMAND --version")
            << QStringList {QStringLiteral("probe"), QStringLiteral("--version")} << 0 << true
            << QStringList {version};
        // -q alone still lacks a command, so it is the usage error.
        QTest::newRow("-q and no command")
            << QStringList {QStringLiteral("-q")} << 2 << false << QStringList {usage};
    }

    void argumentsAndTheirAnswers()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(bool, toStdout);
        QFETCH(QStringList, words);
        const Run run = clidriver::run(args);
        // Besides the status, the stream not chosen must stay empty.
        QCOMPARE(run.iExit, exit);
        const QString& said = toStdout ? run.strOut : run.strErr;
        QCOMPARE(toStdout ? run.strErr : run.strOut, QString());
        for (const QString& word : std::as_const(words))
            QVERIFY2(said.contains(word), qPrintable(word + QStringLiteral(" not in: ") + said));
        // Version rows must print exactly the one line and nothing else.
        if (words.first() == kVersionLine.trimmed())
            QCOMPARE(said, kVersionLine);
        // "help X" must print exactly what "X --help" prints, checked only for successful two-word
        // help rows.
        if (args.size() == 2 && args.first() == QLatin1String("help") && exit == 0)
            QCOMPARE(said, clidriver::run({args.last(), QStringLiteral("--help")}).strOut);
    }

    // Every command's help shows it at work and ends saying where to read on, naming the
    // variables of the environment that choose a pedal when the command works with one.
    void everyCommandsHelpEndsTheSameWay()
    {
        // Each name from the top-level list must answer --help with its own usage line and an
        // example.
        for (const QString& name : commandsOf(m_strHelp)) {
            const Run run = clidriver::run({name, QStringLiteral("--help")});
            QCOMPARE(run.iExit, 0);
            QVERIFY2(run.strOut.startsWith(QStringLiteral("Usage: loopdesk-cli ") + name), qPrintable(name));
            QVERIFY2(run.strOut.contains(QStringLiteral("\n\nExample")), qPrintable(name));
            // The last paragraph of the output, split at blank lines.
            const QString end = run.strOut.trimmed().section(QStringLiteral("\n\n"), -1);
            QVERIFY2(
                end.startsWith(QStringLiteral("See README.md")), qPrintable(name + QLatin1Char(' ') + end));
            // A command whose help lists --port PATH works with a pedal, so its closing paragraph
            // must name LOOPDESK_PORT.
            if (run.strOut.contains(QStringLiteral("--port PATH")))
                QVERIFY2(end.contains(QStringLiteral("LOOPDESK_PORT")), qPrintable(name));
        }
    }

    // What the forms of the options give reaches a pedal command: the memory and the port after
    // '=' or a space, -q before or after the command, and a file named like an option after "--".
    void pedalCommandReadsEveryForm()
    {
        Driver driver(this);
        PedalSim sim;
        // The simulator starts with seeded memories; the checks below expect two slots in external
        // memory.
        QVERIFY2(driver.startPedal(sim,
                     {QStringLiteral("--seed-internal"), QStringLiteral("1"), QStringLiteral("--seed-card"),
                         QStringLiteral("2")}),
            qPrintable(sim.errors()));
        const QString port = sim.devicePath();
        // The first line gives no --port and relies on discovery through the driver's sysfs
        // folder; the other two give the port after '=' and after a space, with -q before and
        // after the command.
        for (const QStringList& args : {
                 QStringList {
                     QStringLiteral("ls"), QStringLiteral("--json"), QStringLiteral("--memory=external")},
                 QStringList {QStringLiteral("-q"), QStringLiteral("ls"), QStringLiteral("--memory"),
                     QStringLiteral("external"), QStringLiteral("--port=") + port, QStringLiteral("--json")},
                 QStringList {QStringLiteral("ls"), QStringLiteral("--port"), port, QStringLiteral("-q"),
                     QStringLiteral("--memory=external"), QStringLiteral("--json")},
             }) {
            const Run run = driver.cli(args);
            QVERIFY2(run.iExit == 0, qPrintable(args.join(QLatin1Char(' ')) + QLatin1Char(' ') + run.strErr));
            const QJsonObject listing = QJsonDocument::fromJson(run.strOut.toUtf8()).object();
            // Every form must reach the same listing: external memory with two slots.
            QCOMPARE(listing.value(QStringLiteral("memory")).toString(), QStringLiteral("external"));
            QCOMPARE(listing.value(QStringLiteral("slots")).toArray().size(), 2);
        }

        // The files land in the working folder, where "-x.wav" is a name that looks like an option.
        QTemporaryDir work;
        const QString previous = QDir::currentPath();
        // pull writes relative to the working folder, which is restored before any check so that a
        // failing check cannot leave the test inside the temporary folder.
        QVERIFY(QDir::setCurrent(work.path()));
        // After "--", "2" and "-x.wav" are positional; --memory comes before it and is still read
        // as an option.
        const Run pulled = driver.cli({QStringLiteral("pull"), QStringLiteral("--memory=external"),
            QStringLiteral("--"), QStringLiteral("2"), QStringLiteral("-x.wav")});
        // Without "--", "-y.wav" is an unknown option, so nothing is pulled.
        const Run refused
            = driver.cli({QStringLiteral("pull"), QStringLiteral("2"), QStringLiteral("-y.wav")});
        QVERIFY(QDir::setCurrent(previous));
        QVERIFY2(pulled.iExit == 0, qPrintable(pulled.strErr));
        // More than 44 bytes, the size of a bare WAV header as built by wavBytes, means audio was
        // written.
        QVERIFY(QFileInfo(work.filePath(QStringLiteral("-x.wav"))).size() > 44);
        QCOMPARE(refused.iExit, 2);
        expectFailure(refused, "unknown argument '-y.wav'");
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("-y.wav"))));
    }

    // The table of exit statuses closes the help, then one line says where to read on.
    void helpEndsWithTheExitStatuses()
    {
        // Trimmed so the last element is the final line of text.
        const QStringList lines = m_strHelp.trimmed().split(QLatin1Char('\n'));
        const qsizetype table = lines.indexOf(QStringLiteral("Exit status:"));
        // The status table must come after the command list.
        QVERIFY(table > lines.indexOf(QStringLiteral("Commands:")));
        QStringList statuses;
        // Table rows run to the first blank line; lines indented by three spaces continue a row
        // and are skipped, and the first word of each row is its status.
        for (qsizetype i = table + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
            if (!lines[i].startsWith(QLatin1String("   ")))
                statuses << lines[i].trimmed().section(QLatin1Char(' '), 0, 0);
        // These statuses must appear in this order and no others.
        QCOMPARE(statuses,
            QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("12"),
                QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("128+N")}));
        // 128+N is illustrated with Ctrl+C, 128 plus SIGINT's 2.
        QVERIFY(m_strHelp.contains(QStringLiteral("130 Ctrl+C")));
        const QString last = lines.last();
        // The final line names the README and three environment variables.
        for (const char* word : {"README.md", "LOOPDESK_PORT", "LOOPDESK_SYSFS_ROOT", "LOOPDESK_UPDATE_URL"})
            QVERIFY2(last.contains(QLatin1StringView(word)), qPrintable(last));
    }

    // The page help2man wrote at build time: every command of the help, the exit statuses in a
    // section of their own, and the sections from the include file.
    void manPageCarriesTheHelp()
    {
        // LOOPDESK_CLI_MANPAGE is a path set at build time; a gzipped copy must sit beside it.
        QFile file(QStringLiteral(LOOPDESK_CLI_MANPAGE));
        QVERIFY2(file.open(QIODevice::ReadOnly), LOOPDESK_CLI_MANPAGE);
        QVERIFY(QFile::exists(QStringLiteral(LOOPDESK_CLI_MANPAGE ".gz")));
        const QString page = QString::fromUtf8(file.readAll());
        // The title line quotes the program name and version.
        QVERIFY(page.contains(QStringLiteral("\"loopdesk-cli " LOOPDESK_VERSION "\"")));
        for (const char* section : {".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH \"EXIT STATUS\"\n",
                 ".SH ENVIRONMENT\n", ".SH \"JSON OUTPUT\"\n", ".SH FILES\n", ".SH EXAMPLES\n"})
            QVERIFY2(page.contains(QLatin1StringView(section)), section);
        // Returns the text from the heading up to the next "\n.SH "; for the last section indexOf
        // gives -1, the length goes negative and mid returns the rest of the page.
        const auto section = [&page](const char* szHeading) {
            const qsizetype at = page.indexOf(QLatin1StringView(szHeading));
            return page.mid(at, page.indexOf(QStringLiteral("\n.SH "), at + 1) - at);
        };
        const QString statuses = section(".SH \"EXIT STATUS\"");
        // In roff each status term stands alone on its line.
        for (const char* status : {"\n0\n", "\n2\n", "\n3\n", "\n4\n", "\n5\n", "\n15\n", "\n128+N\n"})
            QVERIFY2(statuses.contains(QLatin1StringView(status)), qPrintable(statuses));
        QVERIFY(section(".SH ENVIRONMENT").contains(QStringLiteral(".B LOOPDESK_PORT\n")));
        // Every command that prints JSON has its fields described.
        const QString json = section(".SH \"JSON OUTPUT\"");
        // roff escapes hyphens, so copy-list is written copy\-list, and each command's fields
        // follow a .TP and .B entry.
        for (const char* command : {"devices", "info", "ls", "snapshots", "lists", "copy\\-list",
                 "sync \\-\\-apply", "firmware check", "probe", "loudness", "seam", "tempo"})
            QVERIFY2(json.contains(QStringLiteral(".TP\n.B %1\n").arg(QLatin1StringView(command))), command);
        // The help's "Exit status:" heading must become a .SH section, not stay a subsection.
        QVERIFY(!page.contains(QStringLiteral(".SS \"Exit status:\"")));
        for (QString name : commandsOf(m_strHelp)) {
            // Command names get the same hyphen escape before the search.
            name.replace(QLatin1Char('-'), QStringLiteral("\\-"));
            QVERIFY2(page.contains(QStringLiteral(".TP\n") + name + QLatin1Char('\n')), qPrintable(name));
        }
    }

    void completionScriptIsValidBash()
    {
        QProcess bash;
        // bash -n parses the script without running it.
        bash.start(QStringLiteral("bash"),
            {QStringLiteral("-n"),
                testenv::sourcePath(QStringLiteral("resources/completion/loopdesk-cli.bash"))});
        QVERIFY(bash.waitForFinished());
        QCOMPARE(bash.exitCode(), 0);
    }

    // The completion's own list of commands is the program's.
    void completionOffersEveryCommand()
    {
        // After the program name alone, the completion offers the commands plus the global
        // options.
        QStringList expected = commandsOf(m_strHelp)
            + QStringList {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version"),
                QStringLiteral("-V"), QStringLiteral("--quiet"), QStringLiteral("-q")};
        expected.sort();
        // An empty last word puts the cursor after "loopdesk-cli ".
        QCOMPARE(complete({QStringLiteral("loopdesk-cli"), QString()}), expected);
    }

    void completion_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offered");
        const QString cli = QStringLiteral("loopdesk-cli");
        QTest::newRow("command") << QStringList {cli, QStringLiteral("co")}
                                 << QStringList {QStringLiteral("convert"), QStringLiteral("copy-list")};
        QTest::newRow("option") << QStringList {cli, QStringLiteral("push"), QStringLiteral("--me")}
                                << QStringList {QStringLiteral("--memory")};
        QTest::newRow("command after -q") << QStringList {cli, QStringLiteral("-q"),
            QStringLiteral("co")} << QStringList {QStringLiteral("convert"), QStringLiteral("copy-list")};
        // After probe, a "--" prefix offers probe's long options: these three.
        QTest::newRow("option after -q")
            << QStringList {cli, QStringLiteral("-q"), QStringLiteral("probe"), QStringLiteral("--")}
            << QStringList {QStringLiteral("--help"), QStringLiteral("--json"), QStringLiteral("--quiet")};
        QTest::newRow("memory") << QStringList {cli, QStringLiteral("ls"), QStringLiteral("--memory"),
            QString()} << QStringList {QStringLiteral("external"), QStringLiteral("internal")};
        // "-" serves as both IN and OUT, then the values of --type are offered.
        QTest::newRow("--type") << QStringList {cli, QStringLiteral("convert"), QStringLiteral("-"),
            QStringLiteral("-"), QStringLiteral("--type"), QString()}
                                << QStringList {QStringLiteral("aiff"), QStringLiteral("flac"),
                                       QStringLiteral("ogg"), QStringLiteral("wav")};
        QTest::newRow("help's command")
            << QStringList {cli, QStringLiteral("help"), QStringLiteral("restore")}
            << QStringList {QStringLiteral("restore"), QStringLiteral("restore-snapshot")};
        // File names come from the working folder, the name with its space kept as one entry.
        QTest::newRow("audio file") << QStringList {cli, QStringLiteral("convert"), QStringLiteral("in")}
                                    << QStringList {QStringLiteral("in take.wav")};
        // rm's argument is a slot, so no file is offered though the folder holds one.
        QTest::newRow("no file for a slot")
            << QStringList {cli, QStringLiteral("rm"), QString()} << QStringList();
    }

    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        // Each row runs in a fresh folder holding one empty "in take.wav".
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("in take.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(complete(words, dir.path()), offered);
    }

    // Snapshot ids come from `snapshots --json` of the program being completed.
    void completionOffersSnapshotIds()
    {
        // Snapshot folders are made under the test home, each with a pedal subfolder.
        const QString root = testenv::home() + QStringLiteral("/.local/share/loopdesk/Snapshots/");
        for (const char* id : {"20261212-182001-123", "20261213-090000-001"})
            QVERIFY(QDir().mkpath(root + QLatin1StringView(id) + QStringLiteral("/pedal")));
        // The first word is the binary's full path, so the completion asks that binary for its
        // snapshots.
        const QString cli = testenv::binary(QStringLiteral("loopdesk-cli"));
        // A prefix shared by both ids offers both; the longer prefix below offers one.
        QCOMPARE(complete({cli, QStringLiteral("restore-snapshot"), QStringLiteral("2026121")}),
            QStringList({QStringLiteral("20261212-182001-123"), QStringLiteral("20261213-090000-001")}));
        QCOMPARE(complete({cli, QStringLiteral("restore-snapshot"), QStringLiteral("20261213")}),
            QStringList {QStringLiteral("20261213-090000-001")});
        // Removed so other tests see no snapshots.
        QVERIFY(QDir(root).removeRecursively());
    }
};

LOOPDESK_TEST_MAIN(TestCliArgs)
#include "tst_cli_args.moc"
