/*
 * Implements the `convert` command, which turns one file into another or, with --out-dir, each of
 * several files into a folder. Every path converges on convertFile, which refuses truncated WAV
 * input, fills unrequested channel and bit counts from the input, and calls ConvertAudioFile with
 * a progress bar. Standard input and output are handled as files in a temporary working folder:
 * the input is copied there whole and renamed after its detected format, and the output is written
 * there and copied out only after success. An InterruptGuard spans the entire command, and stop
 * signals are checked between steps as well as through the progress callback.
 */
#include "audio/audioformats.h"
#include "audio_common.h"
#include "cli/clicommand.h"
#include "cli/stopsignals.h"
#include "core/paths.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

namespace {
// What `-` stands for in the messages.
const QString kStdin = QStringLiteral("standard input");
const QString kStdout = QStringLiteral("standard output");

// Zero in every field means the option was not given; convertFile may fill iChannels and iBits
// before they reach ConvertAudioFile.
struct stOptions {
    int iRate = 0;
    int iChannels = 0;
    int iBits = 0;
    int iThreads = 0;
    bool bMix = false;
    bool bLoop = false;
};

// One conversion between two files; `strInShown` and `strOutShown` name them in messages (a
// working file stands for standard input or output). Returns the exit status.
int convertFile(const QString& strIn, const QString& strOut, const QString& strInShown,
    const QString& strOutShown, stOptions options)
{
    // Done before anything is probed or written, so a truncated input never produces a partial
    // output.
    if (const int truncated = audiocli::refuseTruncated(strIn, strInShown))
        return truncated;
    // Fill what was not asked for from the input, keeping bit depths the output format can hold.
    const AudioFileFormat* outFormat = audioformats::findByExtension(audioformats::extensionOf(strOut));
    // The input is probed only when it exists under a known extension; otherwise the options pass
    // through unchanged and ConvertAudioFile reports the problem.
    if (QFileInfo::exists(strIn) && audioformats::findByExtension(audioformats::extensionOf(strIn))) {
        if (const std::unique_ptr<AudioReader> reader = AudioReader::open(strIn)) {
            const int inBits = reader->bitsPerSample();
            const bool flacOut = outFormat && outFormat->iMajor == SF_FORMAT_FLAC;
            // With neither --bits nor --channels given, both stay zero except for FLAC output from
            // input deeper than 24 bits, where both are set: the input's channel count and 24
            // bits.
            if (options.iBits == 0 && options.iChannels == 0) {
                if (flacOut && inBits > 24) {
                    options.iChannels = reader->channels();
                    options.iBits = 24;
                }
            } else {
                if (options.iChannels == 0)
                    options.iChannels = reader->channels();
                // Bit depth when only channels were asked: 16 and 24 stay; anything under 16 (e.g.
                // 8) becomes 16; anything else (e.g. 20 or 32) becomes 24 for FLAC and 32
                // otherwise.
                if (options.iBits == 0)
                    options.iBits
                        = inBits == 16 || inBits == 24 ? inBits : (inBits < 16 ? 16 : (flacOut ? 24 : 32));
            }
        }
    }
    CliProgressBar bar(QStringLiteral("Converting"));
    NormLibConvertOptions convertOptions;
    convertOptions.bLoop = options.bLoop;
    convertOptions.iThreads = options.iThreads;
    // Paths are passed in the local file-name encoding; a rate of 0 keeps the input's rate.
    const int result = ConvertAudioFile(QFile::encodeName(strIn).constData(),
        QFile::encodeName(strOut).constData(), options.iChannels, options.bMix, options.iBits,
        static_cast<unsigned int>(options.iRate), audiocli::progress(bar), convertOptions);
    bar.finish();
    if (result != NormLibResult::Success)
        return audiocli::failure(result, strIn, strOut, strInShown, strOutShown);
    return 0;
}

// The extension a file of this libsndfile format is read under, or empty for a format the
// tool does not take.
QString extensionForContent(int iSfFormat)
{
    // Only the container type is compared, subtype bits masked off; the four WAV-family containers
    // all become "wav", so an RF64 on standard input is read under a .wav name.
    switch (iSfFormat & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return QStringLiteral("wav");
    case SF_FORMAT_AIFF:
        return QStringLiteral("aiff");
    case SF_FORMAT_FLAC:
        return QStringLiteral("flac");
    case SF_FORMAT_OGG:
        return QStringLiteral("ogg");
    case SF_FORMAT_MPEG:
        return QStringLiteral("mp3");
    default:
        return {};
    }
}

// Standard input whole into a file of the working folder, named for what its content is (the
// conversion takes its input's format from the name). Returns 0 or the exit status.
int takeStandardInput(const QString& strFolder, QString& strPath)
{
    // Reading a terminal would wait for typed input, so it is refused as a usage error before
    // anything is created.
    if (::isatty(STDIN_FILENO) == 1)
        return cli::fail(QStringLiteral("'-' reads audio from standard input, which is a terminal; "
                                        "pipe or redirect a file into it"),
            audiocli::kUsageError);
    // Written first without an extension because the format is known only after the content is
    // read back.
    const QString raw = strFolder + QStringLiteral("/input");
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly))
        return cli::fail(
            QStringLiteral("no room for standard input in %1").arg(strFolder), 10 + NormLibResult::NoReader);
    char buffer[65536];
    for (;;) {
        // Raw reads in 64 KiB blocks until end of file; a read interrupted by a signal is retried
        // rather than treated as an error.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cli::fail(QStringLiteral("standard input cannot be read"), 10 + NormLibResult::NoReader);
        if (n == 0)
            break;
        if (file.write(buffer, n) != n)
            return cli::fail(
                QStringLiteral("standard input does not fit into %1: %2").arg(strFolder, file.errorString()),
                10 + NormLibResult::NoReader);
        // Checked after each block, so Ctrl+C during a long pipe stops with the cancelled status
        // without a message; the partial copy lies inside the caller's temporary folder.
        if (stopsignals::caught() != 0)
            return 10 + NormLibResult::Cancelled;
    }
    file.close();
    // An empty pipe is reported plainly instead of as an unreadable audio file.
    if (file.size() == 0)
        return cli::fail(QStringLiteral("standard input is empty"), 10 + NormLibResult::NoReader);
    // The reader is used only to learn the content's format, not to convert.
    const std::unique_ptr<AudioReader> reader = AudioReader::open(raw, AudioReader::E_SAMPLES_UNCHECKED);
    if (!reader) {
        // The reader's own words: "not an audio file", or a WAV cut short with both counts.
        const QString why = AudioReader::whyNotOpened(raw);
        return cli::fail(QStringLiteral("standard input cannot be read as audio")
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
            10 + NormLibResult::NoReader);
    }
    const QString extension = extensionForContent(reader->sfFormat());
    if (extension.isEmpty())
        return cli::fail(QStringLiteral("standard input is audio in a format the tool does not read "
                                        "(it reads AIFF, WAV, FLAC, Ogg Vorbis and MP3)"),
            10 + NormLibResult::FormatProblem);
    // E.g. ".../input" becomes ".../input.flac" for FLAC content, so the conversion picks its
    // reader by the name.
    strPath = raw + QLatin1Char('.') + extension;
    if (!QFile::rename(raw, strPath))
        return cli::fail(QStringLiteral("standard input cannot be kept in %1").arg(strFolder),
            10 + NormLibResult::NoReader);
    return 0;
}

