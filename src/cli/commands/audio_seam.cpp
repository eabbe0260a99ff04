/*
 * Implements "seam". loopjoin::measure judges whether the jump from a loop's last sample back to
 * its first is audible, and the verdict is printed as one JSON line or a sentence. With --fix, the
 * file is then passed to loopjoin::smooth, which writes a smoothed copy. A failed measurement
 * exits with 10 + NoReader. A file that audiocli::refuseTruncated rejects is not fixed, and its
 * status is returned.
 */
#include "audio/loopjoin.h"
#include "audio_common.h"
#include "cli/clicommand.h"
#include "cli/jsonout.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {
// Rounds to one decimal for JSON, so -12.345 gives -12.3. Infinity or NaN becomes null, which JSON
// can hold where it cannot hold those values.
QJsonValue finiteOrNull(double value)
{
    return std::isfinite(value) ? QJsonValue(std::round(value * 10.0) / 10.0) : QJsonValue();
}

int seam(const QStringList& args)
{
    CliParser parser(QStringLiteral("seam"));
    parser.option(QStringLiteral("fix"), QStringLiteral("OUT")).flag(QStringLiteral("json"));
    if (!audiocli::parse(parser, args, 1))
        return parser.status();
    const QString in = parser.positional().at(0);
    audiocli::quietLibraryOutput();
    loopjoin::stJoin join;
    QString error;
    if (!loopjoin::measure(in, join, &error))
        return cli::fail(QStringLiteral("cannot measure the join of '%1': %2").arg(in, error),
            10 + NormLibResult::NoReader);
    // The verdict is printed before any fix, so a --fix run also shows what was measured.
    if (parser.isSet(QStringLiteral("json"))) {
        // One line, as it always was: a script may read it with a line reader.
        jsonout::print(
            QJsonObject {
                {QStringLiteral("file"), in},
                {QStringLiteral("audible"), join.bAudible},
                {QStringLiteral("jumpDbfs"), finiteOrNull(join.dJumpDbfs)},
                {QStringLiteral("ratioDb"), finiteOrNull(join.dRatioDb)},
            },
            jsonout::E_LAYOUT::OneLine);
    } else if (join.bAudible) {
        cli::out(QStringLiteral("%1: the join clicks: a jump of %2 dBFS, %3 dB above the audio around it")
                     .arg(cli::printable(in))
                     .arg(join.dJumpDbfs, 0, 'f', 1)
                     .arg(join.dRatioDb, 0, 'f', 1));
    } else {
        cli::out(QStringLiteral("%1: the join is smooth").arg(cli::printable(in)));
    }
    // An empty value, as for an absent --fix, means measuring only. The exit status is then 0
    // whether or not the join clicks.
    const QString out = parser.value(QStringLiteral("fix"));
    if (out.isEmpty())
        return 0;
    // refuseTruncated returns 0 to let the fix go on; any other value is used as the exit status.
    if (const int truncated = audiocli::refuseTruncated(in))
        return truncated;
    CliProgressBar bar(QStringLiteral("Smoothing the join"));
    const audiocli::InterruptGuard guard;
    // Success gives exit 0; any other result is mapped with both paths named.
    const int result = loopjoin::smooth(in, out, audiocli::progress(bar));
    bar.finish();
    return result == NormLibResult::Success ? 0 : audiocli::failure(result, in, out);
}

const CliCommandRegistrar seamCommand({
    QStringLiteral("seam"),
    QStringLiteral("find a click where a loop jumps from its end back to its start, and smooth it"),
    QStringLiteral("Usage: loopdesk-cli seam FILE [--fix OUT] [--json]\n\n"
                   "Measures how far the samples right after the join (FILE's last sample leading\n"
                   "into its first) depart from what the audio before them predicts, against the same\n"
                   "measure everywhere else in FILE; 12 dB above it (and above -60 dBFS) is a click.\n"
                   "With --fix, writes OUT with the join smoothed over 5 ms on each side; the length\n"
                   "stays the same to the frame. Exit status as for 'convert'.\n\n"
                   "Examples:\n"
                   "  loopdesk-cli seam loop.wav\n"
                   "  loopdesk-cli seam loop.wav --fix smooth.wav")
        + cli::helpEnd(cli::E_ENV_NONE),
    seam,
});
} // namespace
