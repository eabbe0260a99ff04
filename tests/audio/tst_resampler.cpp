// The converter's arithmetic: sample counts, identity, stream-split invariance, reset, the
// anti-alias low-pass and its retuning.
#include "audio/channelbundle.h"
#include "audio/dspblocks.h"
#include "audio/fixedrateconverter.h"
#include "audio/fractionalresampler.h"
#include "audio/halfband.h"
#include "audio/halfbanddecimators.h"
#include "audio/halfbandinterpolators.h"
#include "audio/normlib.h"

#include "support/testenv.h"

#include <QRandomGenerator>
#include <QScopeGuard>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {
std::vector<float> noise(std::size_t n, quint32 seed = 7)
{
    QRandomGenerator rng(seed);
    std::vector<float> x(n);
    for (float& v : x)
        v = static_cast<float>(rng.generateDouble() * 1.6 - 0.8);
    return x;
}

std::vector<float> runWhole(IResampler& r, const std::vector<float>& x, double ratio)
{
    std::vector<float> y(static_cast<std::size_t>(static_cast<double>(x.size()) * ratio) + 64);
    y.resize(r.Process(x.data(), x.size(), y.data()));
    return y;
}

// Magnitude in dB of a biquad cascade at `w` radians.
double cascadeDb(const sBiquadCoefs* c, std::size_t n, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    std::complex<double> h = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::complex<double> num = double(c[i].b0) + double(c[i].b1) * z1 + double(c[i].b2) * z1 * z1;
        const std::complex<double> den = 1.0 - double(c[i].a1) * z1 - double(c[i].a2) * z1 * z1;
        h *= num / den;
    }
    return 20.0 * std::log10(std::abs(h));
}
} // namespace

