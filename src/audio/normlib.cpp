/*
 * Implements the file-to-file operations declared in normlib.h on top of AudioReader and
 * AudioWriter. Each public operation follows the same sequence. openInput checks and opens the
 * input, a PendingOutput reserves a hidden temporary next to the output, and openOutput creates
 * the writer on that temporary. Frames are then streamed in blocks, with askToGoOn reporting
 * progress after each, and complete finishes the writer and renames the temporary into place. Any
 * early return leaves PendingOutput's destructor to delete the temporary. Conversion runs frames
 * through FrameConverter, either once through the input or round and round through LoopFrames for
 * loops; appending, levelling and editing keep the input's settings through settingsOf.
 */
#include "audio/normlib.h"

#include "audio/audioformats.h"
#include "audio/audiowriter.h"
#include "audio/channelconverter.h"
#include "audio/loopconversion.h"
#include "audio/threadlimit.h"
#include "core/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {
// Frames per block read and written by the appending, levelling and editing paths; their buffers
// hold kBlock times the channel count floats.
constexpr long long kBlock = 32768;
const char* const kUnit = "NormLib";

// Selects the wording of the diagnostic and log lines; its order also indexes the writer-failure
// messages in openOutput, so reordering it changes which message is printed.
enum class Op { Convert, Append, Level };

// A relaxed atomic is enough because this is a lone switch that orders nothing else; it is read by
// each diag call, possibly from operations running on other threads.
std::atomic<bool> bDiagnostics {true};

// A line on standard error, unless diagnostics are off.
[[gnu::format(printf, 1, 2)]] void diag(const char* format, ...)
{
    // Checked on every call, so turning diagnostics off also silences operations already running.
    if (!bDiagnostics.load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

const char* opName(Op op)
{
    switch (op) {
    case Op::Convert:
        return "ConvertAudioFile";
    case Op::Append:
        return "CopyAndAppendAudioFile";
    case Op::Level:
        return "LevelAudioFile";
    }
    return "";
}

// The output is written under a temporary name in its own folder and renamed into place only when
// complete, so that no failure, cancellation or crash leaves a partial file at the output path.
class PendingOutput {
    // Read from the kernel's record rather than set and reset, which would race other threads.
    static mode_t currentUmask()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            while (!status.atEnd()) {
                const QByteArray line = status.readLine();
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    // The value after the field name is octal: "0022" parses as 022, which is 18
                    // decimal.
                    const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return static_cast<mode_t>(value);
                }
            }
        }
        // Assumed when the status file cannot be opened or holds no parsable umask line.
        return 022;
    }

