/*
 * Registers the "multiply" command. It takes an input path, an output path and a required --copies
 * count from 2 to 100, then has the audio library write the input followed by appended repetitions
 * to the output while a progress bar tracks the work. Library messages are silenced and an
 * interrupt guard is held for the whole call. Any result other than Success becomes the exit
 * status chosen by audiocli::failure.
 */
#include "audio_common.h"
#include "cli/clicommand.h"

namespace {
int multiply(const QStringList& args)
{
    CliParser parser(QStringLiteral("multiply"));
    parser.option(QStringLiteral("copies"), QStringLiteral("N"));
    if (!audiocli::parse(parser, args, 2))
        return parser.status();
    // --copies has no default, so leaving it out is a usage error before its range is checked.
    if (!parser.isSet(QStringLiteral("copies")))
        return parser.fail(QStringLiteral("needs --copies"));
    int copies = 0;
    QString error;
    if (!audiocli::intOption(parser, QStringLiteral("copies"), 2, 100, copies, error))
        return parser.fail(error);
    const QString in = parser.positional().at(0);
    const QString out = parser.positional().at(1);
    audiocli::quietLibraryOutput();
    CliProgressBar bar(QStringLiteral("Multiplying"));
    const audiocli::InterruptGuard guard;
    // The library takes the number of repeats to append, not the total. For example, --copies 4
    // passes 3, so the output is IN once plus three appended copies.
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
                   "Exit status as for 'convert'.\n\n"
                   "Example:\n"
                   "  loopdesk-cli multiply bar.wav four-bars.wav --copies 4")
        + cli::helpEnd(cli::E_ENV_NONE),
    multiply,
});
} // namespace
