// The converter's quality on every rate pair, measured on sine tones and log sweeps at -1 dBFS with
// everything counted up to the output's Nyquist frequency: the passband, THD+N, a sweep's spurious
// products, the alias of tones and sweeps above the output's Nyquist frequency and the images of
// tones near the input's.
#include "audio/fixedrateconverter.h"
#include "audio/pairbundle.h"
#include "toneanalysis.h"

#include "support/testenv.h"

namespace {
constexpr double kMaxPassbandErrorDb = 0.01;
constexpr double kMaxThdnDb = -120.0;
constexpr double kMaxSweepSpuriousDb = -120.0;
constexpr double kMaxAliasDbFs = -130.0;
constexpr double kMaxImageDb = -120.0;

// The one-channel converter, or the pair path that converts files (in the build the processor runs).
toneanalysis::Converter converter(double inRate, double outRate, bool pairs)
{
    const ConverterPlan plan = ConverterPlan::forRatio(
        ConversionRatio::of(static_cast<std::uint64_t>(outRate), static_cast<std::uint64_t>(inRate)));
    return [plan, pairs](const std::vector<float>& x) {
        std::vector<float> y(
            static_cast<std::size_t>(plan.outputCount(static_cast<long long>(x.size()))) + 64);
        const auto n = static_cast<unsigned long>(x.size());
        if (pairs) {
            PairBundle bundle(plan, 1, 1);
            const float* in[] = {x.data()};
            float* out[] = {y.data()};
            y.resize(bundle.Process(in, n, out));
        } else {
            FixedRateConverter120dB c(plan);
            y.resize(c.Process(x.data(), n, y.data()));
        }
        return y;
    };
}
} // namespace

class TestResamplerQuality : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPair_data()
    {
        QTest::addColumn<double>("inRate");
        QTest::addColumn<double>("outRate");
        QTest::addColumn<bool>("pairs");
        for (bool pairs : {false, true}) {
            const char* engine = pairs ? "pairs" : "one channel";
            for (double in : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 176400.0,
                     192000.0, 384000.0})
                QTest::addRow("%g->44100, %s", in, engine) << in << 44100.0 << pairs;
            QTest::addRow("44100->48000, %s", engine) << 44100.0 << 48000.0 << pairs;
        }
    }
    void everyPair()
    {
        QFETCH(double, inRate);
        QFETCH(double, outRate);
        QFETCH(bool, pairs);
        const toneanalysis::Quality q
            = toneanalysis::assess(converter(inRate, outRate, pairs), inRate, outRate);
        const QString figures
            = QStringLiteral("passband %1 dB, THD+N %2 dB, sweep %3 dB, alias %4 dBFS, images %5 dB")
                  .arg(q.passbandDb)
                  .arg(q.thdnDb)
                  .arg(q.sweepDb)
                  .arg(q.aliasDbFs)
                  .arg(q.imageDb);
        QVERIFY2(q.passbandDb <= kMaxPassbandErrorDb, qPrintable(figures));
        QVERIFY2(q.thdnDb <= kMaxThdnDb, qPrintable(figures));
        QVERIFY2(q.sweepDb <= kMaxSweepSpuriousDb, qPrintable(figures));
        QVERIFY2(q.aliasDbFs <= kMaxAliasDbFs, qPrintable(figures));
        QVERIFY2(q.imageDb <= kMaxImageDb, qPrintable(figures));
    }
};

LOOPDESK_TEST_MAIN(TestResamplerQuality)
#include "tst_resampler_quality.moc"
