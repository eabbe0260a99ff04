// The file operations on real files: conversions of format, rate, channels and bits; appending
// copies with fades; normalizing and attenuating; result codes, messages and cleanup on failure.
#include "audio/audioformats.h"
#include "audio/audiowriter.h"
#include "audio/loopjoin.h"
#include "audio/normlib.h"
#include "audio/pedalwav.h"
#include "support/audiofixture.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

using namespace audiofixture;

namespace {
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
// One 16-bit step in float scale: the tolerance for rounding to 16 bits.
constexpr float kStep = 1.0f / 32768.0f;

// A path as the operations take it (UTF-8), alive to the end of the full expression.
struct CPath {
    QByteArray bytes;
    // Converts to const char* where the operations take one; the pointer lives as long as the
    // CPath does, so a temporary from utf8() lasts through the call.
    operator const char*() const { return bytes.constData(); }
};
CPath utf8(const QString& s)
{
    return {s.toUtf8()};
}

// Amplitude 0.5, with the channel index added as a phase in radians so that channels differ; 441
// Hz gives 100 samples a cycle at 44.1 kHz.
float sine(long long i, int c, double rate, double frequency = 441.0)
{
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate + c));
}
} // namespace

class TestAudioFileOps : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A file of the folder other than those the test made itself: leftovers of a failed write.
    QStringList leftovers(const QStringList& expected) const
    {
        // Hidden files are included, so dot-named temporaries count as leftovers.
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : expected)
            names.removeAll(name);
        return names;
    }

