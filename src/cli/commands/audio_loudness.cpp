/*
 * Implements the `loudness` command in two modes. Without --match it measures each file's
 * integrated loudness and true peak and prints one row per file, as text or as a single JSON
 * object, continuing past files that fail. With --match it measures one input, computes a gain
 * towards the target limited by a true-peak ceiling, applies that gain into the output under a
 * progress bar, and reports the before values with the gain used. Non-finite measurements stand
 * for silence and are printed as "silent" or JSON null.
 */
#include "audio/loudness.h"
#include "audio_common.h"
#include "cli/clicommand.h"
#include "cli/jsonout.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {
// JSON has no infinity: silence has no loudness and no peak.
QJsonValue finiteOrNull(double value)
{
    // Rounded to two decimals, e.g. -16.237 becomes -16.24; an infinite value becomes null.
    return std::isfinite(value) ? QJsonValue(std::round(value * 100.0) / 100.0) : QJsonValue();
}

QString figure(double value, const QString& strUnit)
{
    // One decimal, e.g. -16.237 prints as "-16.2 LUFS".
    return std::isfinite(value) ? QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(strUnit)
                                : QStringLiteral("silent");
}

int match(CliParser& parser)
{
    double target = loudness::kDefaultTargetLufs;
    double ceiling = loudness::kDefaultCeilingDbtp;
    QString error;
    if (!audiocli::doubleOption(parser, QStringLiteral("match"), -70.0, 0.0, target, error)
        || !audiocli::doubleOption(parser, QStringLiteral("ceiling"), -20.0, 0.0, ceiling, error))
        return parser.fail(error);
    // parse accepted one or more files, so the exact count for this mode is checked here.
    if (parser.positional().size() != 2)
        return parser.fail(QStringLiteral("--match needs an input and an output file") + parser.seeHelp());
    const QString in = parser.positional().at(0);
    const QString out = parser.positional().at(1);
    if (const int truncated = audiocli::refuseTruncated(in))
        return truncated;
    audiocli::quietLibraryOutput();
    loudness::stLoudness before;
    // Measured before anything is written; a file that cannot be measured exits with the
    // unreadable-input status.
    if (!loudness::measure(in, before, &error))
        return cli::fail(
            QStringLiteral("cannot measure '%1': %2").arg(in, error), 10 + NormLibResult::NoReader);
    // The gain comes from the before measurement, the target and the ceiling together.
    const double gain = loudness::matchGainDb(before, target, ceiling);
    CliProgressBar bar(QStringLiteral("Matching loudness"));
    const audiocli::InterruptGuard guard;
    const int result = loudness::applyGain(in, out, gain, audiocli::progress(bar));
    bar.finish();
    if (result != NormLibResult::Success)
        return audiocli::failure(result, in, out);
    cli::info(QStringLiteral("%1: %2, true peak %3; gain %4 dB%5")
                  .arg(in, figure(before.dIntegratedLufs, QStringLiteral("LUFS")),
                      figure(before.dTruePeakDbtp, QStringLiteral("dBTP")))
                  .arg(gain, 0, 'f', 2)
                  .arg(gain < target - before.dIntegratedLufs - 0.005
                          ? QStringLiteral(" (held by the true-peak ceiling)")
                          : QString()));
    return 0;
}

int measureAll(const QStringList& args)
{
    CliParser parser(QStringLiteral("loudness"));
    parser.option(QStringLiteral("match"), QStringLiteral("LUFS"))
        .option(QStringLiteral("ceiling"), QStringLiteral("DBTP"))
        .flag(QStringLiteral("json"));
    if (!audiocli::parse(parser, args, -1))
        return parser.status();
    // --match takes over the whole command, so --json has no effect in that mode.
    if (parser.isSet(QStringLiteral("match")))
        return match(parser);
    audiocli::quietLibraryOutput();
    const bool json = parser.isSet(QStringLiteral("json"));
    QJsonArray rows;
    int status = 0;
    const QStringList files = parser.positional();
    for (const QString& path : files) {
        loudness::stLoudness measured;
        QString error;
        // A file that cannot be measured is reported on the error stream and the loop moves on;
        // the final status records that at least one failed.
        if (!loudness::measure(path, measured, &error)) {
            cli::err(QStringLiteral("loopdesk-cli: cannot measure '%1': %2").arg(path, error));
            status = 10 + NormLibResult::NoReader;
            // In JSON mode the failure also becomes a row with the file and the reason, so the
            // array still has one entry per file.
            if (json)
                rows.append(QJsonObject {{QStringLiteral("file"), path}, {QStringLiteral("error"), error}});
            continue;
        }
        const double gain
            = loudness::matchGainDb(measured, loudness::kDefaultTargetLufs, loudness::kDefaultCeilingDbtp);
        if (json) {
            rows.append(QJsonObject {
                {QStringLiteral("file"), path},
                {QStringLiteral("lufs"), finiteOrNull(measured.dIntegratedLufs)},
                {QStringLiteral("truePeakDbtp"), finiteOrNull(measured.dTruePeakDbtp)},
                {QStringLiteral("seconds"), std::round(measured.dSeconds * 1000.0) / 1000.0},
                {QStringLiteral("gainTo-16Lufs"), std::round(gain * 100.0) / 100.0},
            });
        } else {
            cli::out(QStringLiteral("%1\t%2\t%3\tgain to -16 LUFS: %4 dB")
                         .arg(cli::printable(path), figure(measured.dIntegratedLufs, QStringLiteral("LUFS")),
                             figure(measured.dTruePeakDbtp, QStringLiteral("dBTP")))
                         .arg(std::fabs(gain) < 0.05 ? 0.0 : gain, 0, 'f', 1));
        }
    }
    if (json)
        jsonout::print(QJsonObject {{QStringLiteral("files"), rows}});
    return status;
}

// Registered as the `loudness` command, with its help text; both modes run through measureAll.
const CliCommandRegistrar loudnessCommand({
    QStringLiteral("loudness"),
    QStringLiteral("measure loudness (LUFS) and true peak, or bring a file to a loudness"),
    QStringLiteral("Usage: loopdesk-cli loudness FILE... [--json]\n"
                   "       loopdesk-cli loudness --match LUFS [--ceiling DBTP] IN OUT\n\n"
                   "Measures each FILE's integrated loudness (EBU R128, LUFS) and true peak (dBTP), with\n"
                   "the gain that would bring it to -16 LUFS. With --match, writes IN brought to LUFS\n"
                   "(-70 to 0), or as close as the true-peak ceiling allows (--ceiling, default -1 dBTP).\n"
                   "--json prints the measurements as a JSON object, one entry per FILE.\n"
                   "OUT keeps IN's rate, channels and bit depth. Exit status as for 'convert'.\n\n"
                   "Examples:\n"
                   "  loopdesk-cli loudness --json *.wav\n"
                   "  loopdesk-cli loudness --match -14 take.wav take-14.wav")
        + cli::helpEnd(cli::E_ENV_NONE),
    measureAll,
});
} // namespace
