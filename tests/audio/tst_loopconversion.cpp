// A loop converted as a loop, as a property over every source rate the pedal path takes and every
// way the loop's exact output length can round: the output keeps the source's level and repeats
// with its own length (no energy outside the loop's harmonics, so no click and no growth).
#include "audio/conversioncheck.h"
#include "audio/normlib.h"
#include "support/audiofixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

using namespace audiofixture;

namespace {
constexpr int kOut = 44100;
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// The fraction of the loop's exact output length (frames * 44100 / rate).
double fractionOf(long long frames, int rate)
{
    const long long scaled = frames * kOut;
    return double(scaled % rate) / double(rate);
}

// A length near `from` whose exact output length ends as close to `fraction` as the rate allows.
long long lengthEnding(long long from, int rate, double fraction)
{
    long long best = from;
    double bestError = 2.0;
    for (long long n = from; n < from + 4000; ++n) {
        const double error = std::abs(fractionOf(n, rate) - fraction);
        if (error < bestError) {
            bestError = error;
            best = n;
        }
        if (error == 0.0)
            break;
    }
    return best;
}

struct stTone {
    long long iCycles; // whole cycles over the loop
    double dAmplitude;
};

struct stFit {
    double dLevelDb = 0.0; // output RMS over source RMS
    double dResidualDb = 0.0; // what the loop's harmonics do not explain, against the output's RMS
};

// Projects each channel onto the tones' cycles over its own length: for a signal that repeats
// with that length the tones explain all of it.
stFit fit(const Audio& out, const std::vector<stTone>& tones, double sourceRms)
{
    const long long m = out.frames();
    double energy = 0.0;
    double residual = 0.0;
    for (int c = 0; c < out.channels; ++c) {
        std::vector<double> rest(static_cast<std::size_t>(m));
        for (long long i = 0; i < m; ++i)
            rest[std::size_t(i)] = out.samples[std::size_t(i * out.channels + c)];
        for (const stTone& tone : tones) {
            double a = 0.0;
            double b = 0.0;
            for (long long i = 0; i < m; ++i) {
                const double phase = 2.0 * std::numbers::pi * double(tone.iCycles) * double(i) / double(m);
                a += rest[std::size_t(i)] * std::cos(phase);
                b += rest[std::size_t(i)] * std::sin(phase);
            }
            a *= 2.0 / double(m);
            b *= 2.0 / double(m);
            for (long long i = 0; i < m; ++i) {
                const double phase = 2.0 * std::numbers::pi * double(tone.iCycles) * double(i) / double(m);
                rest[std::size_t(i)] -= a * std::cos(phase) + b * std::sin(phase);
            }
        }
        for (long long i = 0; i < m; ++i) {
            const double v = out.samples[std::size_t(i * out.channels + c)];
            energy += v * v;
            residual += rest[std::size_t(i)] * rest[std::size_t(i)];
        }
    }
    const double rms = std::sqrt(energy / double(m * out.channels));
    stFit result;
    result.dLevelDb = 20.0 * std::log10(rms / sourceRms);
    result.dResidualDb = 10.0 * std::log10(std::max(residual, 1e-30) / std::max(energy, 1e-30));
    return result;
}
} // namespace