private Q_SLOTS:
    // Runs after each test: empties the folder and makes it again, so names can be reused and
    // leftovers sees only the current test's files.
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void sameRateChangesOnlyContainerAndKeepsSamples()
    {
        const Audio in = make(44100, 2, 5000, [](long long i, int c) {
            // Every value is a whole multiple of 1/32768, so 16-bit storage keeps it exactly: e.g.
            // i = 4999, c = 0 gives 184963 % 65536 − 32768 = 21123.
            return float((i * 37 + c * 11) % 65536 - 32768) / 32768.0f; // every 16-bit value class
        });
        QVERIFY(write(path("in.wav"), in, kWav16));
        // With zeros for channels, bits and rate, the raw shorts must match the input exactly.
        QCOMPARE(ConvertAudioFile(utf8(path("in.wav")), utf8(path("out.aiff")), 0, false, 0, 0), 0);
        QCOMPARE(readShorts(path("out.aiff")), readShorts(path("in.wav")));
        // And back to WAV: the pedal's format, with the canonical header.
        QCOMPARE(ConvertAudioFile(utf8(path("out.aiff")), utf8(path("back.wav")), 2, false, 16, 44100), 0);
        QCOMPARE(readShorts(path("back.wav")), readShorts(path("in.wav")));
        QVERIFY(pedalwav::isCanonicalPedalWav(path("back.wav"), 2));
        // A 44-byte header plus 5000 frames × 2 channels × 2 bytes.
        QCOMPARE(QFileInfo(path("back.wav")).size(), 44 + 5000 * 2 * 2);
        // Not the private mode of the temporary file it was written as.
        const mode_t old = ::umask(022);
        QCOMPARE(ConvertAudioFile(utf8(path("in.wav")), utf8(path("shared.wav")), 0, false, 0, 0), 0);
        ::umask(old);
        QCOMPARE(QFileInfo(path("shared.wav")).permissions(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                | QFile::ReadOther);
    }

    void channelConversions_data()
    {
        QTest::addColumn<int>("inChannels");
        QTest::addColumn<int>("outChannels");
        QTest::addColumn<bool>("mix");
        QTest::newRow("stereo to mono keeps left") << 2 << 1 << false;
        QTest::newRow("stereo to mono mixed") << 2 << 1 << true;
        QTest::newRow("mono to stereo") << 1 << 2 << false;
        QTest::newRow("mono mixed stays mono") << 1 << 1 << true;
    }
    void channelConversions()
    {
        QFETCH(int, inChannels);
        QFETCH(int, outChannels);
        QFETCH(bool, mix);
        const Audio in
            = make(44100, inChannels, 3000, [](long long i, int c) { return sine(i, c, 44100.0); });
        QVERIFY(write(path("in.wav"), in, kWav16));
        QCOMPARE(
            ConvertAudioFile(utf8(path("in.wav")), utf8(path("out.wav")), outChannels, mix, 16, 44100), 0);
        // Read back from the file, so the reference carries the same 16-bit rounding as the
        // converter's input.
        const Audio stored = read(path("in.wav"));
        const Audio out = read(path("out.wav"));
        QCOMPARE(out.channels, outChannels);
        QCOMPARE(out.frames(), in.frames());
        for (long long i = 0; i < out.frames(); ++i) {
            for (int c = 0; c < outChannels; ++c) {
                // Mono input feeds every output channel from channel 0; otherwise each channel
                // keeps its index, and mixing stereo takes the mean of both.
                float expected = stored.samples[std::size_t(i * inChannels + (inChannels == 1 ? 0 : c))];
                if (mix && inChannels == 2)
                    expected
                        = (stored.samples[std::size_t(i * 2)] + stored.samples[std::size_t(i * 2 + 1)]) / 2;
                QVERIFY(std::abs(out.samples[std::size_t(i * outChannels + c)] - expected) <= kStep);
            }
        }
    }

    void rateConversionKeepsLengthAndPitch_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::newRow("48k to pedal") << 48000 << 44100;
        QTest::newRow("22.05k to pedal") << 22050 << 44100;
        QTest::newRow("8k to 192k") << 8000 << 192000;
        QTest::newRow("192k to 8k") << 192000 << 8000;
    }
    void rateConversionKeepsLengthAndPitch()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        // Half a second of input: 24000 frames at 48 kHz, 22050 after conversion to 44.1 kHz.
        const long long frames = inRate / 2; // half a second
        const Audio in
            = make(inRate, 2, frames, [&](long long i, int c) { return sine(i, c, inRate, 1000.0); });
        QVERIFY(write(path("in.flac"), in, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
        QCOMPARE(
            ConvertAudioFile(utf8(path("in.flac")), utf8(path("out.wav")), 2, false, 24, unsigned(outRate)),
            0);
        int format = 0;
        const Audio out = read(path("out.wav"), &format);
        QCOMPARE(out.rate, outRate);
        QCOMPARE(format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        QVERIFY(std::abs(out.frames() - frames * outRate / inRate) <= 2);
        // Still a 1 kHz tone: count rising zero crossings over the settled second quarter.
        int crossings = 0;
        // The second quarter of the output is 0.125 s at any rate, so 1 kHz gives 125 rising
        // crossings; index 2i is the left channel of frame i, in interleaved stereo.
        for (long long i = out.frames() / 4; i < out.frames() / 2; ++i)
            crossings += out.samples[std::size_t(2 * i - 2)] < 0 && out.samples[std::size_t(2 * i)] >= 0;
        QVERIFY2(std::abs(crossings - 125) <= 1, qPrintable(QString::number(crossings)));
    }

    void loopsStaySeamless_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<long long>("frames"); // not a whole number of output samples
        QTest::addColumn<int>("channels");
        // 96137 · 44100 / 48000 ≈ 88325.9 output frames.
        QTest::newRow("48k mono to the pedal") << 48000 << 96137LL << 1;
        QTest::newRow("96k stereo to the pedal") << 96000 << 96055LL << 2;
        QTest::newRow("48k, shorter than the priming") << 48000 << 3001LL << 1;
    }
    void loopsStaySeamless()
    {
        // A loop whose end leads into its start (whole cycles of three tones over its length). Its
        // conversion for the pedal as a loop keeps the join as smooth as it was and the length of a
        // plain conversion; a plain conversion starts from silence and ends into it, and clicks.
        QFETCH(int, inRate);
        QFETCH(long long, frames);
        QFETCH(int, channels);
        // Each tone's cycle count over the loop is rounded to a whole number, so the signal
        // repeats exactly every frames samples: 110 · 96137 / 48000 ≈ 220.3 gives 220 cycles, a
        // tone of about 109.84 Hz.
        const double cycles[] = {std::round(110.0 * double(frames) / inRate),
            std::round(347.0 * double(frames) / inRate), std::round(820.0 * double(frames) / inRate)};
        const Audio in = make(inRate, channels, frames, [&](long long i, int c) {
            double v = 0.0;
            for (double k : cycles)
                v += 0.25 * std::sin(2.0 * std::numbers::pi * k * double(i) / double(frames) + k + c);
            return static_cast<float>(v);
        });
        QVERIFY(write(path("loop.wav"), in, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        loopjoin::stJoin before;
        QVERIFY(loopjoin::measure(path("loop.wav"), before));
        // The source join has to be inaudible, so any click afterwards comes from the conversion.
        QVERIFY(!before.bAudible);

        NormLibConvertOptions loop;
        loop.bLoop = true;
        QCOMPARE(
            ConvertAudioFile(utf8(path("loop.wav")), utf8(path("looped.wav")), 2, false, 16, 44100, {}, loop),
            0);
        QCOMPARE(ConvertAudioFile(utf8(path("loop.wav")), utf8(path("plain.wav")), 2, false, 16, 44100), 0);
        const Audio looped = read(path("looped.wav"));
        QCOMPARE(looped.frames(), read(path("plain.wav")).frames());
        loopjoin::stJoin after;
        QVERIFY(loopjoin::measure(path("looped.wav"), after));
        const QString figures
            = QStringLiteral("join %1 dB before, %2 dB after").arg(before.dRatioDb).arg(after.dRatioDb);
        QVERIFY2(!after.bAudible, qPrintable(figures));
        // As smooth as it was: what the audio around the join does not foretell there is no more
        // than the 16-bit output's own rounding.
        QVERIFY2(
            after.dJumpDbfs < -80.0, qPrintable(figures + QStringLiteral(", %1 dBFS").arg(after.dJumpDbfs)));
        loopjoin::stJoin plain;
        QVERIFY(loopjoin::measure(path("plain.wav"), plain));
        // The plain conversion's join is audible, which shows that the measure can tell the two
        // apart.
        QVERIFY(plain.bAudible);
    }

    void everyFormatPairConverts()
    {
        const QStringList extensions {
            QStringLiteral("wav"), QStringLiteral("aiff"), QStringLiteral("flac"), QStringLiteral("ogg")};
        const int formats[] = {kWav16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
            SF_FORMAT_OGG | SF_FORMAT_VORBIS};
        // 8000 frames at 32 kHz are a quarter second, 11025 frames at 44.1 kHz.
        const Audio in = make(32000, 2, 8000, [](long long i, int c) { return sine(i, c, 32000.0); });
        for (int a = 0; a < 4; ++a) {
            const QString source = path("in." + extensions[a]);
            QVERIFY(write(source, in, formats[a]));
            for (int b = 0; b < 4; ++b) {
                // The upper-case extension checks case-insensitive matching; each pass overwrites
                // the same target.
                const QString target = path("OUT." + extensions[b].toUpper()); // extensions ignore case
                QCOMPARE(ConvertAudioFile(utf8(source), utf8(target), 2, false, 16, 44100), 0);
                const Audio out = read(target);
                QCOMPARE(out.rate, 44100);
                QVERIFY2(
                    std::abs(out.frames() - 11025) <= 2, qPrintable(extensions[a] + "->" + extensions[b]));
            }
        }
    }

    void appendFadesTheJoins()
    {
        // One second of a steady level: only the joins' 529 samples (12 ms) are ramped.
        const Audio in = make(44100, 1, 44100, [](long long, int) { return 0.5f; });
        QVERIFY(write(path("in.wav"), in, kWav16));
        QCOMPARE(getSampleCountForTime(44100, 12), 529u);
        // One appended copy: 44100 frames become 88200.
        QCOMPARE(CopyAndAppendAudioFile(utf8(path("in.wav")), utf8(path("out.wav")), 1), 0);
        const Audio out = read(path("out.wav"));
        QCOMPARE(out.frames(), 88200);
        for (long long i = 0; i < out.frames(); ++i) {
            float expected = 0.5f;
            // Linear fade-out over the last 529 frames of the first copy and fade-in over the
            // first 529 of the second: at i = 44099 the expected value is 0.5 · (1 − 528/529) ≈
            // 0.00095.
            if (i >= 44100 - 529 && i < 44100)
                expected = 0.5f * (1.0f - float(i - (44100 - 529)) / 529.0f);
            else if (i >= 44100 && i < 44100 + 529)
                expected = 0.5f * float(i - 44100) / 529.0f;
            if (std::abs(out.samples[std::size_t(i)] - expected) > kStep)
                QFAIL(qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(out.samples[std::size_t(i)])));
        }
    }

    void shortLoopCopiesFadeInAndOutInOneBlock()
    {
        const Audio in = make(44100, 2, 2000, [](long long, int c) { return c ? -0.25f : 0.25f; });
        QVERIFY(write(path("in.aiff"), in, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
        QList<int> percents;
        QCOMPARE(CopyAndAppendAudioFile(utf8(path("in.aiff")), utf8(path("out.aiff")), 2,
                     [&](int p) {
                         percents << p;
                         return true;
                     }),
            0);
        // One progress report per copy, each a third of the work.
        QCOMPARE(percents, (QList<int> {33, 66, 100}));
        const Audio out = read(path("out.aiff"));
        QCOMPARE(out.frames(), 6000);
        auto left = [&](long long i) { return out.samples[std::size_t(2 * i)]; };
        QCOMPARE(left(0), 0.25f); // the very start keeps its level
        // The middle copy spans frames 2000 to 3999: it starts from 0, ends below 0.0005, and is
        // at full level in between; the first copy's start and the last copy's end keep their
        // level.
        QCOMPARE(left(2000), 0.0f); // the middle copy fades in...
        QVERIFY(left(3999) < 0.25f / 500); // ...and out
        QCOMPARE(left(3000), 0.25f);
        QCOMPARE(left(5999), 0.25f); // the very end keeps its level
        QCOMPARE(out.samples[std::size_t(2 * 3000 + 1)], -0.25f);
    }

    void levelGains_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("level");
        QTest::addColumn<float>("positivePeak");
        QTest::addColumn<float>("negativePeak");
        QTest::addColumn<double>("gain");
        // -0.3 dB is 10^(-0.015) ≈ 0.966, so a peak of 0.5 needs a gain of 1.932; attenuation
        // applies its level whatever the peak, -6 dB giving about 0.501; silence keeps gain 1.
        QTest::newRow("normalize 0.5 to -0.3 dB") << 0 << -0.3f << 0.5f << -0.25f << 1.932;
        // The largest excursion is negative: it decides, so nothing clips.
        QTest::newRow("normalize negative peak") << 0 << -0.3f << 0.25f << -0.8f << 0.966 / 0.8;
        QTest::newRow("normalize silence") << 0 << -0.3f << 0.0f << 0.0f << 1.0;
        QTest::newRow("attenuate -6 dB") << 1 << -6.0f << 0.5f << -0.5f << 0.501;
        QTest::newRow("attenuate -3 dB") << 1 << -3.0f << 0.5f << -0.5f << 0.708;
    }
    void levelGains()
    {
        QFETCH(int, mode);
        QFETCH(float, level);
        QFETCH(float, positivePeak);
        QFETCH(float, negativePeak);
        QFETCH(double, gain);
        const Audio in = make(44100, 2, 40000, [&](long long i, int) {
            // Repeats positive peak, negative peak, a tenth of the positive peak, so both peaks
            // are present in both channels.
            return i % 3 == 0 ? positivePeak : (i % 3 == 1 ? negativePeak : 0.1f * positivePeak);
        });
        // Float WAV stores these levels exactly.
        QVERIFY(write(path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        QCOMPARE(LevelAudioFile(NormLibLevelFunction::Enum(mode), utf8(path("in.wav")), utf8(path("out.wav")),
                     {}, level),
            0);
        const Audio out = read(path("out.wav"));
        QCOMPARE(out.frames(), in.frames());
        for (std::size_t i = 0; i < out.samples.size(); ++i)
            QVERIFY2(std::abs(out.samples[i] - in.samples[i] * gain) < 0.001,
                qPrintable(QStringLiteral("%1 -> %2").arg(in.samples[i]).arg(out.samples[i])));
    }

    void cancelOnFirstBlockLeavesNoOutput()
    {
        const Audio in = make(44100, 2, 100000, [](long long i, int c) { return sine(i, c, 44100.0); });
        QVERIFY(write(path("in.wav"), in, kWav16));
        const CPath out = utf8(path("out.wav"));
        // A progress callback that returns false cancels at the first report; each operation then
        // returns 5 and removes its partial output.
        auto stop = [](int) { return false; };
        QCOMPARE(ConvertAudioFile(utf8(path("in.wav")), out, 1, false, 16, 22050, stop), 5);
        QCOMPARE(CopyAndAppendAudioFile(utf8(path("in.wav")), out, 3, stop), 5);
        QCOMPARE(LevelAudioFile(NormLibLevelFunction::Normalize, utf8(path("in.wav")), out, stop, -0.3f), 5);
        QCOMPARE(leftovers({"in.wav"}), QStringList());
    }

    void failuresGiveTheirCodesAndMessages()
    {
        const Audio in = make(44100, 1, 1000, [](long long i, int c) { return sine(i, c, 44100.0); });
        QVERIFY(write(path("in.wav"), in, kWav16));
        // A format the operations do not read (MP3 they do, for input).
        QFile wma(path("song.wma"));
        QVERIFY(wma.open(QIODevice::WriteOnly));
        wma.write(QByteArray(400, 'w'));
        wma.close();
        QFile garbage(path("garbage.wav"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(1000, 'x'));
        garbage.close();
        QFile existing(path("existing.wav"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();

        // Codes seen here: 1 missing input, 2 unreadable input, 3 output not creatable, 4
        // unsupported format or no writer.
        int result = -1;
        QByteArray err = captureStderr([&] {
            result = ConvertAudioFile(utf8(path("song.wma")), utf8(path("x.wav")), 2, false, 16, 44100);
        });
        QCOMPARE(result, 4);
        QVERIFY(err.contains("ConvertAudioFile inputExtension wma\ninputFormat is not supported\n"));
        err = captureStderr([&] {
            result = LevelAudioFile(
                NormLibLevelFunction::Normalize, utf8(path("song.wma")), utf8(path("x.wav")), {}, -0.3f);
        });
        QCOMPARE(result, 4);
        // Level's message is the same lines without the function-name prefix, and is matched in
        // full.
        QCOMPARE(err, QByteArray("inputExtension wma\ninputFormat is not supported\n"));

        // A missing input leaves an existing output alone.
        QCOMPARE(
            ConvertAudioFile(utf8(path("missing.wav")), utf8(path("existing.wav")), 2, false, 16, 44100), 1);
        QCOMPARE(CopyAndAppendAudioFile(utf8(path("missing.wav")), utf8(path("existing.wav")), 1), 1);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
        existing.close();

        QCOMPARE(ConvertAudioFile(utf8(path("garbage.wav")), utf8(path("x.wav")), 2, false, 16, 44100), 2);
        err = captureStderr([&] {
            result = ConvertAudioFile(utf8(path("in.wav")), utf8(path("x.mp3")), 2, false, 16, 44100);
        });
        QCOMPARE(result, 4);
        QVERIFY(err.endsWith("ConvertAudioFile outputExtention mp3\noutputformat is not supported\n"));
        // FLAC holds no 32-bit integers: no writer, and nothing left behind.
        err = captureStderr([&] {
            result = ConvertAudioFile(utf8(path("in.wav")), utf8(path("x.flac")), 2, false, 32, 44100);
        });
        QCOMPARE(result, 4);
        QVERIFY(err.endsWith("AudioFormatWriter *writer==NULL \n"));
        QCOMPARE(ConvertAudioFile(utf8(path("in.wav")), "/nonexistent-folder/x.wav", 2, false, 16, 44100), 3);
        // After every failure, only the four files the test made remain.
        QCOMPARE(leftovers({"in.wav", "song.wma", "garbage.wav", "existing.wav"}), QStringList());
    }

    void pedalWavQuantisesToNearestEvenAndClips()
    {
        // Values around the steps, ties, full scale and beyond, and NaN, at every position of
        // the writer's eight-sample groups and in the tail after them.
        const float edge[] = {0.0f, 0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 0.49999997f, 32766.5f, 32767.0f, 32767.5f,
            32768.0f, -32767.5f, -32768.0f, -32768.5f, -40000.0f, 1e30f, -1e30f,
            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), 123.25f, -123.75f};
        std::vector<float> samples;
        // Eight rotations put each of the 22 values at each position of the eight-sample groups:
        // 176 samples.
        for (int rotation = 0; rotation < 8; ++rotation)
            for (std::size_t i = 0; i < std::size(edge); ++i)
                samples.push_back(edge[(i + std::size_t(rotation)) % std::size(edge)] / 32768.0f);
        // Three more samples and a zero give 180 samples, i.e. 90 stereo frames and a four-sample
        // tail after 22 full groups.
        samples.resize(samples.size() + 3, 7.5f / 32768.0f); // an odd tail, stereo frames
        samples.push_back(0.0f);
        AudioWriterSettings settings;
        settings.pFormat = audioformats::findByExtension(QStringLiteral("wav"));
        std::unique_ptr<AudioWriter> writer = AudioWriter::create(path("q.wav"), settings);
        QVERIFY(writer);
        QVERIFY(writer->write(samples.data(), static_cast<long long>(samples.size() / 2)));
        QVERIFY(writer->finish());
        QFile f(path("q.wav"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll().mid(pedalwav::kHeaderSize);
        QCOMPARE(data.size(), qsizetype(2 * samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto lo = static_cast<unsigned char>(data[qsizetype(2 * i)]);
            const auto hi = static_cast<unsigned char>(data[qsizetype(2 * i + 1)]);
            // Each sample is little-endian signed 16-bit.
            const int got = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
            const float x = samples[i] * 32768.0f;
            // NaN must give -32768; other values are clamped to ±1e9 first so that lrint cannot
            // overflow, rounded to even in the default mode, and then clipped to 16 bits.
            const long want = std::isnan(x)
                ? -32768
                : std::clamp(std::lrint(std::clamp(x, -1e9f, 1e9f)), -32768L, 32767L);
            QVERIFY2(got == want,
                qPrintable(QStringLiteral("sample %1 (%2): %3, not %4").arg(i).arg(x).arg(got).arg(want)));
        }
    }

    void integerSamplesInBlocksMatchOneByOne()
    {
        // The block quantiser of the other integer formats against the one-sample rule, for each
        // bit depth, with steps, ties, full scale and beyond, and NaN at every position of its
        // four-sample groups and in the tail.
        for (int bits : {8, 16, 24, 32}) {
            // One step at this depth, 2^(1−bits): 2^-15 at 16 bits.
            const float step = std::ldexp(1.0f, 1 - bits);
            const float edge[] = {0.0f, 0.5f * step, 1.5f * step, -2.5f * step, 1.0f, -1.0f, 1.0f - step,
                1.0f - 0.5f * step, -1.0f - step, 3.0f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                0.123456789f};
            std::vector<float> x;
            // Four rotations of 15 values cover the four group positions; the three extra samples
            // make a 63-sample input with a tail of three.
            for (int rotation = 0; rotation < 4; ++rotation)
                for (std::size_t i = 0; i < std::size(edge); ++i)
                    x.push_back(edge[(i + std::size_t(rotation)) % std::size(edge)]);
            x.resize(x.size() + 3, 0.25f);
            std::vector<int> got(x.size());
            pcm::toLeftAlignedInts(x.data(), x.size(), bits, got.data());
            for (std::size_t i = 0; i < x.size(); ++i)
                QVERIFY2(got[i] == pcm::toLeftAlignedInt(x[i], bits),
                    qPrintable(QStringLiteral("%1 bits, %2: %3").arg(bits).arg(x[i]).arg(got[i])));
            // An overload of either sign clips to its own full scale.
            const int top = static_cast<int>(0x7FFFFFFFu & ~((1u << (32 - bits)) - 1u));
            for (float over : {3.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
                QCOMPARE(pcm::toLeftAlignedInt(over, bits), top);
                QCOMPARE(pcm::toLeftAlignedInt(-over, bits), std::numeric_limits<int>::min());
            }
        }
    }

    void canonicalPedalWavCheck()
    {
        const Audio in = make(44100, 2, 1000, [](long long i, int c) { return sine(i, c, 44100.0); });
        // What libsndfile writes with a title carries a LIST chunk: not canonical, and a
        // conversion to the pedal's format makes it so.
        QVERIFY(write(path("plain.wav"), in, kWav16));
        SF_INFO info {};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = kWav16;
        // Written directly with libsndfile so that a title can be set.
        SNDFILE* f = sf_open(utf8(path("titled.wav")), SFM_WRITE, &info);
        sf_set_string(f, SF_STR_TITLE, "A loop");
        sf_writef_float(f, in.samples.data(), in.frames());
        sf_close(f);
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("titled.wav")));
        QCOMPARE(LevelAudioFile(NormLibLevelFunction::Attenuate, utf8(path("titled.wav")),
                     utf8(path("level.wav")), {}, -3.0f),
            0);
        QVERIFY(pedalwav::isCanonicalPedalWav(path("level.wav")));
        // With a channel count given, it must match as well: 2 passes and 1 fails.
        QVERIFY(pedalwav::isCanonicalPedalWav(path("level.wav"), 2));
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("level.wav"), 1));

        QVERIFY(write(path("24bit.wav"), in, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("24bit.wav")));
        QVERIFY(write(path("48k.wav"), make(48000, 2, 100, [](long long, int) { return 0.0f; }), kWav16));
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("48k.wav")));
        // A truncated copy: the data size at byte 40 no longer matches the file.
        QVERIFY(QFile::copy(path("level.wav"), path("cut.wav")));
        QFile cut(path("cut.wav"));
        // Two bytes fewer than the header claims.
        QVERIFY(cut.resize(cut.size() - 2));
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("cut.wav")));
        QVERIFY(!pedalwav::isCanonicalPedalWav(path("missing.wav")));
    }
};

LOOPDESK_TEST_MAIN(TestAudioFileOps)
#include "tst_audiofileops.moc"
