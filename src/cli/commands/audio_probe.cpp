/*
 * Implements "probe". It first checks that the file exists and that its extension names a
 * supported format. It then opens an AudioReader and reads every frame in blocks to count the
 * frames and find the largest absolute sample. It reports these with the rate, channels, bits,
 * length in seconds, peak in dBFS and whether pedalwav accepts the file unchanged. The report is
 * either aligned text lines or one JSON object. A cancelled read ends the command through
 * audiocli::failure with Cancelled.
 */
#include "audio/audioformats.h"
#include "audio/pedalwav.h"
#include "audio_common.h"
#include "cli/clicommand.h"
#include "cli/jsonout.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace {
// Builds a name such as "major (sub)" from a libsndfile format code. The type mask and subtype
// mask split the code, and SFC_GET_FORMAT_INFO is asked for each part's name. An unknown major
// part reads "unknown", and an unknown subtype is left off.
QString formatText(int sfFormat)
{
    SF_FORMAT_INFO major {};
    major.format = sfFormat & SF_FORMAT_TYPEMASK;
    SF_FORMAT_INFO sub {};
    sub.format = sfFormat & SF_FORMAT_SUBMASK;
    const bool haveMajor = sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0;
    const bool haveSub = sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0;
    QString text = haveMajor ? QString::fromUtf8(major.name) : QStringLiteral("unknown");
    if (haveSub)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(sub.name));
    return text;
}

int probe(const QStringList& args)
{
    CliParser parser(QStringLiteral("probe"));
    parser.flag(QStringLiteral("json"));
    if (!audiocli::parse(parser, args, 1))
        return parser.status();
    const QString path = parser.positional().at(0);
    audiocli::quietLibraryOutput();
    if (!QFileInfo::exists(path))
        return audiocli::failure(NormLibResult::InputMissing, path, QString());
    // The extension is checked before opening, so an unsupported name exits with 10 +
    // FormatProblem instead of a reader failure.
    if (!audioformats::findByExtension(audioformats::extensionOf(path)))
        return cli::fail(
            QStringLiteral("unsupported format: '%1' (files are AIFF, WAV, FLAC or Ogg Vorbis, named "
                           "by their extension)")
                .arg(path),
            10 + NormLibResult::FormatProblem);
    const std::unique_ptr<AudioReader> reader = AudioReader::open(path);
    if (!reader)
        return audiocli::failure(NormLibResult::NoReader, path, QString());

    CliProgressBar bar(QStringLiteral("Reading"));
    const audiocli::InterruptGuard guard;
    const NormLibProgress progress = audiocli::progress(bar);
    constexpr long long block = 32768;
    // One block of interleaved samples: block frames times the channel count, in floats.
    std::vector<float> samples(static_cast<std::size_t>(block * reader->channels()));
    float peak = 0.0f;
    long long frames = 0;
    // read returns the number of frames it filled, and the loop stops once that is zero or less.
    for (long long n; (n = reader->read(samples.data(), block)) > 0;) {
        // Only the n × channels values just read are scanned. A short last block therefore never
        // counts stale samples left from the block before.
        for (long long i = 0; i < n * reader->channels(); ++i)
            peak = std::max(peak, std::fabs(samples[static_cast<std::size_t>(i)]));
        frames += n;
        // Percent is the frames read so far over the reader's declared count; for example, 65536
        // of 131072 gives 50. A declared count of zero or less keeps it at 0 instead of dividing
        // by zero. A false return from the callback means cancel.
        if (!progress(reader->frames() > 0 ? static_cast<int>(frames * 100 / reader->frames()) : 0))
            return audiocli::failure(NormLibResult::Cancelled, path, QString());
    }
    bar.finish();
    // Seconds come from the frames actually read, not the declared count: 96000 frames at 48000 Hz
    // give 2.000.
    const double seconds = static_cast<double>(frames) / reader->sampleRate();
    const bool pedalReady = pedalwav::isCanonicalPedalWav(path);
    // The JSON rounds seconds to 3 decimals and peak to 6 decimals. dBFS is 20·log10(peak) rounded
    // to 2 decimals by way of 2000·log10 / 100, so a peak of 0.5 gives -6.02.
    if (parser.isSet(QStringLiteral("json"))) {
        // "format" is the document's own version: the file's format goes by another name.
        jsonout::print(QJsonObject {
            {QStringLiteral("file"), path},
            {QStringLiteral("audioFormat"), formatText(reader->sfFormat())},
            {QStringLiteral("rate"), reader->sampleRate()},
            {QStringLiteral("channels"), reader->channels()},
            {QStringLiteral("bits"), reader->bitsPerSample()},
            {QStringLiteral("frames"), frames},
            {QStringLiteral("seconds"), std::round(seconds * 1000.0) / 1000.0},
            {QStringLiteral("peak"), std::round(static_cast<double>(peak) * 1e6) / 1e6},
            // JSON has no minus infinity: silence has no level.
            {QStringLiteral("peakDbfs"),
                peak > 0.0f ? QJsonValue(std::round(2000.0 * std::log10(static_cast<double>(peak))) / 100.0)
                            : QJsonValue()},
            {QStringLiteral("pedalReady"), pedalReady},
        });
        return 0;
    }
    cli::out(QStringLiteral("file:       %1").arg(path));
    cli::out(QStringLiteral("format:     %1").arg(formatText(reader->sfFormat())));
    cli::out(QStringLiteral("rate:       %1").arg(reader->sampleRate()));
    cli::out(QStringLiteral("channels:   %1").arg(reader->channels()));
    cli::out(QStringLiteral("bits:       %1").arg(reader->bitsPerSample()));
    cli::out(QStringLiteral("frames:     %1").arg(frames));
    cli::out(QStringLiteral("seconds:    %1").arg(seconds, 0, 'f', 3));
    // A peak of 0 is printed as minus infinity rather than taking the log of zero.
    cli::out(QStringLiteral("peak:       %1 (%2 dBFS)")
                 .arg(static_cast<double>(peak), 0, 'f', 6)
                 .arg(peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -INFINITY, 0, 'f', 2));
    cli::out(
        QStringLiteral("pedal-ready: %1").arg(pedalReady ? QStringLiteral("yes") : QStringLiteral("no")));
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("probe"),
    QStringLiteral("show an audio file's format, rate, channels, length and peak"),
    QStringLiteral("Usage: loopdesk-cli probe FILE [--json]\n\n"
                   "Prints the format, sample rate, channels, bits per sample, frames, seconds and peak\n"
                   "of FILE, and whether it is a WAV the pedal can take unchanged.\n"
                   "--json prints the same as a JSON object.\n"
                   "Exit status: 0 done, 2 usage error, 11 missing, 12 unreadable, 14 unsupported format.\n\n"
                   "Examples:\n"
                   "  loopdesk-cli probe take.wav\n"
                   "  loopdesk-cli probe --json -- -take-.wav")
        + cli::helpEnd(cli::E_ENV_NONE),
    probe,
});
} // namespace