public:
    explicit PendingOutput(QString strPath)
        : m_strPath(std::move(strPath))
    {
    }
    // Removes the temporary unless commit cleared its name, so every return before commit,
    // cancellation included, discards the partial output.
    ~PendingOutput()
    {
        if (!m_strTemp.isEmpty())
            QFile::remove(m_strTemp);
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Deletes an earlier file at the output path and reserves the temporary file.
    bool open()
    {
        // The existing file goes before anything is written, so a later failure leaves neither the
        // old nor the new file at the path; a file that exists but cannot be removed makes open
        // fail.
        if (QFileInfo::exists(m_strPath) && !QFile::remove(m_strPath))
            return false;
        const QFileInfo info(m_strPath);
        // Keeping the temporary in the output's own folder keeps the final rename on one file
        // system. The leading dot and the .part suffix set it apart from finished files, and
        // QTemporaryFile replaces XXXXXX with a unique string.
        QTemporaryFile temp(
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.part"));
        // Without this the QTemporaryFile would delete the file at the end of open; from here on
        // the destructor or commit owns it.
        temp.setAutoRemove(false);
        if (!temp.open())
            return false;
        m_strTemp = temp.fileName();
        return true;
    }
    const QString& tempPath() const { return m_strTemp; }
    bool commit()
    {
        // The temporary file is private (0600); the result gets the mode any new file of the user
        // would have, so that an exported loop can be shared.
        const mode_t mode = 0666 & ~currentUmask();
        // Example: umask 022 gives 0666 & ~022 = 0644, and umask 077 gives 0600.
        if (::chmod(QFile::encodeName(m_strTemp).constData(), mode) != 0)
            return false;
        // On POSIX, rename replaces the target in one step within a file system. On failure
        // m_strTemp stays set, so the destructor still deletes the temporary.
        if (std::rename(QFile::encodeName(m_strTemp).constData(), QFile::encodeName(m_strPath).constData())
            != 0)
            return false;
        // Clearing the name hands the file over to the output path, so the destructor leaves it
        // alone.
        m_strTemp.clear();
        return true;
    }

private:
    QString m_strPath;
    QString m_strTemp;
};

// Steps 2 to 4 of every operation: input exists, has a known extension, and can be read.
int openInput(Op op, const char* inputPath, std::unique_ptr<AudioReader>& reader)
{
    // Decoded with Qt's file-name encoding, the counterpart of the encodeName calls in
    // PendingOutput.
    const QString path = QFile::decodeName(inputPath);
    if (!QFileInfo::exists(path))
        return NormLibResult::InputMissing;
    // The extension is kept as UTF-8 bytes for the printf-style diag, then turned back into a
    // QString for the check.
    const QByteArray extension = audioformats::extensionOf(path).toUtf8();
    if (op == Op::Convert)
        diag("%s inputExtension %s\n", opName(op), extension.constData());
    else
        diag("inputExtension %s\n", extension.constData());
    if (!audioformats::isReadableExtension(QString::fromUtf8(extension))) {
        diag("inputFormat is not supported\n");
        return NormLibResult::FormatProblem;
    }
    // A file with a readable extension that still cannot be opened as audio is reported as
    // NoReader, not FormatProblem.
    reader = AudioReader::open(path);
    if (!reader)
        return NormLibResult::NoReader;
    // Rejected here because settingsOf and the keep-the-input path of ConvertAudioFile copy this
    // depth into the writer.
    if (reader->bitsPerSample() == 0) {
        diag(op == Op::Convert ? "reader->bitsPerSample \n" : "reader->bitsPerSample == 0 \n");
        return NormLibResult::FormatProblem;
    }
    return NormLibResult::Success;
}

// Steps 6 to 8: a known output format, the output opened, the writer created.
int openOutput(Op op, PendingOutput& output, const char* outputPath, AudioWriterSettings settings,
    std::unique_ptr<AudioWriter>& writer)
{
    // settings is a copy, so the caller's struct keeps its own format; only the output's extension
    // picks the format, whatever the input's format is.
    settings.pFormat
        = audioformats::findByExtension(audioformats::extensionOf(QFile::decodeName(outputPath)));
    if (!settings.pFormat) {
        diag(op == Op::Convert ? "outputformat is not supported\n" : "outputFormat is not supported\n");
        return NormLibResult::FormatProblem;
    }
    // Runs only after the format check, so an unsupported extension leaves an earlier file at the
    // output path untouched.
    if (!output.open())
        return NormLibResult::OutputNotWritable;
    writer = AudioWriter::create(output.tempPath(), settings);
    if (!writer) {
        static const char* const messages[] = {"AudioFormatWriter *writer==NULL \n",
            "AudioFormatWriter* writer == 0 \n", "AudioFormatWriter is not created\n"};
        // Indexed by the enum's value: Convert 0, Append 1, Level 2.
        diag("%s", messages[static_cast<int>(op)]);
        return NormLibResult::FormatProblem;
    }
    return NormLibResult::Success;
}

void logOpening(Op op, const char* inputPath, const char* outputPath)
{
    // Levelling and editing log only the two paths, without an operation name line.
    if (op != Op::Level)
        J_LOG_DEBUG("%s::%s", kUnit, opName(op));
    J_LOG_DEBUG("inputFileName %s", inputPath);
    J_LOG_DEBUG("outputFileName %s", outputPath);
}

int writeFailed()
{
    diag("writing the output failed\n");
    return NormLibResult::OutputNotWritable;
}

int complete(AudioWriter& writer, PendingOutput& output)
{
    // finish runs first, so the file is complete before it becomes visible. Either failure gives
    // OutputNotWritable, and the temporary is removed when the caller's PendingOutput goes out of
    // scope.
    if (!writer.finish() || !output.commit())
        return writeFailed();
    return NormLibResult::Success;
}

bool askToGoOn(const NormLibProgress& progress, long long done, long long total)
{
    if (!progress)
        return true;
    // Example: done 250 of total 1000 gives 25. A done count beyond the total is capped at 100,
    // and a zero total reports 100.
    const int percent = total > 0 ? static_cast<int>(std::min<long long>(done * 100 / total, 100)) : 100;
    return progress(percent);
}
} // namespace

