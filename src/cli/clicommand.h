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
QList<CliCommand>& registry();
// Prints "loopdesk-cli: <message>" on standard error and returns `status` (non-zero).
int fail(const QString& strMessage, int status = 1);
void out(const QString& strText); // a line on standard output
void err(const QString& strText); // a line on standard error
// Text from the pedal or a file made safe for a terminal: control characters are shown
// escaped ("\n", "\t", "\x1b") instead of moving the cursor or changing colours.
QString printable(const QString& strText);
} // namespace cli

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(CliCommand command) { cli::registry().append(std::move(command)); }
};
