#include "audio_common.h"
#include "cli/clicommand.h"

namespace {
int multiply(const QStringList& args)
{
    const audiocli::Arguments a = audiocli::parse(args, {QStringLiteral("--copies")}, {}, 2);
    if (!a.strError.isEmpty())
        return cli::fail(
            a.strError + QStringLiteral(" (see loopdesk-cli multiply --help)"), audiocli::kUsageError);
    if (!a.options.contains(QStringLiteral("--copies")))
        return cli::fail(QStringLiteral("multiply needs --copies"), audiocli::kUsageError);
    int copies = 0;
    QString error;
    if (!audiocli::intOption(a, QStringLiteral("--copies"), 2, 100, copies, error))
        return cli::fail(error, audiocli::kUsageError);
    const QString in = a.lstPositional[0];
    const QString out = a.lstPositional[1];
    audiocli::quietLibraryOutput();
    CliProgressBar bar(QStringLiteral("Multiplying"));
    const audiocli::InterruptGuard guard;
    const int result = CopyAndAppendAudioFile(
        in.toUtf8().constData(), out.toUtf8().constData(), copies - 1, audiocli::progress(bar));
    bar.finish();
    return result == NormLibResult::Success ? 0 : audiocli::failure(result, in, out);
}

const CliCommandRegistrar registrar({
    QStringLiteral("multiply"),
    QStringLiteral("repeat a loop a number of times in one audio file"),
    QStringLiteral("Usage: loopdesk-cli multiply IN OUT --copies N\n\n"
                   "Writes N copies of IN (2 to 100) one after the other, with 12 ms fades at the joins.\n"
                   "OUT keeps IN's rate, channels and bit depth; its extension picks the format.\n"
                   "Exit status as for 'convert'."),
    multiply,
});
} // namespace
