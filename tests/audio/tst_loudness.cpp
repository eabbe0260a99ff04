// Loudness (EBU R128) and the loop join, measured and changed on real files.
#include "audio/audioformats.h"
#include "audio/loopjoin.h"
#include "audio/loudness.h"
#include "audio/truepeak.h"
#include "audiofixture.h"

#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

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
} // namespace

class TestLoudness : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void standardTestSignalMeasuresMinus23_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("seconds");
        QTest::newRow("5 s") << 48000 << 5.0;
        QTest::newRow("long enough to be measured in parts") << 8000 << 65.0;
    }
    void standardTestSignalMeasuresMinus23()
    {
        QFETCH(int, rate);
        QFETCH(double, seconds);
        // 1 kHz at -23 dBFS in both channels: -23.0 LUFS by the standard's definition.
        QVERIFY(write(path("ref.wav"), stereoSine(rate, seconds, 1000.0, dbfs(-23.0)), kFloatWav));
        loudness::stLoudness measured;
        QString error;
        QVERIFY2(loudness::measure(path("ref.wav"), measured, &error), qPrintable(error));
        QVERIFY2(std::fabs(measured.dIntegratedLufs + 23.0) < 0.1,
            qPrintable(QString::number(measured.dIntegratedLufs)));
        QVERIFY(std::fabs(measured.dTruePeakDbtp + 23.0) < 0.2);
        QCOMPARE(measured.dSeconds, seconds);
    }

    void truePeakIsFoundWhereverItFalls()
    {
        // A 0.5 ms burst whose crest falls half-way between two samples, moved frame by frame
        // through 4000 frames of silence, which the meter cuts into stretches: no cut may lose or
        // lift the crest.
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
        loopjoin::stJoin join;
        QVERIFY(loopjoin::measure(path("join.wav"), join));
        QVERIFY2(join.bAudible == audible, qPrintable(QString::number(join.dRatioDb)));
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
