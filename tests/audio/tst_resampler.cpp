// The converter's arithmetic: sample counts, identity, the same bits for any call sizes and thread
// counts, the two builds of the pair stages against the one-channel converter, reset, the anti-alias
// low-passes and their retuning.
#include "audio/antialias.h"
#include "audio/channelconverter.h"
#include "audio/dspblocks.h"
#include "audio/fixedrateconverter.h"
#include "audio/fractionalresampler.h"
#include "audio/halfband.h"
#include "audio/halfbanddecimators.h"
#include "audio/halfbandinterpolators.h"
#include "audio/normlib.h"
#include "audio/pairbundle.h"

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
        // The read positions are exact fractions: the same bits however the stream is divided.
        y.resize(out);
        QVERIFY(y == expected);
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
        whole.tune(0.9f, 0.8f);
        single.tune(0.9f, 0.8f);
        std::vector<float> y(x.size());
        whole.run(x.data(), x.size(), y.data());
        QVERIFY(
            y == oneByOne([&](const float* in, unsigned long n, float* out) { single.run(in, n, out); }, 1));
    }

    void pairsMatchScalarConverters_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("channels");
        // Channels go through in pairs; one pair alone may run as a two-thread pipeline, several
        // pairs share the threads.
        for (int channels : {3, 2, 1}) {
            for (const auto& [name, ratio] :
                std::initializer_list<std::pair<const char*, float>> {{"1", 1.0f}, {"x2", 2.0f}, {"x4", 4.0f},
                    {"x8", 8.0f}, {"44.1k->48k", float(48000.0 / 44100.0)}, {"8k->44.1k", 5.5125f},
                    {"48k->44.1k", 0.91875f}, {"/2", 0.5f}, {"96k->44.1k", 0.459375f},
                    {"192k->44.1k", 0.2296875f}, {"below 1/8", 0.1f}})
                QTest::addRow("%s, %d channels", name, channels) << ratio << channels;
        }
    }
    void pairsMatchScalarConverters()
    {
        // Every channel against its own one-channel converter fed the same calls: the plain build of
        // the pair stages gives the same bits; the fused build rounds multiply-adds once, so its
        // samples stay within a few steps of float rounding. Within one build the samples are the
        // same bits on one thread and on two, as interleaved frames, and for any division of the
        // input into calls.
        QFETCH(float, ratio);
        QFETCH(int, channels);
        const ConverterPlan plan = ConverterPlan::forRatio(ConversionRatio::fromFloat(ratio));
        std::vector<std::vector<float>> x;
        for (int c = 0; c < channels; ++c)
            x.push_back(noise(40000, quint32(c + 1)));
        std::vector<std::vector<float>> expected(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            FixedRateConverter120dB scalar(plan);
            expected[std::size_t(c)] = runWhole(scalar, x[std::size_t(c)], ratio);
        }
        for (const pairstages::Kernels* kernels : {&pairstages::plainKernels(), &pairstages::bestKernels()}) {
            const bool fused = kernels->bFused;
            // Streamed in random calls, on 1 and 2 threads; as interleaved frames for two channels.
            std::vector<std::vector<std::vector<float>>> runs;
            for (int threads : {1, 2}) {
                for (bool frames : {false, true}) {
                    if (frames && channels != 2)
                        continue;
                    ChannelConverter converter(plan, channels, threads, *kernels);
                    std::vector<std::vector<float>> got(static_cast<std::size_t>(channels));
                    std::vector<float> framesOut(static_cast<std::size_t>(2 * converter.outputBlock()));
                    QRandomGenerator rng(quint32(5 + threads));
                    for (std::size_t in = 0; in < x[0].size();) {
                        const std::size_t n = std::min<std::size_t>({x[0].size() - in,
                            std::size_t(rng.bounded(1, 20000)), std::size_t(converter.inputBlock())});
                        if (frames) {
                            std::vector<float> framesIn(2 * n);
                            for (std::size_t i = 0; i < n; ++i) {
                                framesIn[2 * i] = x[0][in + i];
                                framesIn[2 * i + 1] = x[1][in + i];
                            }
                            const auto produced = std::size_t(
                                converter.processInterleaved(framesIn.data(), long(n), framesOut.data()));
                            for (std::size_t i = 0; i < produced; ++i) {
                                got[0].push_back(framesOut[2 * i]);
                                got[1].push_back(framesOut[2 * i + 1]);
                            }
                        } else {
                            for (int c = 0; c < channels; ++c)
                                std::copy_n(x[std::size_t(c)].begin() + long(in), n, converter.input(c));
                            const auto produced = std::size_t(converter.process(long(n)));
                            for (int c = 0; c < channels; ++c)
                                got[std::size_t(c)].insert(got[std::size_t(c)].end(), converter.output(c),
                                    converter.output(c) + produced);
                        }
                        in += n;
                    }
                    runs.push_back(got);
                }
            }
            for (const auto& got : runs)
                QVERIFY(got == runs.front());
            float worst = 0.0f;
            for (int c = 0; c < channels; ++c) {
                const std::vector<float>& got = runs.front()[std::size_t(c)];
                QCOMPARE(got.size(), expected[std::size_t(c)].size());
                if (!fused) {
                    QVERIFY(got == expected[std::size_t(c)]);
                    continue;
                }
                for (std::size_t i = 0; i < got.size(); ++i)
                    worst = std::max(worst, std::abs(got[i] - expected[std::size_t(c)][i]));
            }
            QVERIFY2(worst <= 2e-5f, qPrintable(QString::number(worst)));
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

    void antiAliasLowPassesAndRetuning()
    {
        // Each prototype: flat up to pi/2 (the 16th-order one within 0.011 dB, the others within
        // 0.008 dB), and at least 134.5 dB down from its stop-band edge.
        for (const cDSPBlocks::sAntiAliasPrototype& p : cDSPBlocks::_antiAliasPrototypes) {
            const double flat = p.iSections == cDSPBlocks::kAntiAliasSections ? 0.011 : 0.008;
            for (double w = 0.001; w <= std::numbers::pi / 2; w += 0.001)
                QVERIFY2(std::abs(cascadeDb(p.coefs.data(), p.iSections, w)) <= flat,
                    qPrintable(QString::number(w)));
            for (double w = p.fStopBandRadians; w < std::numbers::pi; w += 0.001)
                QVERIFY2(cascadeDb(p.coefs.data(), p.iSections, w) <= -134.5, qPrintable(QString::number(w)));
        }
        QCOMPARE(
            cDSPBlocks::_antiAliasPrototypes.back().coefs[3].b1, cDSPBlocks::_antiAliasFilterPrototype[3].b1);

        // Retuning moves the stop-band edge and keeps the attenuation beyond it.
        sBiquadCoefs same = cDSPBlocks::_antiAliasFilterPrototype[3];
        cDSPBlocks::ResampleIIRCornerFreq(&same, 1.0f, 1.0f);
        QCOMPARE(same.a1, cDSPBlocks::_antiAliasFilterPrototype[3].a1);
        for (const cDSPBlocks::sAntiAliasPrototype& p : cDSPBlocks::_antiAliasPrototypes) {
            for (double to : {0.5 * std::numbers::pi, 0.91875 * std::numbers::pi, 0.93 * std::numbers::pi,
                     0.2 * std::numbers::pi}) {
                const auto tuned = antialias::retuned(p, float(to));
                QVERIFY(std::abs(cascadeDb(tuned.data(), p.iSections, 0.0)) < 0.011);
                for (double w = to; w < std::numbers::pi; w += 0.002)
                    QVERIFY2(cascadeDb(tuned.data(), p.iSections, w) <= -134.0,
                        qPrintable(QString::number(w / to)));
                // The pass band moved with it (the retuning scales the warped frequency axis).
                const double pass
                    = 2.0 * std::atan(std::tan(to / 2.0) / std::tan(double(p.fStopBandRadians) / 2.0));
                QVERIFY2(std::abs(cascadeDb(tuned.data(), p.iSections, 0.99 * pass)) < 0.011,
                    qPrintable(QString::number(to)));
            }
        }
    }

    void antiAliasChoiceKeepsThePassBand_data()
    {
        QTest::addColumn<double>("stop"); // fractions of pi
        QTest::addColumn<double>("pass");
        QTest::addColumn<int>("sections");
        // 48 -> 44.1 kHz: a wide transition band; up-conversion: below the half-band's; halving
        // with the band edge at the lower Nyquist frequency: the sharpest.
        QTest::newRow("48k->44.1k") << 0.91875 << 0.91875 * 20.0 / 22.05 << 5;
        QTest::newRow("up") << 0.93 << 20.0 / 22.05 << 7;
        QTest::newRow("halving at 1/2") << 0.5 << 0.5 * 20.0 / 22.05 << 8;
    }
    void antiAliasChoiceKeepsThePassBand()
    {
        // The cheapest prototype that fits: flat within 0.011 dB up to the pass edge asked for.
        QFETCH(double, stop);
        QFETCH(double, pass);
        QFETCH(int, sections);
        const sAntiAliasFilter f
            = antialias::tuned(float(stop * std::numbers::pi), float(pass * std::numbers::pi));
        QCOMPARE(int(f.iSections), sections);
        auto db = [&](double w) {
            const std::complex<double> z1 = std::polar(1.0, -w);
            std::complex<double> h = f.dGain;
            for (std::size_t i = 0; i < f.iSections; ++i)
                h *= (1.0 + f.c[i] * z1 + z1 * z1) / (1.0 - f.a1[i] * z1 - f.a2[i] * z1 * z1);
            return 20.0 * std::log10(std::abs(h));
        };
        for (double w = 0.0; w <= pass * std::numbers::pi; w += 0.001)
            QVERIFY2(std::abs(db(w)) <= 0.011, qPrintable(QString::number(w)));
        for (double w = stop * std::numbers::pi; w < std::numbers::pi; w += 0.001)
            QVERIFY2(db(w) <= -134.0, qPrintable(QString::number(w)));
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

    void upConversionKeepsEveryImageDown()
    {
        // An input frequency f (a fraction of the input's Nyquist frequency) leaves an image at 2 - f
        // after the first doubling: the low-pass at the input rate and the first half-band stage at
        // the doubled rate together keep it 130 dB down, whatever f; the low-pass passes 20 kHz.
        const ConverterPlan plan = ConverterPlan::forRatio(ConversionRatio::of(48000, 44100));
        QVERIFY(plan.bPrefilter);
        const sAntiAliasFilter f = antialias::tuned(plan.fPrefilterStopRadians, plan.fPrefilterPassRadians);
        auto low = [&](double w) {
            const std::complex<double> z1 = std::polar(1.0, -w);
            std::complex<double> h = f.dGain;
            for (std::size_t i = 0; i < f.iSections; ++i)
                h *= (1.0 + f.c[i] * z1 + z1 * z1) / (1.0 - f.a1[i] * z1 - f.a2[i] * z1 * z1);
            return std::abs(h);
        };
        auto halfBand = [](double w) {
            const std::complex<double> z1 = std::polar(1.0, -w);
            const std::complex<double> z2 = z1 * z1;
            std::complex<double> a = 1.0;
            std::complex<double> b = 1.0;
            for (float c : halfband::Kc3::_kc3Upper)
                a *= (double(c) + z2) / (1.0 + double(c) * z2);
            for (float c : halfband::Kc3::_kc3Lower)
                b *= (double(c) + z2) / (1.0 + double(c) * z2);
            return std::abs(0.5 * (a + z1 * b));
        };
        for (double x = 0.0; x < 1.0; x += 0.0002) {
            const double image
                = 20.0 * std::log10(low(x * std::numbers::pi) * halfBand((2.0 - x) * std::numbers::pi / 2.0));
            QVERIFY2(image <= -130.0, qPrintable(QStringLiteral("%1: %2 dB").arg(x).arg(image)));
            if (x <= 20.0 / 22.05)
                QVERIFY(std::abs(20.0 * std::log10(low(x * std::numbers::pi))) <= 0.01);
        }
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
