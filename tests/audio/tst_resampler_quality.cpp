// The converter's quality, measured on sine tones at -1 dBFS: passband error, in-band THD+N and
// the residue of tones above the output's Nyquist frequency, and the spurious products of a log
// sweep, for each supported rate pair.
#include "audio/channelbundle.h"
#include "audio/fixedrateconverter.h"
#include "toneanalysis.h"

#include "support/testenv.h"

namespace {
constexpr double kMaxPassbandErrorDb = 0.1;
constexpr double kMaxThdnDb = -120.0; // up to 15 kHz
constexpr double kMaxThdnTopDb = -115.0; // 15 to 20 kHz, where the filters' transition bands begin
constexpr double kMaxAliasDbFs = -125.0;
constexpr double kMaxSweepSpuriousDb = -112.0;

// The scalar converter, or the pair path that converts files of one or two channels.
toneanalysis::Converter converter(double inRate, double outRate, bool pairs)
{
    const float ratio = static_cast<float>(outRate / inRate);
    return [ratio, pairs](const std::vector<float>& x) {
        std::vector<float> y(static_cast<std::size_t>(static_cast<double>(x.size()) * ratio) + 64);
        const auto n = static_cast<unsigned long>(x.size());
        if (pairs) {
            ChannelBundle bundle(ratio, 1);
            const float* in[] = {x.data()};
            float* out[] = {y.data()};
            y.resize(bundle.Process(in, n, out));
        } else {
            FixedRateConverter120dB c(ratio);
            y.resize(c.Process(x.data(), n, y.data()));
        }
        return y;
    };
}
} // namespace

class TestResamplerQuality : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tones_data()
    {
        QTest::addColumn<double>("inRate");
        QTest::addColumn<double>("outRate");
        QTest::addColumn<bool>("pairs");
        for (bool pairs : {false, true}) {
            const char* engine = pairs ? "pairs" : "scalar";
            for (double in : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 176400.0,
                     192000.0, 384000.0})
                QTest::addRow("%g->44100, %s", in, engine) << in << 44100.0 << pairs;
            QTest::addRow("44100->48000, %s", engine) << 44100.0 << 48000.0 << pairs;
        }
    }
    void tones()
    {
        QFETCH(double, inRate);
        QFETCH(double, outRate);
        QFETCH(bool, pairs);
        const toneanalysis::Converter convert = converter(inRate, outRate, pairs);
        const double edge = toneanalysis::bandEdge(inRate, outRate);

        // 1, 15, 19 and 20 kHz, moved down in proportion where the band ends below 20 kHz.
        const double scale = edge / 20000.0;
        for (double f : {20.0, 1000.0 * scale, 15000.0 * scale, 19000.0 * scale, edge}) {
            const toneanalysis::ToneResult r = toneanalysis::measure(convert, inRate, outRate, f, edge);
            const QString where
                = QStringLiteral("%1 Hz: gain %2 dB, THD+N %3 dB").arg(f).arg(r.gainDb).arg(r.thdnDb);
            QVERIFY2(std::abs(r.gainDb) <= kMaxPassbandErrorDb, qPrintable(where));
            if (f >= 1000.0 * scale)
                QVERIFY2(r.thdnDb <= (f <= 15000.0 * scale ? kMaxThdnDb : kMaxThdnTopDb), qPrintable(where));
        }
        const double sweep = toneanalysis::sweepSpuriousDb(convert, inRate, outRate, edge);
        QVERIFY2(sweep <= kMaxSweepSpuriousDb, qPrintable(QStringLiteral("sweep: %1 dB").arg(sweep)));
        if (inRate <= outRate)
            return;
        // From just above the output's Nyquist frequency up to near the input's.
        const double nyquistOut = outRate / 2.0;
        for (double f : {1.003 * nyquistOut, 1.04 * nyquistOut, 1.3 * nyquistOut, 2.0 * nyquistOut - 1000.0,
                 0.98 * inRate / 2.0}) {
            if (f >= inRate / 2.0)
                continue;
            const toneanalysis::ToneResult r = toneanalysis::measure(convert, inRate, outRate, f, edge);
            QVERIFY2(r.residueDbFs <= kMaxAliasDbFs,
                qPrintable(QStringLiteral("%1 Hz aliases at %2 dBFS").arg(f).arg(r.residueDbFs)));
        }
    }
};

LOOPDESK_TEST_MAIN(TestResamplerQuality)
#include "tst_resampler_quality.moc"