class TestLoopConversion : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void loopKeepsLevelAndRepeats_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<long long>("frames");
        // Both families, odd rates and the ends of the range; lengths whose exact output length
        // ends in .0, .25, .5 and .75, a frame either side of each, and very short loops.
        const int rates[] = {8000, 11025, 16000, 22050, 32000, 37800, 44056, 44100, 47250, 48000, 64000,
            88200, 96000, 176400, 192000, 352800, 384000};
        for (const int rate : rates) {
            std::set<long long> lengths;
            const long long base = rate / 5;
            for (const double fraction : {0.0, 0.25, 0.5, 0.75}) {
                const long long n
                    = lengthEnding(base + static_cast<long long>(fraction * 8000), rate, fraction);
                lengths.insert({n - 1, n, n + 1});
            }
            // 24 and 120 output frames.
            lengths.insert(std::max(8LL, 24LL * rate / kOut));
            lengths.insert(120LL * rate / kOut + 1);
            for (const long long n : lengths)
                QTest::addRow("%d Hz, %lld frames (%.4f)", rate, n, double(n) * kOut / rate) << rate << n;
        }
        // The lengths that once grew into a full-scale oscillation.
        for (const auto& [rate, n] : {std::pair {88200, 176401LL}, {88200, 176403LL}, {88200, 176437LL},
                 {176400, 352802LL}, {176400, 882001LL}})
            QTest::addRow("reported: %d Hz, %lld frames", rate, n) << rate << n;
        // Rates no recorder makes, whose up-conversion once primed with billions of samples.
        QTest::newRow("1 Hz, 10 frames") << 1 << 10LL;
        QTest::newRow("10 Hz, 100 frames") << 10 << 100LL;
    }
    void loopKeepsLevelAndRepeats()
    {
        QFETCH(int, rate);
        QFETCH(long long, frames);
        // A low and a high tone (below every rate's pass band), whole cycles over the loop, in two
        // channels of different phase.
        const double nyquist = std::min(rate, kOut) / 2.0;
        std::vector<stTone> tones;
        for (const auto& [share, amplitude] : {std::pair {0.04, 0.5}, {0.55, 0.3}}) {
            const long long cycles = std::max(1LL, std::llround(share * nyquist * double(frames) / rate));
            const double hz = double(cycles) * rate / double(frames);
            if (hz < 0.8 * nyquist && (tones.empty() || cycles != tones.front().iCycles))
                tones.push_back({cycles, amplitude});
        }
        QVERIFY(!tones.empty());
        const Audio in = make(rate, 2, frames, [&](long long i, int c) {
            double v = 0.0;
            for (const stTone& tone : tones)
                v += tone.dAmplitude
                    * std::sin(2.0 * std::numbers::pi * double(tone.iCycles) * double(i) / double(frames)
                        + 0.7 * c + double(tone.iCycles));
            return static_cast<float>(v);
        });
        double sum = 0.0;
        for (const float v : in.samples)
            sum += double(v) * v;
        const double sourceRms = std::sqrt(sum / double(in.samples.size()));

        const QString source = m_dir.filePath(QStringLiteral("in.wav"));
        const QString target = m_dir.filePath(QStringLiteral("out.wav"));
        QVERIFY(write(source, in, kFloatWav));
        NormLibConvertOptions options;
        options.bLoop = true;
        QCOMPARE(ConvertAudioFile(source.toUtf8().constData(), target.toUtf8().constData(), 0, false, 0, kOut,
                     {}, options),
            0);
        const Audio out = read(target);
        QCOMPARE(out.rate, kOut);
        const double exact = double(frames) * kOut / rate;
        QVERIFY2(std::abs(double(out.frames()) - exact) <= 1.0, qPrintable(QString::number(out.frames())));

        const stFit result = fit(out, tones, sourceRms);
        const QString figures
            = QStringLiteral("level %1 dB, residual %2 dB").arg(result.dLevelDb).arg(result.dResidualDb);
        qInfo("%d Hz, %lld frames (%.4f): %s", rate, frames, exact, qPrintable(figures));
        QVERIFY2(std::abs(result.dLevelDb) < 0.1, qPrintable(figures));
        // Below the rates any recorder makes the priming is held to a few million samples of
        // output, which leaves the filters' last ring: still far below hearing.
        QVERIFY2(result.dResidualDb < (rate < 8000 ? -60.0 : -90.0), qPrintable(figures));
    }

    void faultyConversionsAreRefused_data()
    {
        // What a conversion of a 48 kHz stereo loop at -12 dBFS gave: its kind, and the words of the
        // refusal (empty: accepted).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a faithful conversion") << "faithful"
                                               << "";
        QTest::newRow("mono of a stereo file with one silent channel") << "first channel"
                                                                       << "";
        QTest::newRow("silence kept silent") << "silence"
                                             << "";
        QTest::newRow("grows into an oscillation") << "oscillation"
                                                   << "dB louder than the file at 0.4 s";
        QTest::newRow("a sample that is not a number") << "nan"
                                                       << "not numbers from 0.2 s on";
        QTest::newRow("clipped where the file is not") << "clipped"
                                                       << "clipped at full scale at 0.3 s";
    }
    void faultyConversionsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const bool silent = kind == QLatin1String("silence");
        const auto tone = [&](long long i, int c, int rate) {
            if (silent || (kind == QLatin1String("first channel") && c == 1))
                return 0.0F;
            return static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / rate + c));
        };
        const Audio in = make(48000, 2, 48000, [&](long long i, int c) { return tone(i, c, 48000); });
        const int channels = kind == QLatin1String("first channel") ? 1 : 2;
        const Audio out = make(kOut, channels, kOut, [&](long long i, int c) {
            const double t = double(i) / kOut;
            if (kind == QLatin1String("oscillation") && t >= 0.4)
                return static_cast<float>(std::sin(2.0 * std::numbers::pi * 21000.0 * t));
            if (kind == QLatin1String("nan") && i == kOut / 5)
                return std::numeric_limits<float>::quiet_NaN();
            if (kind == QLatin1String("clipped") && t >= 0.3 && t < 0.31)
                return 1.0F;
            return tone(i, c, kOut);
        });
        const QString source = m_dir.filePath(QStringLiteral("source.wav"));
        const QString converted = m_dir.filePath(QStringLiteral("converted.wav"));
        QVERIFY(write(source, in, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        QVERIFY(write(converted, out, kFloatWav));
        const QString problem = conversioncheck::problem(source, converted);
        if (refusal.isEmpty())
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        else
            QVERIFY2(problem.contains(refusal), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestLoopConversion)
#include "tst_loopconversion.moc"
