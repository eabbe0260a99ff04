#include "audio_common.h"
#include "cli/clicommand.h"

#include <cmath>

namespace {
int level(NormLibLevelFunction::Enum mode, const QStringList& args)
{
    const bool normalize = mode == NormLibLevelFunction::Normalize;
    const QString option = normalize ? QStringLiteral("--level") : QStringLiteral("--db");
    const QString command = normalize ? QStringLiteral("normalize") : QStringLiteral("attenuate");
    const audiocli::Arguments a = audiocli::parse(args, {option}, {}, 2);
    if (!a.strError.isEmpty())
        return cli::fail(
            a.strError + QStringLiteral(" (see loopdesk-cli %1 --help)").arg(command), audiocli::kUsageError);
    if (!normalize && !a.options.contains(option))
        return cli::fail(QStringLiteral("attenuate needs --db"), audiocli::kUsageError);
    double db = -0.3;
    QString error;
    if (!audiocli::doubleOption(a, option, -120.0, normalize ? 0.0 : 120.0, db, error))
        return cli::fail(error, audiocli::kUsageError);
    if (!normalize)
        db = -std::abs(db); // "--db 6" and "--db -6" both lower the level by 6 dB
    const QString in = a.lstPositional[0];
    const QString out = a.lstPositional[1];
    if (const int truncated = audiocli::refuseTruncated(in))
        return truncated;
    audiocli::quietLibraryOutput();
    CliProgressBar bar(normalize ? QStringLiteral("Normalizing") : QStringLiteral("Attenuating"));
    const audiocli::InterruptGuard guard;
    const int result = LevelAudioFile(mode, in.toUtf8().constData(), out.toUtf8().constData(),
        audiocli::progress(bar), static_cast<float>(db));
    bar.finish();
    return result == NormLibResult::Success ? 0 : audiocli::failure(result, in, out);
}

const CliCommandRegistrar normalizeCommand({
    QStringLiteral("normalize"),
    QStringLiteral("scale an audio file so that its peak reaches a level"),
    QStringLiteral("Usage: loopdesk-cli normalize IN OUT [--level DB]\n\n"
                   "Writes IN scaled so that its largest sample magnitude reaches DB dBFS (default -0.3).\n"
                   "OUT keeps IN's rate, channels and bit depth; its extension picks the format.\n"
                   "Exit status as for 'convert'."),
    [](const QStringList& args) { return level(NormLibLevelFunction::Normalize, args); },
});

const CliCommandRegistrar attenuateCommand({
    QStringLiteral("attenuate"),
    QStringLiteral("lower an audio file's level by a fixed amount"),
    QStringLiteral("Usage: loopdesk-cli attenuate IN OUT --db DB\n\n"
                   "Writes IN lowered by DB decibels (--db 6 and --db -6 both lower by 6 dB).\n"
                   "OUT keeps IN's rate, channels and bit depth; its extension picks the format.\n"
                   "Exit status as for 'convert'."),
    [](const QStringList& args) { return level(NormLibLevelFunction::Attenuate, args); },
});
} // namespace
