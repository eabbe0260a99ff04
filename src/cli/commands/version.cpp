/*
 * Registers the "version" command when the program starts. Its run parses the arguments, refuses
 * any positional one with a pointer to the help, and prints the name followed by the
 * LOOPDESK_VERSION text.
 */
#include "cli/clicommand.h"
#include "cli/cliparser.h"

namespace {
const CliCommandRegistrar registrar({
    QStringLiteral("version"),
    QStringLiteral("print the version of loopdesk-cli"),
    QStringLiteral("Usage: loopdesk-cli version\n\n"
                   "Prints the version, as 'loopdesk-cli --version' does.\n\n"
                   "Example:\n"
                   "  loopdesk-cli version")
        + cli::helpEnd(cli::E_ENV_NONE),
    [](const QStringList& args) {
        CliParser parser(QStringLiteral("version"));
        if (!parser.parse(args))
            return parser.status();
        if (!parser.positional().isEmpty())
            return parser.fail(QStringLiteral("unexpected argument '%1'").arg(parser.positional().first())
                + parser.seeHelp());
        // LOOPDESK_VERSION has to expand to a string literal, because it is joined to
        // "loopdesk-cli " at compile time.
        cli::out(QStringLiteral("loopdesk-cli " LOOPDESK_VERSION));
        return 0;
    },
});
} // namespace