class TestResampler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ratioOneIsIdentity()
    {
        FixedRateConverter120dB c(1.0f);
        const std::vector<float> x = noise(20000);
        const std::vector<float> y = runWhole(c, x, 1.0);
        QVERIFY(y == x);
    }

    void outputCounts_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("firstOut");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("secondOut");
        QTest::newRow("x2") << 2.0f << 1000 << 2000 << 3 << 6;
        QTest::newRow("x4") << 4.0f << 1000 << 4000 << 1 << 4;
        QTest::newRow("x8") << 8.0f << 5000 << 40000 << 7 << 56;
        // An odd count leaves one sample pending; one more sample completes the pair.
        QTest::newRow("/2 odd") << 0.5f << 1001 << 500 << 1 << 1;
        QTest::newRow("/4 pending") << 0.25f << 1003 << 250 << 1 << 1;
        QTest::newRow("/8 pending") << 0.125f << 8007 << 1000 << 1 << 1;
        // 48000 -> 44100: 8x interpolation, then steps of 1 / 0.11484375 interpolated samples.
        QTest::newRow("48k->44.1k") << 0.91875f << 1024 << 941 << 1024 << 941;
        QTest::newRow("44.1k->48k") << float(48000.0 / 44100.0) << 440 << 479 << 440 << 479;
    }
    void outputCounts()
    {
        QFETCH(float, ratio);
        QFETCH(int, first);
        QFETCH(int, firstOut);
        QFETCH(int, second);
        QFETCH(int, secondOut);
        FixedRateConverter120dB c(ratio);
        QVERIFY(c.isValid());
        const std::vector<float> x = noise(static_cast<std::size_t>(first + second));
        std::vector<float> y(x.size() * 9 + 64);
        QCOMPARE(int(c.Process(x.data(), static_cast<unsigned long>(first), y.data())), firstOut);
        QCOMPARE(int(c.Process(x.data() + first, static_cast<unsigned long>(second), y.data())), secondOut);
    }

    void fractionalStageCountsPositionsBelowN()
    {
        // Step 4: positions 0, 4, ..., 96 lie below 100; the next call goes on from 100 - 100, then
        // from 12 - 10.
        FractionalResampler120dB f(0.25f);
        const std::vector<float> x = noise(100);
        std::vector<float> y(64);
        QCOMPARE(int(f.Process(x.data(), 100, y.data())), 25);
        QCOMPARE(int(f.Process(x.data(), 10, y.data())), 3);
        QCOMPARE(int(f.Process(x.data(), 3, y.data())), 1);
        QCOMPARE(int(f.Process(x.data(), 0, y.data())), 0);
    }

    void streamSplitDoesNotChangeOutput_data()
    {
        QTest::addColumn<float>("ratio");
        for (const auto& [name, ratio] :
            std::initializer_list<std::pair<const char*, float>> {{"48k->44.1k", 0.91875f},
                {"96k->44.1k", 0.459375f}, {"192k->44.1k", 0.2296875f}, {"/2", 0.5f}, {"/4", 0.25f},
                {"/8", 0.125f}, {"x2", 2.0f}, {"x8", 8.0f}, {"32k->44.1k", 1.378125f}, {"below 1/8", 0.1f}})
            QTest::newRow(name) << ratio;
    }
    void streamSplitDoesNotChangeOutput()
    {
        QFETCH(float, ratio);
        const std::vector<float> x = noise(30000);
        FixedRateConverter120dB whole(ratio);
        const std::vector<float> expected = runWhole(whole, x, ratio);

        FixedRateConverter120dB split(ratio);
        std::vector<float> y(expected.size() + 64);
        QRandomGenerator rng(11);
        std::size_t in = 0;
        std::size_t out = 0;
        while (in < x.size()) {
            // Single samples, odd sizes and blocks above every internal block limit.
            const std::size_t n = std::min<std::size_t>(x.size() - in, in < 200 ? 1 : rng.bounded(1, 12000));
            out += split.Process(x.data() + in, n, y.data() + out);
            in += n;
        }
        QCOMPARE(out, expected.size());
        for (std::size_t i = 0; i < out; ++i) {
            // The interpolator's read position is rebased per call, so the last bits may differ.
            if (std::abs(y[i] - expected[i]) > 1e-5f)
                QFAIL(qPrintable(QStringLiteral("sample %1: %2 != %3").arg(i).arg(y[i]).arg(expected[i])));
        }
    }

    void fastPathsEqualSampleBySample()
    {
        // The stages process whole slices (the prefilter skewed across its sections); fed one
        // sample per call they take the plain path. Both must give the same bits.
        const std::vector<float> x = noise(3000);
        auto oneByOne = [&](auto&& process, std::size_t factor) {
            std::vector<float> y(x.size() * factor);
            for (std::size_t i = 0; i < x.size(); ++i)
                process(&x[i], 1ul, &y[i * factor]);
            return y;
        };
        Upsampler8x120dB whole8;
        Upsampler8x120dB single8;
        std::vector<float> y8(x.size() * 8);
        whole8.Process(x.data(), x.size(), y8.data());
        QVERIFY(y8
            == oneByOne(
                [&](const float* in, unsigned long n, float* out) { single8.Process(in, n, out); }, 8));

        FixedRateConverter120dB::Prefilter whole;
        FixedRateConverter120dB::Prefilter single;
        whole.tune(0.9f);
        single.tune(0.9f);
        std::vector<float> y(x.size());
        whole.run(x.data(), x.size(), y.data());
        QVERIFY(
            y == oneByOne([&](const float* in, unsigned long n, float* out) { single.run(in, n, out); }, 1));
    }

    void channelBundlesMatchScalarConverters_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("channels");
        // Three channels share the lanes of 4-float vectors; one or two run as pairs, which split
        // the work between two threads when they may (and divide it differently on one).
        for (int channels : {3, 2, 1}) {
            for (const auto& [name, ratio] :
                std::initializer_list<std::pair<const char*, float>> {{"1", 1.0f}, {"x2", 2.0f}, {"x4", 4.0f},
                    {"x8", 8.0f}, {"44.1k->48k", float(48000.0 / 44100.0)}, {"8k->44.1k", 5.5125f},
                    {"48k->44.1k", 0.91875f}, {"/2", 0.5f}, {"96k->44.1k", 0.459375f},
                    {"192k->44.1k", 0.2296875f}, {"below 1/8", 0.1f}})
                QTest::addRow("%s, %d channels", name, channels) << ratio << channels;
        }
    }
    void channelBundlesMatchScalarConverters()
    {
        // Every channel of a bundle against its own scalar converter fed the same calls. The lanes
        // of a three-channel bundle give the same bits. The pair path may run fused multiply-adds,
        // which round differently: its samples stay within a few steps of float rounding of the
        // scalar ones, and are the same bits on one thread and on two, and as interleaved frames.
        QFETCH(float, ratio);
        QFETCH(int, channels);
        const auto restore = qScopeGuard([] { NormLibSetThreadLimit(0); });
        QVERIFY(ChannelBundle::Supports(ratio));
        const bool pairs = channels <= 2;
        std::vector<std::vector<float>> x;
        for (int c = 0; c < channels; ++c)
            x.push_back(noise(40000, quint32(c + 1)));
        NormLibSetThreadLimit(2);
        ChannelBundle bundle(ratio, channels);
        ChannelBundle frames(ratio, channels);
        QCOMPARE(frames.Interleaves(), channels == 2);
        NormLibSetThreadLimit(1);
        ChannelBundle oneThread(ratio, channels);
        std::vector<std::unique_ptr<FixedRateConverter120dB>> scalar;
        for (int c = 0; c < channels; ++c)
            scalar.push_back(std::make_unique<FixedRateConverter120dB>(ratio));
        const std::size_t capacity = std::size_t(20000 * ratio) + 64;
        std::vector<std::vector<float>> got(channels, std::vector<float>(capacity));
        std::vector<std::vector<float>> alone(channels, std::vector<float>(capacity));
        std::vector<float> framesIn;
        std::vector<float> framesOut(2 * capacity);
        std::vector<float> expected(capacity);
        std::vector<std::vector<float>> streamed(channels);
        float worst = 0.0f;
        QRandomGenerator rng(5);
        for (std::size_t in = 0; in < x[0].size();) {
            const std::size_t n = std::min<std::size_t>(x[0].size() - in, rng.bounded(1, 20000));
            const float* inputs[3] {};
            float* outputs[3] {};
            float* alones[3] {};
            for (int c = 0; c < channels; ++c) {
                inputs[c] = x[std::size_t(c)].data() + in;
                outputs[c] = got[std::size_t(c)].data();
                alones[c] = alone[std::size_t(c)].data();
            }
            NormLibSetThreadLimit(2);
            const unsigned long produced = bundle.Process(inputs, n, outputs);
            if (channels == 2) {
                framesIn.resize(2 * n);
                for (std::size_t i = 0; i < n; ++i) {
                    framesIn[2 * i] = inputs[0][i];
                    framesIn[2 * i + 1] = inputs[1][i];
                }
                QCOMPARE(frames.ProcessInterleaved(framesIn.data(), n, framesOut.data()), produced);
            }
            NormLibSetThreadLimit(1);
            QCOMPARE(oneThread.Process(inputs, n, alones), produced);
            for (int c = 0; c < channels; ++c) {
                const auto k = std::size_t(c);
                QCOMPARE(scalar[k]->Process(inputs[c], n, expected.data()), produced);
                for (std::size_t i = 0; i < produced; ++i) {
                    QVERIFY(got[k][i] == alone[k][i]);
                    QVERIFY(channels != 2 || framesOut[2 * i + k] == got[k][i]);
                    if (!pairs)
                        QVERIFY(got[k][i] == expected[i]);
                    worst = std::max(worst, std::abs(got[k][i] - expected[i]));
                }
                streamed[k].insert(streamed[k].end(), got[k].begin(), got[k].begin() + long(produced));
            }
            in += n;
        }
        QVERIFY2(worst <= 2e-5f, qPrintable(QString::number(worst)));

        // The whole input in one call: the same samples, up to the interpolator's read position,
        // which is rebased per call.
        NormLibSetThreadLimit(2);
        ChannelBundle once(ratio, channels);
        std::vector<std::vector<float>> whole(channels, std::vector<float>(2 * capacity + 64));
        const float* inputs[3] {};
        float* outputs[3] {};
        for (int c = 0; c < channels; ++c) {
            inputs[c] = x[std::size_t(c)].data();
            outputs[c] = whole[std::size_t(c)].data();
        }
        QCOMPARE(std::size_t(once.Process(inputs, x[0].size(), outputs)), streamed[0].size());
        for (int c = 0; c < channels; ++c) {
            for (std::size_t i = 0; i < streamed[0].size(); ++i) {
                if (std::abs(whole[std::size_t(c)][i] - streamed[std::size_t(c)][i]) > 1e-5f)
                    QFAIL(qPrintable(QStringLiteral("channel %1, sample %2").arg(c).arg(i)));
            }
        }
    }

    void resetEqualsFreshConverter()
    {
        const std::vector<float> x = noise(5001);
        for (float ratio : {0.91875f, 0.5f, 0.2296875f, 2.0f, 1.378125f}) {
            FixedRateConverter120dB fresh(ratio);
            const std::vector<float> expected = runWhole(fresh, x, ratio);
            FixedRateConverter120dB used(ratio);
            runWhole(used, noise(777, 3), ratio);
            used.Reset();
            QVERIFY2(runWhole(used, x, ratio) == expected, qPrintable(QString::number(ratio)));
        }
    }

    void invalidRatiosAreRefused()
    {
        const std::vector<float> x = noise(100);
        std::vector<float> y(1000);
        for (float ratio : {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                 std::numeric_limits<float>::infinity()}) {
            FixedRateConverter120dB c(ratio);
            QVERIFY(!c.isValid());
            QCOMPARE(c.Process(x.data(), 100, y.data()), 0ul);
        }
    }

    void antiAliasLowPassAndRetuning()
    {
        const auto& proto = cDSPBlocks::_antiAliasFilterPrototype;
        constexpr std::size_t n = cDSPBlocks::kAntiAliasSections;
        // The prototype: within 0.011 dB of unity up to pi/2, 134.5 dB down from its stop-band edge.
        for (double w = 0.001; w <= std::numbers::pi / 2; w += 0.001)
            QVERIFY2(std::abs(cascadeDb(proto.data(), n, w)) <= 0.011, qPrintable(QString::number(w)));
        for (double w = cDSPBlocks::_aafPrototypeStopBandFreqRadians; w < std::numbers::pi; w += 0.001)
            QVERIFY2(cascadeDb(proto.data(), n, w) <= -134.5, qPrintable(QString::number(w)));

        // Retuning moves the stop-band edge and keeps the attenuation beyond it.
        sBiquadCoefs same = proto[3];
        cDSPBlocks::ResampleIIRCornerFreq(&same, 1.0f, 1.0f);
        QCOMPARE(same.a1, proto[3].a1);
        for (double to : {0.5 * std::numbers::pi, 0.91875 * std::numbers::pi, 0.2 * std::numbers::pi}) {
            std::array<sBiquadCoefs, n> tuned = proto;
            for (sBiquadCoefs& c : tuned)
                cDSPBlocks::ResampleIIRCornerFreq(
                    &c, cDSPBlocks::_aafPrototypeStopBandFreqRadians, float(to));
            QVERIFY(std::abs(cascadeDb(tuned.data(), n, 0.0)) < 0.011);
            for (double w = to; w < std::numbers::pi; w += 0.002)
                QVERIFY2(cascadeDb(tuned.data(), n, w) <= -134.0, qPrintable(QString::number(w / to)));
            QVERIFY(cascadeDb(tuned.data(), n, 0.97 * to) > -100.0); // the edge moved, not beyond
        }
    }

    void halfBandSetsStopBands_data()
    {
        QTest::addColumn<std::vector<float>>("upper");
        QTest::addColumn<std::vector<float>>("lower");
        QTest::addColumn<double>("stopBand"); // fraction of pi at the set's higher rate
        using namespace halfband;
        auto v = [](const auto& a) { return std::vector<float>(a.begin(), a.end()); };
        QTest::newRow("kc3") << v(Kc3::_kc3Upper) << v(Kc3::_kc3Lower) << 0.535;
        QTest::newRow("kc2") << v(Kc2::_kc2Upper) << v(Kc2::_kc2Lower) << 0.72;
        QTest::newRow("kc1") << v(Kc1::_kc1Upper) << v(Kc1::_kc1Lower) << 0.86;
    }
    void halfBandSetsStopBands()
    {
        // (Aupper(z^2) + z^-1 Alower(z^2)) / 2: at least 135 dB down over the stop band, flat in the
        // mirrored pass band.
        QFETCH(std::vector<float>, upper);
        QFETCH(std::vector<float>, lower);
        QFETCH(double, stopBand);
        auto response = [&](double w) {
            const std::complex<double> z1 = std::polar(1.0, -w);
            const std::complex<double> z2 = z1 * z1;
            std::complex<double> a = 1.0;
            std::complex<double> b = 1.0;
            for (float c : upper)
                a *= (double(c) + z2) / (1.0 + double(c) * z2);
            for (float c : lower)
                b *= (double(c) + z2) / (1.0 + double(c) * z2);
            return 20.0 * std::log10(std::abs(0.5 * (a + z1 * b)));
        };
        for (double w = stopBand * std::numbers::pi; w <= std::numbers::pi; w += 0.0005)
            QVERIFY2(response(w) <= -135.0, qPrintable(QString::number(w / std::numbers::pi)));
        for (double w = 0.0; w <= (1.0 - stopBand) * std::numbers::pi; w += 0.0005)
            QVERIFY2(std::abs(response(w)) <= 1e-6, qPrintable(QString::number(w / std::numbers::pi)));
    }

    void stagesDeleteThroughTheInterface()
    {
        // Owners hold stages as IResampler; deleting through it must release the concrete stage
        // (ASan reports the mismatch otherwise).
        std::vector<std::unique_ptr<IResampler>> stages;
        stages.push_back(std::make_unique<Downsampler8x120dB>());
        stages.push_back(std::make_unique<Upsampler8x120dB>());
        stages.push_back(std::make_unique<UpsamplerResidual2xto8x120dB>());
        stages.push_back(std::make_unique<FractionalResampler120dB>(0.3f));
        stages.push_back(std::make_unique<FixedRateConverter120dB>(0.3f));
        stages.clear();
    }
};

LOOPDESK_TEST_MAIN(TestResampler)
#include "tst_resampler.moc"