void NormLibSetThreadLimit(int threads)
{
    // A negative count is stored as 0, the same as passing 0.
    audiothreads::g_iLimit.store(std::max(threads, 0), std::memory_order_relaxed);
}

void NormLibSetDiagnostics(bool bEnabled)
{
    bDiagnostics.store(bEnabled, std::memory_order_relaxed);
}

unsigned int getSampleCountForTime(int sampleRate, int milliseconds)
{
    // Integer division truncates: 48000 Hz and 12 ms give 576000 / 1000 = 576, and 44100 Hz and 12
    // ms give 529200 / 1000 = 529.
    return static_cast<unsigned int>(sampleRate * milliseconds / 1000);
}

namespace {
// Interleaved frames through the converters: sorted into the channels (mixed into one when `mix`),
// converted, and interleaved again, or as frames where a stereo pair goes through as it is.
class FrameConverter {
public:
    // The ChannelConverter handles one channel when mixing, otherwise the smaller of the two
    // counts. Stereo to mono without mixing therefore converts only channel 0, and mono to stereo
    // converts one channel and copies it. m_bFrames holds only for unmixed stereo to stereo when
    // the converter can take interleaved pairs, which skips the sorting and interleaving copies.
    // m_output holds one output block of interleaved frames.
    FrameConverter(const ConverterPlan& plan, int inChannels, int outChannels, bool mix, int threads)
        : m_converter(plan, mix ? 1 : std::min(inChannels, outChannels), threads)
        , m_iInChannels(inChannels)
        , m_iOutChannels(outChannels)
        , m_bMix(mix)
        , m_bFrames(!mix && inChannels == 2 && outChannels == 2 && m_converter.interleavesStereo())
        , m_output(static_cast<std::size_t>(m_converter.outputBlock() * outChannels))
    {
    }
    long long inputBlock() const { return m_converter.inputBlock(); }
    const float* output() const { return m_output.data(); }

