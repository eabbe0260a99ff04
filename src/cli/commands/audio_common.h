#pragma once

#include "audio/normlib.h"
#include "cli/cliparser.h"
#include "cli/progressbar.h"
#include "cli/stopsignals.h"

#include <QString>
#include <QStringList>

// What the audio commands share: option parsing, progress with Ctrl+C as cancel, and turning
// result codes into messages and exit statuses.
namespace audiocli {

// Exit statuses: 2 for a usage error, 10 + the operation's result code for a failed operation.
constexpr int kUsageError = 2;
constexpr int kAnyPositional = -2;

// Parses `args` with `parser`, on which the command declared its options, and counts the files:
// `iPositional` of them, -1 for one or more, or kAnyPositional when the caller counts them.
// False when the command ends here with parser.status(): after --help, or after a usage error
// (printed).
bool parse(CliParser& parser, const QStringList& args, int iPositional);

// Reads option --`strName`, when given, as a number in [min, max]; fails with a clear message
// otherwise.
bool intOption(
    const CliParser& parser, const QString& strName, int min, int max, int& value, QString& strError);
bool doubleOption(const CliParser& parser, const QString& strName, double min, double max, double& value,
    QString& strError);

// The library's trace lines and diagnostics are for the desktop program's log; a command prints
// its own messages instead.
void quietLibraryOutput();

// Draws `bar` and answers false once the user pressed Ctrl+C.
NormLibProgress progress(CliProgressBar& bar);
// Catches Ctrl+C (and SIGTERM, SIGHUP) for the lifetime of the object so that an operation can
// stop cleanly; once its partial output is gone the program dies of the signal.
class InterruptGuard {
public:
    InterruptGuard();

private:
    stopsignals::Guard m_guard;
};

// A WAV input whose header announces more audio than the file holds is refused before anything
// is written: converting it would quietly give a shorter output. Returns 0 or the exit status
// after printing the reason. `strShown` names the input in it when not its path (a working copy
// of standard input).
int refuseTruncated(const QString& strInput, const QString& strShown = QString());

// Prints what went wrong for `result` (not 0) and returns the exit status; the files are named
// by `strInputShown` and `strOutputShown` where given.
int failure(int result, const QString& strInput, const QString& strOutput,
    const QString& strInputShown = QString(), const QString& strOutputShown = QString());

} // namespace audiocli
