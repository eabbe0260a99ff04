/*
 * Implements the `normalize` and `attenuate` commands through one function, where the mode picks
 * the option name, its range and the direction of the change. Both take exactly one input and one
 * output, refuse truncated WAV input, then run LevelAudioFile under a progress bar and an
 * InterruptGuard, turning a failed result into the shared exit status.
 */
#include "audio_common.h"
#include "cli/clicommand.h"

#include <cmath>

namespace {
int level(NormLibLevelFunction::Enum mode, const QStringList& args)
{
    const bool normalize = mode == NormLibLevelFunction::Normalize;
    const QString option = normalize ? QStringLiteral("level") : QStringLiteral("db");
    CliParser parser(normalize ? QStringLiteral("normalize") : QStringLiteral("attenuate"));
    parser.option(option, QStringLiteral("DB"));
    if (!audiocli::parse(parser, args, 2))
        return parser.status();
    if (!normalize && !parser.isSet(option))
        return parser.fail(QStringLiteral("needs --db"));
    // The default applies only to normalize, since attenuate has already insisted on --db.
    double db = -0.3;
    QString error;
    // Normalize accepts a peak target from -120 to 0 dBFS; attenuate accepts -120 to 120, the sign
    // dropped below.
    if (!audiocli::doubleOption(parser, option, -120.0, normalize ? 0.0 : 120.0, db, error))
        return parser.fail(error);
    if (!normalize)
        db = -std::abs(db); // "--db 6" and "--db -6" both lower the level by 6 dB
    const QString in = parser.positional().at(0);
    const QString out = parser.positional().at(1);
    if (const int truncated = audiocli::refuseTruncated(in))
        return truncated;
    audiocli::quietLibraryOutput();
    CliProgressBar bar(normalize ? QStringLiteral("Normalizing") : QStringLiteral("Attenuating"));
    const audiocli::InterruptGuard guard;
    // Paths are passed as UTF-8 and the level in decibels as a float.
    const int result = LevelAudioFile(mode, in.toUtf8().constData(), out.toUtf8().constData(),
        audiocli::progress(bar), static_cast<float>(db));
    bar.finish();
    return result == NormLibResult::Success ? 0 : audiocli::failure(result, in, out);
}

// Registered as the `normalize` command, with its help text; it runs `level` in normalize mode.
const CliCommandRegistrar normalizeCommand({
    QStringLiteral("normalize"),
    QStringLiteral("scale an audio file so that its peak reaches a level"),
    QStringLiteral("Usage: loopdesk-cli normalize IN OUT [--level DB]\n\n"
                   "Writes IN scaled so that its largest sample magnitude reaches DB dBFS (default -0.3).\n"
                   "OUT keeps IN's rate, channels and bit depth; its extension picks the format.\n"
                   "Exit status as for 'convert'.\n\n"
                   "Example:\n"
                   "  loopdesk-cli normalize take.wav louder.wav --level -1")
        + cli::helpEnd(cli::E_ENV_NONE),
    [](const QStringList& args) { return level(NormLibLevelFunction::Normalize, args); },
});

// Registered as the `attenuate` command, with its help text; it runs `level` in attenuate mode.
const CliCommandRegistrar attenuateCommand({
    QStringLiteral("attenuate"),
    QStringLiteral("lower an audio file's level by a fixed amount"),
    QStringLiteral("Usage: loopdesk-cli attenuate IN OUT --db DB\n\n"
                   "Writes IN lowered by DB decibels (--db 6 and --db -6 both lower by 6 dB).\n"
                   "OUT keeps IN's rate, channels and bit depth; its extension picks the format.\n"
                   "Exit status as for 'convert'.\n\n"
                   "Example:\n"
                   "  loopdesk-cli attenuate take.wav quieter.wav --db 6")
        + cli::helpEnd(cli::E_ENV_NONE),
    [](const QStringList& args) { return level(NormLibLevelFunction::Attenuate, args); },
});
} // namespace
