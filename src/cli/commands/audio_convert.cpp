#include "audio/audioformats.h"
#include "audio_common.h"
#include "cli/clicommand.h"

#include <QFileInfo>

namespace {
int convert(const QStringList& args)
{
    const audiocli::Arguments a = audiocli::parse(args,
        {QStringLiteral("--rate"), QStringLiteral("--channels"), QStringLiteral("--bits"),
            QStringLiteral("--threads")},
        {QStringLiteral("--mix"), QStringLiteral("--loop")}, 2);
    if (!a.strError.isEmpty())
        return cli::fail(
            a.strError + QStringLiteral(" (see loopdesk-cli convert --help)"), audiocli::kUsageError);
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int threads = 0;
    QString error;
    if (!audiocli::intOption(a, QStringLiteral("--rate"), 0, 768000, rate, error)
        || !audiocli::intOption(a, QStringLiteral("--channels"), 1, 64, channels, error)
        || !audiocli::intOption(a, QStringLiteral("--bits"), 16, 32, bits, error)
        || !audiocli::intOption(a, QStringLiteral("--threads"), 1, 64, threads, error))
        return cli::fail(error, audiocli::kUsageError);
    if (a.options.contains(QStringLiteral("--bits")) && bits != 16 && bits != 24 && bits != 32)
        return cli::fail(QStringLiteral("--bits must be 16, 24 or 32"), audiocli::kUsageError);
    const QString in = a.lstPositional[0];
    const QString out = a.lstPositional[1];
    if (const int truncated = audiocli::refuseTruncated(in))
        return truncated;

    // Fill what was not asked for from the input, keeping bit depths the output format can hold.
    const AudioFileFormat* outFormat = audioformats::findByExtension(audioformats::extensionOf(out));
    if (QFileInfo::exists(in) && audioformats::findByExtension(audioformats::extensionOf(in))) {
        if (const std::unique_ptr<AudioReader> reader = AudioReader::open(in)) {
            const int inBits = reader->bitsPerSample();
            const bool flacOut = outFormat && outFormat->iMajor == SF_FORMAT_FLAC;
            if (bits == 0 && channels == 0) {
                if (flacOut && inBits > 24) {
                    channels = reader->channels();
                    bits = 24;
                }
            } else {
                if (channels == 0)
                    channels = reader->channels();
                if (bits == 0)
                    bits = inBits == 16 || inBits == 24 ? inBits : (inBits < 16 ? 16 : (flacOut ? 24 : 32));
            }
        }
    }
    audiocli::quietLibraryOutput();
    CliProgressBar bar(QStringLiteral("Converting"));
    const audiocli::InterruptGuard guard;
    NormLibConvertOptions options;
    options.bLoop = a.options.contains(QStringLiteral("--loop"));
    options.iThreads = threads;
    const int result = ConvertAudioFile(in.toUtf8().constData(), out.toUtf8().constData(), channels,
        a.options.contains(QStringLiteral("--mix")), bits, static_cast<unsigned int>(rate),
        audiocli::progress(bar), options);
    bar.finish();
    if (result != NormLibResult::Success)
        return audiocli::failure(result, in, out);
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("convert"),
    QStringLiteral("convert an audio file's format, rate, channels or bit depth"),
    QStringLiteral(
        "Usage: loopdesk-cli convert IN OUT [--rate R] [--channels C] [--bits B] [--mix] [--loop]\n"
        "                            [--threads N]\n\n"
        "Converts IN to OUT; OUT's extension picks the format (.wav, .aif/.aiff, .flac, .ogg).\n"
        "  --rate R      output sample rate in Hz (0 or absent keeps the input's)\n"
        "  --channels C  output channel count (absent keeps the input's)\n"
        "  --bits B      16, 24 or 32 bits per sample (absent keeps the input's where the format can)\n"
        "  --mix         with --channels 1, average all input channels instead of keeping the first\n"
        "  --loop        IN is a loop: its end leads into its start after the conversion as before\n"
        "  --threads N   use at most N threads (the output is the same whatever N is)\n\n"
        "A 16-bit 44100 Hz WAV of one or two channels is written the way the pedal reads it.\n"
        "Exit status: 0 done, 2 usage error, 11 input missing, 12 input unreadable,\n"
        "13 output not writable, 14 unsupported format, 15 stopped (Ctrl+C)."),
    convert,
});
} // namespace
