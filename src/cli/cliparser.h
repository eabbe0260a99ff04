#pragma once

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

// One command's command line, read the same way for every command: its own options as
// "--name VALUE" or "--name=VALUE", the ones every command takes (-h/--help, -q/--quiet,
// -V/--version; short ones may be clustered, as in -qh), and "--" ending the options so that a
// file named "-x" can follow it. A usage error is one line on standard error,
// "loopdesk-cli: COMMAND: what", and exit status 2.
class CliParser {
public:
    // `strCommand` names the command in messages, and its --help is the registry's usage text of
    // that name. Empty: the program itself, whose usage is `strUsage`.
    explicit CliParser(const QString& strCommand, const QString& strUsage = QString());

    // A flag, such as "json" for --json.
    CliParser& flag(const QString& strName);
    // An option that takes a value, such as "port" with the value name "PATH". `strNeeds` is what
    // its message says is missing ("a rule: add-new, ..."), "a value" when empty.
    CliParser& option(
        const QString& strName, const QString& strValueName, const QString& strNeeds = QString());
    // The program's own line: the options end at the first argument that is not one (the
    // command's name), which with everything after it is positional().
    void stopAtFirstArgument();

    // False when the command ends here with status(): 0 once --help or --version has been
    // answered, 2 for a usage error (printed). -q turns quiet output on.
    bool parse(const QStringList& args);
    int status() const { return m_iStatus; }

    bool isSet(const QString& strName) const;
    // The value of an option given (the last one when given more than once), empty otherwise.
    QString value(const QString& strName) const;
    QStringList positional() const;

    // Prints "loopdesk-cli: COMMAND: `strMessage`" on standard error and returns status 2, which
    // status() keeps.
    int fail(const QString& strMessage);
    // What ends a usage message: " (see loopdesk-cli COMMAND --help)".
    QString seeHelp() const;

private:
    QString unknownArgument(const QStringList& args) const;
    QString missingValue(const QStringList& args) const;

    QString m_strCommand;
    QString m_strUsage;
    QCommandLineParser m_parser;
    QHash<QString, bool> m_takesValue; // every name, long and short
    QHash<QString, QString> m_needs; // option -> what its missing value is
    QStringList m_lstValueOptions;
    bool m_bStopAtFirst = false;
    int m_iStatus = 0;
};

namespace cli {
// What the environment may change about a command, for the closing line of its help.
enum E_ENV : int {
    E_ENV_NONE = 0,
    E_ENV_PEDAL = 1, // LOOPDESK_PORT, LOOPDESK_SYSFS_ROOT
    E_ENV_FILES = 2, // the XDG base folders: the library, snapshots, log, cache
    E_ENV_UPDATE = 4, // LOOPDESK_UPDATE_URL
    E_ENV_COLUMNS = 8, // the width of a table
    E_ENV_TMPDIR = 16, // working files
};
// The end of a command's help, after a blank line: the README, and the variables of
// `iEnvironment` with what each one changes.
QString helpEnd(int iEnvironment);
} // namespace cli