    // Converts `n` (at most inputBlock()) frames; returns the frames now in output().
    long long convert(const float* interleaved, long long n)
    {
        if (m_bFrames)
            return m_converter.processInterleaved(interleaved, n, m_output.data());
        const auto at = [](long long frame, int channels, int channel) {
            return static_cast<std::size_t>(frame * channels + channel);
        };
        if (m_bMix) {
            // Channels 1 and onward added into channel 0, then scaled by 1 / channel count.
            float* in = m_converter.input(0);
            const float scale = 1.0f / static_cast<float>(m_iInChannels);
            for (long long i = 0; i < n; ++i) {
                float sum = interleaved[at(i, m_iInChannels, 0)];
                for (int c = 1; c < m_iInChannels; ++c)
                    sum += interleaved[at(i, m_iInChannels, c)];
                // Example: three channels at 0.3, 0.6 and 0.0 give (0.3 + 0.6 + 0.0) / 3 = 0.3.
                in[i] = sum * scale;
            }
        } else {
            // Input channels at or beyond m_converter.channels() are not copied, so they are
            // dropped.
            for (int c = 0; c < m_converter.channels(); ++c) {
                float* in = m_converter.input(c);
                for (long long i = 0; i < n; ++i)
                    in[i] = interleaved[at(i, m_iInChannels, c)];
            }
        }
        // The frame count produced is the converter's, not n; with a rate change they differ, and
        // the interleaving below and the callers use only this count.
        const long long produced = m_converter.process(n);
        // Output channel c takes converted input channel c, wrapping around when the output has more.
        for (int c = 0; c < m_iOutChannels; ++c) {
            // Example: one converted channel and two output channels write channel 0 into both
            // slots, since 0 % 1 and 1 % 1 are both 0.
            const float* out = m_converter.output(c % m_converter.channels());
            for (long long i = 0; i < produced; ++i)
                m_output[at(i, m_iOutChannels, c)] = out[i];
        }
        return produced;
    }

private:
    ChannelConverter m_converter;
    int m_iInChannels;
    int m_iOutChannels;
    bool m_bMix;
    bool m_bFrames;
    std::vector<float> m_output;
};

// The frames of a loop repeated without end.
class LoopFrames {
public:
    LoopFrames(AudioReader& reader, long long frames)
        : m_reader(reader)
        , m_iFrames(frames)
    {
    }
    // Goes to frame `frame` of the loop.
    bool start(long long frame)
    {
        // read tests m_iPosition against m_iFrames for exact equality, so the starting frame must
        // lie inside the loop.
        m_iPosition = frame;
        return m_reader.seek(frame);
    }
    // Fills `n` frames; false when the file ends before the length its header gave, or cannot seek.
    bool read(float* interleaved, long long n)
    {
        const int ch = m_reader.channels();
        for (long long done = 0; done < n;) {
            // At the loop's end the reader seeks back to frame 0 and reading goes on in the same
            // call, so one block can span the join.
            if (m_iPosition == m_iFrames) {
                if (!m_reader.seek(0))
                    return false;
                m_iPosition = 0;
            }
            // Example: a loop of 1000 frames at position 900 with n = 256 reads 100 frames, wraps,
            // then reads 156 from the start.
            const long long want = std::min(n - done, m_iFrames - m_iPosition);
            const long long got = m_reader.read(interleaved + done * ch, want);
            if (got != want)
                return false;
            m_iPosition += got;
            done += got;
        }
        return true;
    }

private:
    AudioReader& m_reader;
    long long m_iFrames;
    long long m_iPosition = 0;
};

int threadsFor(const NormLibConvertOptions& options)
{
    // A positive per-call count wins; otherwise the process-wide limit set by
    // NormLibSetThreadLimit is read at this point.
    return options.iThreads > 0 ? options.iThreads : audiothreads::limit();
}
} // namespace

int ConvertAudioFile(const char* inputPath, const char* outputPath, int channels, bool mixToMono,
    int bitsPerSample, unsigned int sampleRate, const NormLibProgress& progress)
{
    // Forwards with default options: no loop handling and the process's thread limit.
    return ConvertAudioFile(inputPath, outputPath, channels, mixToMono, bitsPerSample, sampleRate, progress,
        NormLibConvertOptions {});
}