// The finished output onto standard output, whole.
int giveStandardOutput(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return cli::fail(
            QStringLiteral("the converted audio cannot be read back"), 10 + NormLibResult::OutputNotWritable);
    // Anything still buffered in the C stdout stream goes out before the raw descriptor writes, so
    // the two cannot interleave.
    std::fflush(stdout);
    while (!file.atEnd()) {
        const QByteArray block = file.read(65536);
        qsizetype done = 0;
        // Loops over partial writes; an interrupted write is retried, and a write of zero bytes
        // counts as failure so the loop cannot spin.
        while (done < block.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, block.constData() + done, size_t(block.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return cli::fail(QStringLiteral("standard output cannot be written"),
                    10 + NormLibResult::OutputNotWritable);
            done += n;
        }
    }
    return 0;
}

// --type: the extension written where no file name gives one; empty when absent.
bool typeOption(const CliParser& parser, QString& strType, QString& strError)
{
    if (!parser.isSet(QStringLiteral("type")))
        return true;
    // Lowercased so "WAV" is accepted, while the error quotes the text as the user typed it.
    strType = parser.value(QStringLiteral("type")).toLower();
    if (audioformats::findByExtension(strType) == nullptr) {
        strError = QStringLiteral("--type takes wav, flac, aiff or ogg, not '%1'")
                       .arg(parser.value(QStringLiteral("type")));
        return false;
    }
    return true;
}

// IN OUT, either of them `-`.
int convertOne(const QString& strIn, const QString& strOut, const QString& strType, const stOptions& options)
{
    // Standard output has no file name to pick a format, so --type is required there.
    if (strOut == QLatin1StringView("-")) {
        if (strType.isEmpty())
            return cli::fail(
                QStringLiteral("writing to standard output needs --type (wav, flac, aiff or ogg)"),
                audiocli::kUsageError);
        // Binary audio on a terminal is refused as a usage error.
        if (::isatty(STDOUT_FILENO) == 1)
            return cli::fail(
                QStringLiteral("audio is not written to a terminal; redirect standard output to a "
                               "file or a pipe"),
                audiocli::kUsageError);
    } else if (!strType.isEmpty()) {
        const AudioFileFormat* named = audioformats::findByExtension(audioformats::extensionOf(strOut));
        // Compares what findByExtension returns for each, not the extension strings themselves.
        if (named != audioformats::findByExtension(strType))
            return cli::fail(QStringLiteral("--type %1 does not match '%2': a named output's extension picks "
                                            "its format")
                                 .arg(strType, strOut),
                audiocli::kUsageError);
    }
    // Only plain files on both sides skip the working folder.
    if (strIn != QLatin1StringView("-") && strOut != QLatin1StringView("-"))
        return convertFile(strIn, strOut, strIn, strOut, options);

    // Standard input is taken whole before converting, and standard output gets the result only
    // once it is whole: a failure or Ctrl+C never leaves half a file in a pipe.
    const QString base = strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath;
    // QTemporaryDir fills in the XXXXXX and deletes the folder with everything in it when `work`
    // goes out of scope, including on every early return below.
    const QTemporaryDir work(base + QStringLiteral("/convert-XXXXXX"));
    if (!work.isValid())
        return cli::fail(QStringLiteral("no working folder can be made in %1").arg(base),
            10 + NormLibResult::OutputNotWritable);
    QString in = strIn;
    if (strIn == QLatin1StringView("-")) {
        if (const int status = takeStandardInput(work.path(), in))
            return status;
    }
    const bool toStdout = strOut == QLatin1StringView("-");
    // The working output is named "output.<type>" so its extension selects the format.
    const QString out = toStdout ? work.filePath(QStringLiteral("output.") + strType) : strOut;
    if (const int status = convertFile(
            in, out, strIn == QLatin1StringView("-") ? kStdin : strIn, toStdout ? kStdout : strOut, options))
        return status;
    // A stop caught after the conversion finished still withholds the output from standard output.
    if (stopsignals::caught() != 0)
        return 10 + NormLibResult::Cancelled;
    return toStdout ? giveStandardOutput(out) : 0;
}

// --out-dir DIR FILE...: each file into DIR under its own name. One that fails is named and the
// others still go; the status is 0 when all went, the failure's own when none did, else 5.
int convertBatch(
    const QStringList& lstInputs, const QString& strDir, const QString& strType, const stOptions& options)
{
    // Output names come from the input's name, which '-' does not have.
    if (lstInputs.contains(QStringLiteral("-")))
        return cli::fail(QStringLiteral("'-' has no name to give its output in --out-dir; convert it alone"),
            audiocli::kUsageError);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(strDir))
        return cli::fail(
            QStringLiteral("'%1' cannot be made").arg(strDir), 10 + NormLibResult::OutputNotWritable);
    // Keyed by absolute path so two spellings of one output path collide.
    QHash<QString, QString> written; // output -> the input it came from
    int firstFailure = 0;
    int failures = 0;
    qsizetype tried = 0;
    for (const QString& in : lstInputs) {
        if (stopsignals::caught() != 0)
            break;
        ++tried;
        int status = 0;
        // Output name: "a.b.FLAC" without --type becomes "DIR/a.b.flac"; a name with no extension
        // keeps its full file name, e.g. "take" with --type wav becomes "DIR/take.wav".
        const QString given = audioformats::extensionOf(in);
        const QString extension = strType.isEmpty() ? given.toLower() : strType;
        const QString out = QDir(strDir).filePath(
                                given.isEmpty() ? QFileInfo(in).fileName() : QFileInfo(in).completeBaseName())
            + QLatin1Char('.') + extension;
        const QString outKey = QFileInfo(out).absoluteFilePath();
        // Without --type, an input whose own extension names no writable format cannot get an
        // output name, so it is refused.
        if (strType.isEmpty() && audioformats::findByExtension(given) == nullptr) {
            status = cli::fail(QStringLiteral("'%1': its format is not one the tool writes; give --type "
                                              "(wav, flac, aiff or ogg)")
                                   .arg(in),
                10 + NormLibResult::FormatProblem);
        } else if (QFileInfo(in).exists()
            && QFileInfo(in).canonicalFilePath() == QFileInfo(out).canonicalFilePath()) {
            status = cli::fail(QStringLiteral("'%1' would be replaced by its own output; choose another "
                                              "--out-dir")
                                   .arg(in),
                10 + NormLibResult::OutputNotWritable);
        } else if (written.contains(outKey)) {
            status
                = cli::fail(QStringLiteral("'%1' would overwrite '%2', converted from '%3'; it was left out")
                                .arg(in, out, written.value(outKey)),
                    10 + NormLibResult::OutputNotWritable);
        } else {
            status = convertFile(in, out, in, out, options);
            if (status == 0)
                written.insert(outKey, in);
        }
        if (status != 0) {
            ++failures;
            if (firstFailure == 0)
                firstFailure = status;
        } else {
            cli::info(QStringLiteral("%1 -> %2").arg(in, out));
        }
    }
    // Zero only when no stop cut the loop short and nothing failed.
    if (failures == 0 && tried == lstInputs.size())
        return 0;
    // E.g. three files all failing return the first one's status; three files with one failure
    // return E_EXIT_PARTIAL.
    if (failures == tried)
        return firstFailure;
    return cli::E_EXIT_PARTIAL;
}

