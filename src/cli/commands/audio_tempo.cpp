/*
 * Implements "tempo". tempo::candidates turns the file into a length, candidate tempos and an
 * optional heard estimate, using the beats per bar from --beats (1 to 16, default 4). These are
 * printed as text lines or as one JSON object. A path that is not a regular file exits with
 * InputMissing. Any error string from the analysis exits with NoReader.
 */
#include "audio/tempocandidates.h"
#include "audio_common.h"
#include "cli/clicommand.h"
#include "cli/jsonout.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {
int tempoCommand(const QStringList& args)
{
    CliParser parser(QStringLiteral("tempo"));
    parser.option(QStringLiteral("beats"), QStringLiteral("N")).flag(QStringLiteral("json"));
    if (!audiocli::parse(parser, args, 1))
        return parser.status();
    // 4 stands unless intOption reads a --beats value; a value outside 1..16 is a usage error.
    int beats = 4;
    QString error;
    if (!audiocli::intOption(parser, QStringLiteral("beats"), 1, 16, beats, error))
        return parser.fail(error);
    const QString path = parser.positional().at(0);
    audiocli::quietLibraryOutput();
    // isFile, unlike exists, also turns away a directory.
    if (!QFileInfo(path).isFile())
        return audiocli::failure(NormLibResult::InputMissing, path, QString());

    const stTempoResult result = tempo::candidates(path, beats);
    // The error text is dropped; the exit status only says the file was unreadable.
    if (!result.strError.isEmpty())
        return audiocli::failure(NormLibResult::NoReader, path, QString());

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const stTempoCandidate& c : result.candidates) {
            // BPM is rounded to one decimal, so 119.96 becomes 120.0.
            list.append(QJsonObject {{QStringLiteral("bpm"), std::round(c.dBpm * 10.0) / 10.0},
                {QStringLiteral("bars"), c.iBars}, {QStringLiteral("label"), tempo::label(c)}});
        }
        QJsonObject root {{QStringLiteral("file"), path}, {QStringLiteral("seconds"), result.dSeconds},
            {QStringLiteral("beatsPerBar"), beats}, {QStringLiteral("candidates"), list}};
        // A missing estimate is null here and "no pulse" in the text output.
        root.insert(QStringLiteral("estimate"),
            result.estimate ? QJsonValue(std::round(*result.estimate * 10.0) / 10.0) : QJsonValue());
        jsonout::print(root);
        return 0;
    }
    cli::out(QStringLiteral("length:    %1 s, %2 beats per bar").arg(result.dSeconds, 0, 'f', 3).arg(beats));
    cli::out(result.estimate ? QStringLiteral("heard:     %1 BPM").arg(*result.estimate, 0, 'f', 1)
                             : QStringLiteral("heard:     no pulse"));
    // Candidates print in the order the result holds them, using the same label text as the JSON
    // "label" field.
    for (const stTempoCandidate& c : result.candidates)
        cli::out(tempo::label(c));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("tempo"),
    QStringLiteral("list the tempos at which a loop is a whole number of bars"),
    QStringLiteral("Usage: loopdesk-cli tempo FILE [--beats N] [--json]\n\n"
                   "Lists the tempos from 40 to 240 BPM at which FILE is 1 to 32 whole bars of N beats\n"
                   "(default 4), the one nearest the tempo heard in the audio first.\n"
                   "--json prints the same as a JSON object.\n"
                   "Exit status: 0 done, 2 usage error, 11 missing, 12 unreadable.\n\n"
                   "Examples:\n"
                   "  loopdesk-cli tempo loop.wav\n"
                   "  loopdesk-cli tempo waltz.wav --beats 3 --json")
        + cli::helpEnd(cli::E_ENV_NONE),
    tempoCommand,
});
} // namespace