int ConvertAudioFile(const char* inputPath, const char* outputPath, int channels, bool mixToMono,
    int bitsPerSample, unsigned int sampleRate, const NormLibProgress& progress,
    const NormLibConvertOptions& options)
{
    J_TRACE();
    logOpening(Op::Convert, inputPath, outputPath);
    std::unique_ptr<AudioReader> reader;
    if (const int result = openInput(Op::Convert, inputPath, reader))
        return result;
    bool floatSamples = false;
    // channels 0 keeps the input's layout and depth together; a caller-given channel count uses
    // the caller's bitsPerSample with integer samples.
    if (channels == 0) {
        channels = reader->channels();
        bitsPerSample = reader->bitsPerSample();
        floatSamples = reader->isFloat();
        if (floatSamples)
            bitsPerSample = 32; // doubles are kept as 32-bit floats
    }
    if (sampleRate == 0)
        sampleRate = static_cast<unsigned int>(reader->sampleRate());
    diag("%s outputExtention %s\n", opName(Op::Convert),
        audioformats::extensionOf(QFile::decodeName(outputPath)).toUtf8().constData());
    // of takes the output rate and then the input rate, with a negative input rate passed as 0.
    // The check rejects an invalid ratio, a negative channel count, and rates above the largest
    // int, since the writer settings store the rate as an int.
    const ConversionRatio ratio
        = ConversionRatio::of(sampleRate, static_cast<std::uint64_t>(std::max(reader->sampleRate(), 0)));
    if (channels < 0 || !ratio.isValid() || sampleRate > 0x7FFFFFFFu) {
        diag("unsupported channel count or sample rate\n");
        return NormLibResult::FormatProblem;
    }

    PendingOutput output(QFile::decodeName(outputPath));
    std::unique_ptr<AudioWriter> writer;
    AudioWriterSettings settings;
    settings.iSampleRate = static_cast<int>(sampleRate);
    settings.iChannels = channels;
    settings.iBitsPerSample = bitsPerSample;
    settings.bFloat = floatSamples;
    if (const int result = openOutput(Op::Convert, output, outputPath, settings, writer))
        return result;

    const int inChannels = reader->channels();
    // Mixing applies only to a one-channel output from at least two input channels; in every other
    // case mixToMono is ignored.
    const bool mix = mixToMono && channels == 1 && inChannels >= 2;
    const long long length = reader->frames();
    // With bLoop set, loopconversion::plan supplies its own converter plan and priming counts.
    // When it reports the plan invalid, conversion takes the plain path below with a plan from the
    // ratio alone.
    const loopconversion::stLoopPlan loop = options.bLoop
        ? loopconversion::plan(length, static_cast<unsigned int>(reader->sampleRate()), sampleRate)
        : loopconversion::stLoopPlan {};
    const ConverterPlan plan = loop.plan.bValid ? loop.plan : ConverterPlan::forRatio(ratio);
    FrameConverter converter(plan, inChannels, channels, mix, threadsFor(options));
    std::vector<float> interleaved(static_cast<std::size_t>(converter.inputBlock() * inChannels));

    if (!loop.plan.bValid) {
        long long position = 0;
        for (;;) {
            // A read of zero or of a negative count ends the plain path.
            const long long n = reader->read(interleaved.data(), converter.inputBlock());
            if (n <= 0)
                break;
            const long long produced = converter.convert(interleaved.data(), n);
            // Blocks that produce no frames are skipped instead of being written empty.
            if (produced > 0 && !writer->write(converter.output(), produced))
                return writeFailed();
            position += n;
            if (!askToGoOn(progress, position, length))
                return NormLibResult::Cancelled;
        }
        return complete(*writer, output);
    }

    // The loop from `iPrime` frames before its start, round and round until its whole output is
    // written; the first `iSkip` outputs come from the priming.
    LoopFrames frames(*reader, length);
    // Example: length 1000 and iPrime 250 start at frame 750, iPrime 2500 starts at 500, and
    // iPrime 0 gives (1000 - 0) % 1000 = 0, the loop's own start.
    if (!frames.start((length - loop.iPrime % length) % length)) {
        diag("the input cannot be read again\n");
        return NormLibResult::NoReader;
    }
    long long skip = loop.iSkip;
    long long written = 0;
    long long fed = 0;
    // Progress counts the priming plus one pass of the loop. fed can run past this because whole
    // blocks are fed, so it is capped when reported.
    const long long total = loop.iPrime + length;
    while (written < loop.iOutputFrames) {
        // Whole input blocks are fed every time, wrapping as needed, because the loop has no end
        // of its own; the output is cut by iOutputFrames instead.
        const long long n = converter.inputBlock();
        if (!frames.read(interleaved.data(), n)) {
            diag("the input ends before the length its header gives\n");
            return NormLibResult::NoReader;
        }
        const long long produced = converter.convert(interleaved.data(), n);
        const long long dropped = std::min(skip, produced);
        skip -= dropped;
        // Example: iSkip 300 with blocks producing 256 frames. The first block drops all 256 and
        // leaves 44 to skip; the next drops 44 and keeps 212, written from offset 44 times
        // channels.
        const long long keep = std::min(produced - dropped, loop.iOutputFrames - written);
        if (keep > 0 && !writer->write(converter.output() + dropped * channels, keep))
            return writeFailed();
        written += keep;
        fed += n;
        if (!askToGoOn(progress, std::min(fed, total), total))
            return NormLibResult::Cancelled;
    }
    return complete(*writer, output);
}

