#include "cli/clicommand.h"

namespace {
const CliCommandRegistrar registrar({
    QStringLiteral("version"),
    QStringLiteral("print the version of loopdesk-cli"),
    QStringLiteral("Usage: loopdesk-cli version"),
    [](const QStringList&) {
        cli::out(QStringLiteral("loopdesk-cli " LOOPDESK_VERSION));
        return 0;
    },
});
} // namespace