int convert(const QStringList& args)
{
    CliParser parser(QStringLiteral("convert"));
    parser.option(QStringLiteral("rate"), QStringLiteral("R"))
        .option(QStringLiteral("channels"), QStringLiteral("C"))
        .option(QStringLiteral("bits"), QStringLiteral("B"))
        .option(QStringLiteral("threads"), QStringLiteral("N"))
        .option(QStringLiteral("type"), QStringLiteral("T"))
        .option(QStringLiteral("out-dir"), QStringLiteral("DIR"))
        .flag(QStringLiteral("mix"))
        .flag(QStringLiteral("loop"));
    // The file count depends on --out-dir, so it is checked here rather than by parse.
    if (!audiocli::parse(parser, args, audiocli::kAnyPositional))
        return parser.status();
    const bool batch = parser.isSet(QStringLiteral("out-dir"));
    const QStringList files = parser.positional();
    if (batch && files.isEmpty())
        return parser.fail(QStringLiteral("expected one or more files") + parser.seeHelp());
    if (!batch && files.size() != 2)
        return parser.fail(QStringLiteral("expected an input and an output file") + parser.seeHelp());
    stOptions options;
    QString type;
    QString error;
    // Evaluation stops at the first bad option, so `error` holds that option's message only.
    if (!audiocli::intOption(parser, QStringLiteral("rate"), 0, 768000, options.iRate, error)
        || !audiocli::intOption(parser, QStringLiteral("channels"), 1, 64, options.iChannels, error)
        || !audiocli::intOption(parser, QStringLiteral("bits"), 16, 32, options.iBits, error)
        || !audiocli::intOption(parser, QStringLiteral("threads"), 1, 64, options.iThreads, error)
        || !typeOption(parser, type, error))
        return parser.fail(error);
    // The range check lets 17 to 31 through; this narrows them to the three depths, e.g. 20 is
    // refused.
    if (parser.isSet(QStringLiteral("bits")) && options.iBits != 16 && options.iBits != 24
        && options.iBits != 32)
        return parser.fail(QStringLiteral("--bits must be 16, 24 or 32"));
    options.bMix = parser.isSet(QStringLiteral("mix"));
    options.bLoop = parser.isSet(QStringLiteral("loop"));
    audiocli::quietLibraryOutput();
    // Lives until convert returns, covering the conversion, the batch loop and the copy to
    // standard output.
    const audiocli::InterruptGuard guard;
    if (batch)
        return convertBatch(files, parser.value(QStringLiteral("out-dir")), type, options);
    return convertOne(files[0], files[1], type, options);
}