// An output in the input's own format (appending and levelling keep it).
// Every frame of `reader` through `edit` into `writer`, then the output swapped into place.
static int streamThrough(AudioReader& reader, AudioWriter& writer, PendingOutput& output,
    const NormLibProgress& progress, const NormLibEdit& edit)
{
    // An empty edit function copies the frames unchanged. The header's frame count serves as the
    // progress total.
    const int ch = reader.channels();
    std::vector<float> block(static_cast<std::size_t>(kBlock * ch));
    const long long length = reader.frames();
    long long done = 0;
    // Reading stops when read returns zero or less; done gives edit each block's first frame in
    // the file.
    for (long long n; (n = reader.read(block.data(), kBlock)) > 0;) {
        if (edit)
            edit(block.data(), done, n, ch);
        if (!writer.write(block.data(), n))
            return writeFailed();
        done += n;
        if (!askToGoOn(progress, done, length))
            return NormLibResult::Cancelled;
    }
    return complete(writer, output);
}

static AudioWriterSettings settingsOf(const AudioReader& reader)
{
    AudioWriterSettings settings;
    settings.iSampleRate = reader.sampleRate();
    settings.iChannels = reader.channels();
    settings.iBitsPerSample = reader.bitsPerSample();
    settings.bFloat = reader.isFloat();
    // The metadata list is passed on, so appended, levelled and edited outputs carry the input's
    // metadata.
    settings.lstMetadata = reader.metadata();
    return settings;
}

int CopyAndAppendAudioFile(
    const char* inputPath, const char* outputPath, int copies, const NormLibProgress& progress)
{
    J_TRACE();
    logOpening(Op::Append, inputPath, outputPath);
    std::unique_ptr<AudioReader> reader;
    if (const int result = openInput(Op::Append, inputPath, reader))
        return result;
    PendingOutput output(QFile::decodeName(outputPath));
    std::unique_ptr<AudioWriter> writer;
    const AudioWriterSettings settings = settingsOf(*reader);
    if (const int result = openOutput(Op::Append, output, outputPath, settings, writer))
        return result;

    const int ch = reader->channels();
    // At 48000 Hz this is 576 frames; a fade covers that many frames, or the whole block when the
    // block is shorter.
    const long long fade = getSampleCountForTime(reader->sampleRate(), 12);
    std::vector<float> block(static_cast<std::size_t>(kBlock * ch));
    long long length = reader->frames();
    // A negative copies count is treated as 0, which gives one pass; total is only the progress
    // denominator and is based on the header's length.
    const long long total = (static_cast<long long>(std::max(copies, 0)) + 1) * length;
    long long written = 0;
    // copy runs from 0 up to copies inclusive, so copies 2 writes the input three times.
    for (int copy = 0; copy <= std::max(copies, 0); ++copy) {
        // Each later copy starts by rewinding; the first reads from where openInput left the
        // reader.
        if (copy > 0 && !reader->rewind()) {
            diag("the input cannot be read again\n");
            return NormLibResult::NoReader;
        }
        for (long long position = 0; position < length;) {
            const long long want = std::min(kBlock, length - position);
            // A negative read count is taken as 0 frames.
            const long long b = std::max(reader->read(block.data(), want), 0LL);
            // Once length shrinks, the fade-out test below holds for this block, and later copies
            // stop at the same frame.
            if (b < want)
                length = position + b; // a short file: its real end is the end of every copy
            if (b == 0)
                break;
            const long long f = std::min(fade, b);
            // Fade-in on the first block of every copy after the first: frame i gets i / f, so
            // with f = 576 the gain runs from 0 up to 575/576, while the first copy starts at full
            // level.
            if (copy > 0 && position == 0) {
                for (long long i = 0; i < f; ++i) {
                    const float gain = static_cast<float>(i) / static_cast<float>(f);
                    for (int c = 0; c < ch; ++c)
                        block[static_cast<std::size_t>(i * ch + c)] *= gain;
                }
            }
            // Fade-out on the final block of every copy except the last: the last f frames get 1 -
            // i / f, running from 1 down to 1/576 for f = 576, so each join passes through near
            // silence.
            if (copy < copies && position + b >= length) {
                for (long long i = 0; i < f; ++i) {
                    const float gain = 1.0f - static_cast<float>(i) / static_cast<float>(f);
                    for (int c = 0; c < ch; ++c)
                        block[static_cast<std::size_t>((b - f + i) * ch + c)] *= gain;
                }
            }
            if (!writer->write(block.data(), b))
                return writeFailed();
            position += b;
            written += b;
            if (!askToGoOn(progress, written, total))
                return NormLibResult::Cancelled;
        }
    }
    return complete(*writer, output);
}

