// Loudness (EBU R128) and the loop join, measured and changed on real files.
#include "audio/audioformats.h"
#include "audio/loopjoin.h"
#include "audio/loudness.h"
#include "audio/normlib.h"
#include "audio/truepeak.h"
#include "support/audiofixture.h"

#include "support/testenv.h"

#include <ebur128.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

using namespace audiofixture;

namespace {
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

float dbfs(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

Audio stereoSine(int rate, double seconds, double frequency, float amplitude)
{
    return make(rate, 2, std::llround(rate * seconds), [=](long long i, int) {
        return amplitude
            * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    });
}

// 20 ms raised-cosine fades at both ends. A meter's up-sampler rings where a file starts or ends
// abruptly, each as sharply as its filter cuts: that is left out of the comparisons.
double fade(long long i, long long frames, int rate)
{
    const double ramp = 0.02 * rate;
    const double edge = static_cast<double>(std::min(i, frames - 1 - i));
    return edge >= ramp ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / ramp);
}

// A sine in every channel, in steps of level one after the other.
struct Tone {
    int rate = 48000;
    double cyclesPerSample = 1000.0 / 48000.0;
    double phaseDegrees = 0.0;
    std::vector<double> channelDb {0.0, 0.0}; // each channel's level in the steps at 0 dB
    std::vector<std::pair<double, double>> steps {{20.0, 0.0}}; // seconds, dB
};

Audio sound(const Tone& tone)
{
    std::vector<double> stepLevel; // dB at each frame's step, looked up by frame
    std::vector<long long> stepEnd;
    long long frames = 0;
    for (const auto& [seconds, db] : tone.steps) {
        frames += std::llround(seconds * tone.rate);
        stepEnd.push_back(frames);
        stepLevel.push_back(db);
    }
    const int channels = static_cast<int>(tone.channelDb.size());
    return make(tone.rate, channels, frames, [&](long long i, int c) {
        const std::size_t step
            = static_cast<std::size_t>(std::upper_bound(stepEnd.begin(), stepEnd.end(), i) - stepEnd.begin());
        const double amplitude
            = std::pow(10.0, (tone.channelDb[static_cast<std::size_t>(c)] + stepLevel[step]) / 20.0);
        const double phase = 2.0 * std::numbers::pi * tone.cyclesPerSample * double(i)
            + tone.phaseDegrees * std::numbers::pi / 180.0;
        return static_cast<float>(amplitude * std::sin(phase) * fade(i, frames, tone.rate));
    });
}

// What libebur128 reads from the same samples in one pass, the true peak with its own up-sampler.
struct Reading {
    double lufs = 0.0;
    double truePeakDb = 0.0;
};

Reading libebur128(const Audio& audio)
{
    Reading reading;
    ebur128_state* state = ebur128_init(static_cast<unsigned>(audio.channels),
        static_cast<unsigned long>(audio.rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(state, audio.samples.data(), static_cast<std::size_t>(audio.frames()));
    ebur128_loudness_global(state, &reading.lufs);
    double peak = 0.0;
    for (int c = 0; c < audio.channels; ++c) {
        double channelPeak = 0.0;
        ebur128_true_peak(state, static_cast<unsigned>(c), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    reading.truePeakDb = 20.0 * std::log10(peak);
    ebur128_destroy(&state);
    return reading;
}

// Within 0.01 LU of libebur128's loudness and 0.05 dB of its true peak.
QString disagreement(const loudness::stLoudness& measured, const Reading& reference)
{
    if (std::fabs(measured.dIntegratedLufs - reference.lufs) <= 0.01
        && std::fabs(measured.dTruePeakDbtp - reference.truePeakDb) <= 0.05)
        return {};
    return QStringLiteral("%1 LUFS, %2 dBTP; libebur128: %3 LUFS, %4 dBTP")
        .arg(measured.dIntegratedLufs, 0, 'f', 4)
        .arg(measured.dTruePeakDbtp, 0, 'f', 4)
        .arg(reference.lufs, 0, 'f', 4)
        .arg(reference.truePeakDb, 0, 'f', 4);
}
} // namespace

Q_DECLARE_METATYPE(Tone)

class TestLoudness : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // EBU R128's kinds of test signal: the level of a 1 kHz stereo sine, steps that the gates must
    // leave out, five channels with the surround ones weighted, and sines whose peaks fall between
    // the samples (3 dB above the sample peak for fs/4 at 45 degrees), at rates up-sampled 4, 2
    // and 1 times. The 80 s and 65 s files are measured in parts.
    void agreesWithLibebur128OnR128TestSignals_data()
    {
        QTest::addColumn<Tone>("tone");
        const Tone base;
        Tone tone = base;
        tone.channelDb = {-23.0, -23.0};
        QTest::newRow("1 kHz at -23 dBFS") << tone;
        tone.rate = 44100;
        tone.cyclesPerSample = 1000.0 / 44100.0;
        tone.channelDb = {-33.0, -33.0};
        QTest::newRow("1 kHz at -33 dBFS, 44.1 kHz") << tone;
        tone = base;
        tone.steps = {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}};
        QTest::newRow("-36, -23, -36 dBFS") << tone;
        tone.steps = {{10.0, -72.0}, {10.0, -36.0}, {20.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}};
        QTest::newRow("-72, -36, -23, -36, -72 dBFS") << tone;
        tone = base;
        tone.channelDb = {-28.0, -28.0, -24.0, -30.0, -30.0};
        QTest::newRow("five channels") << tone;
        tone = base;
        tone.rate = 44100;
        tone.cyclesPerSample = 1000.0 / 44100.0;
        tone.channelDb = {-23.0};
        tone.steps = {{10.0, 0.0}};
        QTest::newRow("mono") << tone;
        tone = base;
        tone.rate = 11025;
        tone.cyclesPerSample = 1000.0 / 11025.0;
        tone.steps = {{65.0, -20.0}};
        QTest::newRow("11025 Hz, a step of 1102.5 frames") << tone;
        const struct {
            const char* name;
            int rate;
            double cyclesPerSample;
            double phase;
        } peaks[] = {{"fs/4 at 45 degrees", 48000, 0.25, 45.0},
            {"fs/6 at 60 degrees", 48000, 1.0 / 6.0, 60.0}, {"fs/8 at 67.5 degrees", 48000, 0.125, 67.5},
            {"fs/4 at 45 degrees, 44.1 kHz", 44100, 0.25, 45.0},
            {"fs/4 at 45 degrees, 96 kHz", 96000, 0.25, 45.0},
            {"fs/6 at 60 degrees, 96 kHz", 96000, 1.0 / 6.0, 60.0},
            {"fs/4 at 45 degrees, 192 kHz", 192000, 0.25, 45.0}};
        for (const auto& peak : peaks) {
            tone = base;
            tone.rate = peak.rate;
            tone.cyclesPerSample = peak.cyclesPerSample;
            tone.phaseDegrees = peak.phase;
            tone.channelDb = {-6.0, -6.0};
            tone.steps = {{2.0, 0.0}};
            QTest::newRow(peak.name) << tone;
        }
    }
    void agreesWithLibebur128OnR128TestSignals()
    {
        QFETCH(Tone, tone);
        const Audio audio = sound(tone);
        QVERIFY(write(path("signal.wav"), audio, kFloatWav));
        loudness::stLoudness measured;
        QString error;
        QVERIFY2(loudness::measure(path("signal.wav"), measured, &error), qPrintable(error));
        const QString difference = disagreement(measured, libebur128(audio));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(measured.dSeconds, static_cast<double>(audio.frames()) / tone.rate);
    }

    void clippedFilePeaksAboveFullScale()
    {
        // A loud loop clipped at full scale and stored in 16 bits: no sample is above 0 dBFS, the
        // waveform between them is.
        const long long frames = 44100 * 5;
        const Audio loud = make(44100, 2, frames, [&](long long i, int c) {
            const double x = 2.0 * std::sin(2.0 * std::numbers::pi * 997.0 * double(i) / 44100.0 + c);
            return static_cast<float>(std::clamp(x, -1.0, 1.0) * fade(i, frames, 44100));
        });
        QVERIFY(write(path("clipped.wav"), loud, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        loudness::stLoudness measured;
        QVERIFY(loudness::measure(path("clipped.wav"), measured));
        const QString difference = disagreement(measured, libebur128(read(path("clipped.wav"))));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY2(measured.dTruePeakDbtp > 0.1, qPrintable(QString::number(measured.dTruePeakDbtp)));
    }

    void longFileIsTheSameOnAnyNumberOfThreads()
    {
        // 90 s, measured in parts: two tones whose level drifts over 40 dB, so that the gates
        // matter, and short bursts whose peaks fall between the samples.
        const int rate = 44100;
        const long long frames = 90LL * rate;
        auto burst = [&](long long i, double centre, double amplitude) {
            const double x = (double(i) / rate - centre) / 0.02;
            return std::fabs(x) >= 0.5 ? 0.0
                                       : amplitude * (0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * x))
                    * std::sin(std::numbers::pi / 2.0 * double(i) + std::numbers::pi / 4.0);
        };
        const Audio audio = make(rate, 2, frames, [&](long long i, int c) {
            const double t = double(i) / rate;
            const double drift = std::pow(10.0, -2.0 * std::fabs(std::sin(0.2 * t)));
            return static_cast<float>(drift * 0.3
                    * (std::sin(2.0 * std::numbers::pi * 440.0 * t)
                        + 0.5 * std::sin(2.0 * std::numbers::pi * 3150.0 * t + c))
                + burst(i, std::round(t / 7.0) * 7.0, 0.3 + 0.004 * t));
        });
        QVERIFY(write(path("long.wav"), audio, kFloatWav));
        loudness::stLoudness one;
        QVERIFY(loudness::measure(path("long.wav"), one, nullptr, {}, 1));
        for (const int threads : {2, 3}) {
            loudness::stLoudness more;
            QVERIFY(loudness::measure(path("long.wav"), more, nullptr, {}, threads));
            QCOMPARE(more.dIntegratedLufs, one.dIntegratedLufs);
            QCOMPARE(more.dTruePeakDbtp, one.dTruePeakDbtp);
        }
        const QString difference = disagreement(one, libebur128(audio));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Asked to stop at the first report: every thread stops, and the measurement says so.
        QString error;
        QVERIFY(!loudness::measure(
            path("long.wav"), one, &error, [](int) { return false; }, 2));
        QCOMPARE(error, QStringLiteral("stopped"));
    }

    void truePeakIsFoundWhereverItFalls()
    {
        // A 0.5 ms burst whose crest falls half-way between two samples, moved frame by frame
        // through 4000 frames of silence, which the meter cuts into stretches, and across the cut
        // between the parts of a 61 s file (half-way, on a 100 ms step): no cut may lose or lift
        // the crest.
        const long long context = TruePeakMeter::kContextFrames;
        auto withBurst = [](std::vector<float>& samples, long long centre) {
            for (long long i = -12; i <= 12; ++i) {
                const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * double(i) / 13.0);
                samples[static_cast<std::size_t>(centre + i)] = static_cast<float>(
                    0.5 * window * std::sin(std::numbers::pi / 2.0 * double(i) + std::numbers::pi / 4.0));
            }
        };
        const long long frames = 4000;
        auto peakAt = [&](long long centre) {
            std::vector<float> samples(static_cast<std::size_t>(frames + 2 * context), 0.0f);
            withBurst(samples, context + centre);
            TruePeakMeter meter(1, 44100);
            meter.add(samples.data(), static_cast<long long>(samples.size()));
            meter.finish();
            return meter.peaks()[0];
        };
        const double expected = peakAt(frames / 2);
        QVERIFY2(expected > 0.45 && expected < 0.55, qPrintable(QString::number(expected)));
        for (long long centre = 12; centre < frames - 12; ++centre) {
            const double peak = peakAt(centre);
            if (std::fabs(peak - expected) > 1e-5 * expected)
                QFAIL(qPrintable(
                    QStringLiteral("%1 at frame %2, %3 elsewhere").arg(peak).arg(centre).arg(expected)));
        }

        const int rate = 8000;
        const long long cut = 61 * rate / 2 / (rate / 10) * (rate / 10);
        for (const long long centre : {cut - 13, cut - 1, cut, cut + 12, 10LL * rate}) {
            Audio audio = make(rate, 1, 61LL * rate, [](long long, int) { return 0.0f; });
            withBurst(audio.samples, centre);
            QVERIFY(write(path("burst.wav"), audio, kFloatWav));
            loudness::stLoudness measured;
            QVERIFY(loudness::measure(path("burst.wav"), measured));
            QVERIFY2(std::fabs(measured.dTruePeakDbtp - 20.0 * std::log10(expected)) < 1e-4,
                qPrintable(QStringLiteral("%1 dBTP at frame %2").arg(measured.dTruePeakDbtp).arg(centre)));
        }
    }

    void truePeakIsTheSameWhateverTheCallsAndTheProcessor()
    {
        // Three channels of noise and a tone, several rounds of stretches and a short last one.
        const int channels = 3;
        const long long frames = 250000;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        std::vector<float> samples(static_cast<std::size_t>(frames * channels));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = noise(random)
                + 0.5f * static_cast<float>(std::sin(0.7 * double(i / channels) + double(i % channels)));
        auto peaks = [&](bool wide, const std::vector<long long>& calls) {
            TruePeakMeter meter(channels, 44100, wide);
            long long done = 0;
            for (std::size_t call = 0; done < frames; ++call) {
                const long long n = std::min(calls[call % calls.size()], frames - done);
                meter.add(samples.data() + done * channels, n);
                done += n;
            }
            meter.finish();
            return meter.peaks();
        };
        const std::vector<double> whole = peaks(true, {frames});
        QCOMPARE(peaks(true, {1, 7, 1000, 65537}), whole);
        QCOMPARE(peaks(false, {frames}), whole);
        QVERIFY(whole[0] > 0.8 && whole[0] < 2.0);
    }

    void loopsOfDifferentLevelsMeetTheTarget()
    {
        // Quiet, middling and loud loops (16-bit, as the pedal stores them) brought to -16 LUFS.
        for (const double level : {-34.0, -22.0, -9.0}) {
            const QString in = path(QStringLiteral("in%1.wav").arg(level));
            const QString out = path(QStringLiteral("out%1.wav").arg(level));
            QVERIFY(write(in, stereoSine(44100, 3.0, 220.0, dbfs(level)), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
            loudness::stLoudness before;
            QVERIFY(loudness::measure(in, before));
            const double gain = loudness::matchGainDb(before, -16.0, -1.0);
            QCOMPARE(loudness::applyGain(in, out, gain), 0);
            loudness::stLoudness after;
            QVERIFY(loudness::measure(out, after));
            QVERIFY2(std::fabs(after.dIntegratedLufs + 16.0) < 0.2,
                qPrintable(QStringLiteral("%1 dB: %2 LUFS").arg(level).arg(after.dIntegratedLufs)));
        }
    }

    void truePeakCeilingLimitsTheGain()
    {
        // Sparse clicks: quiet to the ear, with peaks that would pass the ceiling at the target.
        const Audio clicks
            = make(44100, 1, 44100 * 3, [](long long i, int) { return i % 4410 < 3 ? 0.5f : 0.0f; });
        QVERIFY(write(path("clicks.wav"), clicks, kFloatWav));
        loudness::stLoudness before;
        QVERIFY(loudness::measure(path("clicks.wav"), before));
        const double gain = loudness::matchGainDb(before, -16.0, -1.0);
        QVERIFY(gain < -16.0 - before.dIntegratedLufs); // not the full way to the target
        QCOMPARE(loudness::applyGain(path("clicks.wav"), path("clicks-out.wav"), gain), 0);
        loudness::stLoudness after;
        QVERIFY(loudness::measure(path("clicks-out.wav"), after));
        QVERIFY2(after.dTruePeakDbtp <= -1.0 + 0.05, qPrintable(QString::number(after.dTruePeakDbtp)));
        QVERIFY(after.dTruePeakDbtp > -1.5);
    }

    void silenceAndUnreadableFiles()
    {
        QVERIFY(write(
            path("silence.wav"), make(44100, 2, 44100, [](long long, int) { return 0.0f; }), kFloatWav));
        loudness::stLoudness silent;
        QVERIFY(loudness::measure(path("silence.wav"), silent));
        QVERIFY(std::isinf(silent.dIntegratedLufs));
        QVERIFY(std::isinf(silent.dTruePeakDbtp));
        QCOMPARE(loudness::matchGainDb(silent, -16.0, -1.0), 0.0);

        QFile text(path("notes.wav"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not audio at all");
        text.close();
        loudness::stLoudness unused;
        QString error;
        QVERIFY(!loudness::measure(path("notes.wav"), unused, &error));
        QCOMPARE(error, QStringLiteral("not an audio file"));
        QVERIFY(!loudness::measure(path("missing.wav"), unused, &error));
        QCOMPARE(error, QStringLiteral("the file does not exist"));
    }

    void joinIsFlaggedOnlyWhereItClicks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("audible");
        QTest::newRow("sine cut mid-cycle") << QStringLiteral("mid") << true;
        QTest::newRow("sine cut at a zero crossing") << QStringLiteral("zero") << false;
        QTest::newRow("noise: the jump is like any step") << QStringLiteral("noise") << false;
        QTest::newRow("silence") << QStringLiteral("silence") << false;
        QTest::newRow("a jump below hearing") << QStringLiteral("tiny") << false;
        // A seamless 96 kHz loop converted to 44.1 kHz: plainly, it starts out of silence and
        // breaks off at its end, though its two end samples are close; as a loop it stays whole.
        QTest::newRow("plain conversion of a seamless loop") << QStringLiteral("plain") << true;
        QTest::newRow("the same converted as a loop") << QStringLiteral("looped") << false;
        // A conversion gone wrong: its end a full-scale oscillation, its start the loop.
        QTest::newRow("destroyed output") << QStringLiteral("destroyed") << true;
    }
    void joinIsFlaggedOnlyWhereItClicks()
    {
        QFETCH(QString, name);
        QFETCH(bool, audible);
        // 441 Hz at 44.1 kHz: 100 frames a cycle; 4425 frames end a quarter cycle in.
        const long long frames = name == QLatin1String("zero") ? 4400 : 4425;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        const float amplitude = name == QLatin1String("tiny") ? dbfs(-75.0) : 0.8f;
        const Audio audio = make(44100, 2, frames, [&](long long i, int) {
            if (name == QLatin1String("silence"))
                return 0.0f;
            if (name == QLatin1String("noise"))
                return noise(random);
            return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
        });
        QVERIFY(write(path("join.wav"), audio, kFloatWav));
        if (name == QLatin1String("plain") || name == QLatin1String("looped")) {
            // Whole cycles of three tones over 96,000 frames at 96 kHz.
            const Audio loop = make(96000, 2, 96000, [](long long i, int c) {
                double v = 0.0;
                for (const double hz : {110.0, 1250.0, 7003.0})
                    v += 0.2 * std::sin(2.0 * std::numbers::pi * hz * double(i) / 96000.0 + hz + c);
                return static_cast<float>(v);
            });
            QVERIFY(write(path("loop96.wav"), loop, kFloatWav));
            NormLibConvertOptions options;
            options.bLoop = name == QLatin1String("looped");
            QCOMPARE(ConvertAudioFile(path("loop96.wav").toUtf8().constData(),
                         path("join.wav").toUtf8().constData(), 0, false, 0, 44100, {}, options),
                0);
        } else if (name == QLatin1String("destroyed")) {
            Audio wrecked = make(44100, 2, 44100, [](long long i, int) {
                return i < 35000
                    ? static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * double(i) / 100.0))
                    : (i % 2 == 0 ? 0.99F : -0.99F);
            });
            QVERIFY(write(path("join.wav"), wrecked, kFloatWav));
        }
        loopjoin::stJoin join;
        QVERIFY(loopjoin::measure(path("join.wav"), join));
        QVERIFY2(join.bAudible == audible,
            qPrintable(QStringLiteral("%1 dB, %2 dBFS").arg(join.dRatioDb).arg(join.dJumpDbfs)));
    }

    // The join smoothed: the length to the frame, every sample beyond the 5 ms on each side kept,
    // the peaks never lifted. Slow audio meets half-way at the join; audio that swings within
    // the ramp, or would clip, fades through zero instead.
    void smoothingKeepsTheLengthAndEverythingAwayFromTheJoin_data()
    {
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<double>("period"); // frames
        QTest::addColumn<long long>("frames");
        QTest::addColumn<bool>("meetsHalfWay");
        // 30 Hz from 0 to 300°: the ends move slowly, a jump of 0.87 of the amplitude.
        QTest::newRow("slow wave, ramps") << 0.8f << 1470.0 << 45325LL << true;
        // From the peak to just before the trough, 441 Hz: ramps would lift the peaks.
        QTest::newRow("fast wave, fades") << 0.8f << 100.0 << 44125LL << false;
        QTest::newRow("full scale, fades") << 0.999f << 100.0 << 44125LL << false;
    }
    void smoothingKeepsTheLengthAndEverythingAwayFromTheJoin()
    {
        QFETCH(float, amplitude);
        QFETCH(double, period);
        QFETCH(long long, frames);
        QFETCH(bool, meetsHalfWay);
        const double start = period > 1000.0 ? -std::numbers::pi / 2.0 : 0.0; // sine or cosine
        const Audio audio = make(44100, 2, frames, [&](long long i, int c) {
            return (c ? -amplitude : amplitude)
                * static_cast<float>(std::cos(2.0 * std::numbers::pi * double(i) / period + start));
        });
        QVERIFY(write(path("cut.wav"), audio, kFloatWav));
        loopjoin::stJoin before;
        QVERIFY(loopjoin::measure(path("cut.wav"), before));
        QVERIFY(before.bAudible);

        QCOMPARE(loopjoin::smooth(path("cut.wav"), path("smooth.wav")), 0);
        loopjoin::stJoin after;
        QVERIFY(loopjoin::measure(path("smooth.wav"), after));
        QVERIFY2(!after.bAudible, qPrintable(QString::number(after.dRatioDb)));
        const Audio result = read(path("smooth.wav"));
        QCOMPARE(result.frames(), audio.frames());
        // 5 ms at 44.1 kHz is 221 frames: beyond them every sample is the original.
        for (long long i = 221; i < audio.frames() - 221; ++i)
            for (int c = 0; c < 2; ++c)
                QCOMPARE(result.samples[static_cast<std::size_t>(i * 2 + c)],
                    audio.samples[static_cast<std::size_t>(i * 2 + c)]);
        for (const float x : result.samples)
            QVERIFY2(std::fabs(x) <= amplitude + 1e-6f, qPrintable(QString::number(x)));
        QCOMPARE(std::fabs(result.samples[0]) > 0.1f * amplitude, meetsHalfWay);
    }
};

LOOPDESK_TEST_MAIN(TestLoudness)
#include "tst_loudness.moc"