const CliCommandRegistrar registrar({
    QStringLiteral("convert"),
    QStringLiteral("convert an audio file's format, rate, channels or bit depth"),
    QStringLiteral(
        "Usage: loopdesk-cli convert IN OUT [--rate R] [--channels C] [--bits B] [--mix] [--loop]\n"
        "                            [--threads N] [--type T]\n"
        "  or:  loopdesk-cli convert --out-dir DIR FILE... [--type T] [OPTIONS]\n\n"
        "Converts IN to OUT; OUT's extension picks the format (.wav, .aif/.aiff, .flac, .ogg).\n"
        "IN may be '-' for standard input (any format the tool reads, told by its content);\n"
        "OUT may be '-' for standard output, with --type giving the format. Standard output gets\n"
        "the audio only once the whole conversion has succeeded, never a part of it.\n"
        "With --out-dir every FILE is converted into DIR (made when missing) under its own name,\n"
        "with the extension of --type or its own; a file that fails is named and the others are\n"
        "still converted.\n"
        "  --rate R      output sample rate in Hz (0 or absent keeps the input's)\n"
        "  --channels C  output channel count (absent keeps the input's)\n"
        "  --bits B      16, 24 or 32 bits per sample (absent keeps the input's where the format can)\n"
        "  --mix         with --channels 1, average all input channels instead of keeping the first\n"
        "  --loop        IN is a loop: its end leads into its start after the conversion as before\n"
        "  --threads N   use at most N threads (the output is the same whatever N is)\n"
        "  --type T      wav, flac, aiff or ogg: the format where no file name gives it (OUT '-',\n"
        "                --out-dir); a named OUT's extension must agree with it\n"
        "  --out-dir DIR  convert every FILE into DIR\n\n"
        "A 16-bit 44100 Hz WAV of one or two channels is written the way the pedal reads it.\n"
        "A file whose header announces more audio than it holds (WAV, RF64, BW64 or Wave64) is\n"
        "refused as unreadable, by this and every other audio command, before anything is\n"
        "measured or written.\n\n"
        "Examples:\n"
        "  loopdesk-cli convert take.flac take.wav --rate 44100 --bits 16\n"
        "  cat take.wav | loopdesk-cli convert - - --type flac > take.flac\n"
        "  loopdesk-cli convert --out-dir pedal --type wav --rate 44100 --bits 16 *.flac\n\n"
        "Exit status: 0 done, 2 usage error, 11 input missing, 12 input unreadable,\n"
        "13 output not writable, 14 unsupported format, 15 stopped (Ctrl+C); with --out-dir,\n"
        "5 when some files were converted and others not, or the first failure's status when\n"
        "none was.")
        + cli::helpEnd(cli::E_ENV_TMPDIR),
    convert,
});
} // namespace