int LevelAudioFile(NormLibLevelFunction::Enum mode, const char* inputPath, const char* outputPath,
    const NormLibProgress& progress, float levelDb)
{
    J_TRACE();
    logOpening(Op::Level, inputPath, outputPath);
    std::unique_ptr<AudioReader> reader;
    if (const int result = openInput(Op::Level, inputPath, reader))
        return result;
    PendingOutput output(QFile::decodeName(outputPath));
    std::unique_ptr<AudioWriter> writer;
    const AudioWriterSettings settings = settingsOf(*reader);
    if (const int result = openOutput(Op::Level, output, outputPath, settings, writer))
        return result;

    const int ch = reader->channels();
    std::vector<float> block(static_cast<std::size_t>(kBlock * ch));
    // Example: levelDb -6 gives 10^(-0.3), about 0.501, and 0 dB gives 1.
    float gain = std::pow(10.0f, levelDb / 20.0f);
    // Any mode other than the two listed is reported and then handled as Attenuate, with the level
    // applied as a fixed gain.
    if (mode != NormLibLevelFunction::Normalize && mode != NormLibLevelFunction::Attenuate)
        diag("assertion failed: unknown level mode %d, attenuating\n", static_cast<int>(mode));
    if (mode == NormLibLevelFunction::Normalize) {
        // The peak is the largest magnitude of either sign, so a negative excursion cannot clip.
        float peak = 0.0f;
        // This first pass reads the whole file only to find the peak; the writing pass reads it
        // again after the rewind below.
        for (long long n; (n = reader->read(block.data(), kBlock)) > 0;) {
            for (long long i = 0; i < n * ch; ++i)
                peak = std::max(peak, std::fabs(block[static_cast<std::size_t>(i)]));
        }
        // Example: peak 0.5 and level -1 dB give about 0.891 / 0.5 = 1.78, which puts the peak at
        // -1 dBFS. An all-zero input gets gain 1 whatever the level, so silence is copied
        // unchanged.
        if (peak > 0.0f)
            gain = gain * (1.0f / peak);
        else
            gain = 1.0f;
        if (!reader->rewind()) {
            diag("the input cannot be read again\n");
            return NormLibResult::NoReader;
        }
    }
    // The gain is captured by value and multiplies every sample of every channel in each block.
    return streamThrough(*reader, *writer, output, progress, [gain](float* p, long long, long long n, int c) {
        for (long long i = 0; i < n * c; ++i)
            p[i] *= gain;
    });
}

int EditAudioFile(
    const char* inputPath, const char* outputPath, const NormLibProgress& progress, const NormLibEdit& edit)
{
    J_TRACE();
    // Edits share the levelling wording in their log and diagnostic lines.
    logOpening(Op::Level, inputPath, outputPath);
    std::unique_ptr<AudioReader> reader;
    if (const int result = openInput(Op::Level, inputPath, reader))
        return result;
    PendingOutput output(QFile::decodeName(outputPath));
    std::unique_ptr<AudioWriter> writer;
    if (const int result = openOutput(Op::Level, output, outputPath, settingsOf(*reader), writer))
        return result;
    return streamThrough(*reader, *writer, output, progress, edit);
}
