#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// One sub-command of loopdesk-cli. Each command lives in its own file under commands/ and
// registers itself with a static CliCommandRegistrar.
struct CliCommand {
    QString strName;
    QString strSummary; // one line for the command list
    QString strUsage; // the full --help text
    // Returns the process exit status; prints its own errors (one clear line on stderr).
    std::function<int(const QStringList& args)> run;
};

namespace cli {
// Exit statuses every command shares; the table in main.cpp explains them to the user, and a new
// one goes into that table too. The audio commands add 10 + their result code (11 to 15).
enum E_EXIT : int {
    E_EXIT_DONE = 0,
    E_EXIT_FAILED = 1,
    E_EXIT_USAGE = 2,
    E_EXIT_NO_PEDAL = 3, // none found, its port cannot be opened, or nothing answers on it
    E_EXIT_PEDAL_SILENT = 4, // the pedal stopped answering or went away during the command
    E_EXIT_PARTIAL = 5, // a write ran with the pedal answering, but not every slot was written
};

QList<CliCommand>& registry();
// Prints "loopdesk-cli: <message>" on standard error and returns `status` (non-zero).
int fail(const QString& strMessage, int status = E_EXIT_FAILED);
void out(const QString& strText); // a line on standard output
void err(const QString& strText); // a line on standard error
// --quiet: no progress bars and no lines that only tell what was done. Errors, warnings, the
// data a command was asked for and JSON documents are printed all the same.
void setQuiet(bool bQuiet);
bool quiet();
void info(const QString& strText); // a line on standard output, unless quiet
// Text from the pedal or a file made safe for a terminal: control characters are shown
// escaped ("\n", "\t", "\x1b") instead of moving the cursor or changing colours.
QString printable(const QString& strText);
} // namespace cli

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(CliCommand command) { cli::registry().append(std::move(command)); }
};
