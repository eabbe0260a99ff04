// Audio on its way into a pedal slot, as every writer prepares it: the plan read from the file
// itself (sent as it is, converted, or refused and why) and the file the pedal gets, checked
// with libsndfile independently of the code under test.
#include "audio/pedalplan.h"
#include "pedalwrite/slotwork.h"
#include "support/audiofixture.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
// Stand-ins for files the table makes by other means than a plain write.
constexpr int kListChunk = -1;
// kGarbage makes 2000 bytes of 'z' under the row's file name, which no reader can take as audio.
// Real libsndfile format codes are positive, so a negative value cannot be mistaken for one.
constexpr int kGarbage = -2;
// kMissing makes no file at all, so the plan is asked about a path that does not exist. Zero is
// never a complete libsndfile format code.
constexpr int kMissing = 0;
} // namespace

// Each data row makes one source file in the shared temporary folder and asks pedalplan for a plan
// against the pedal's channel count. slotwork then writes pedal.wav, which is read back with
// libsndfile.
class TestPedalAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::isolate(); }

    void intoThePedalsFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("pedalChannels");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("words"); // part of the plan's words
        using K = pedalplan::E_KIND;
        // Already 16-bit stereo 44.1 kHz WAV for a stereo pedal. This is the one row expected to
        // pass as it is, so the target must then equal the source byte for byte.
        QTest::newRow("stereo pedal WAV, stereo pedal")
            << "s.wav" << kWav16 << 44100 << 2 << 2 << int(K::AsIs) << "";
        QTest::newRow("stereo pedal WAV, mono pedal")
            << "s.wav" << kWav16 << 44100 << 2 << 1 << int(K::Converted) << "stereo → mono";
        QTest::newRow("mono WAV, stereo pedal")
            << "m.wav" << kWav16 << 44100 << 1 << 2 << int(K::Converted) << "mono → stereo";
        QTest::newRow("24-bit WAV") << "d.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 44100 << 2 << 2
                                    << int(K::Converted) << "24-bit";
        // Same sample format as the AsIs row, yet the extra chunk alone makes the plan convert, so
        // only a canonical file reaches the pedal.
        QTest::newRow("WAV with a LIST chunk")
            << "list.wav" << kListChunk << 44100 << 2 << 2 << int(K::Converted) << "";
        QTest::newRow("FLAC, 48 kHz") << "f.flac" << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 48000 << 2 << 2
                                      << int(K::Converted) << "FLAC";
        QTest::newRow("AIFF, mono pedal") << "a.aif" << (SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << 44100 << 2 << 1
                                          << int(K::Converted) << "AIFF";
        QTest::newRow("MP3") << "backing.mp3" << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 44100 << 2
                             << 2 << int(K::Converted) << "MP3";
        // Quotes, non-ASCII letters and CJK characters in the name check that the path passes
        // through intact. The mono pedal forces a conversion.
        QTest::newRow("quotes and non-ASCII name")
            << "O'Brien \"Kå\" ½ 日本.wav" << kWav16 << 44100 << 2 << 1 << int(K::Converted) << "";
        QTest::newRow("missing") << "none.wav" << kMissing << 0 << 0 << 2 << int(K::Cannot) << "missing";
        QTest::newRow("garbage WAV") << "junk.wav" << kGarbage << 0 << 0 << 2 << int(K::Cannot) << "";
        QTest::newRow("text file") << "notes.txt" << kGarbage << 0 << 0 << 2 << int(K::Cannot) << "";
    }

    void intoThePedalsFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, pedalChannels);
        QFETCH(int, kind);
        QFETCH(QString, words);
        const QString source = m_dir.filePath(name);
        // All rows share one folder, and s.wav is used by two rows, so a file left by an earlier
        // row is removed first.
        QFile::remove(source);
        if (format == kListChunk) {
            // libsndfile writes text fields as a LIST chunk after the data.
            SF_INFO info {};
            info.samplerate = rate;
            info.channels = channels;
            info.format = kWav16;
            SNDFILE* pFile = sf_open(QFile::encodeName(source).constData(), SFM_WRITE, &info);
            QVERIFY(pFile != nullptr);
            sf_set_string(pFile, SF_STR_TITLE, "with a title");
            // rate * channels / 10 samples is a tenth of a second: 44100 × 2 / 10 = 8820 shorts,
            // 4410 frames. sf_write_short counts samples, not frames.
            std::vector<short> samples(static_cast<size_t>(rate * channels / 10), 100);
            sf_write_short(pFile, samples.data(), static_cast<sf_count_t>(samples.size()));
            sf_close(pFile);
        } else if (format == kGarbage) {
            QFile file(source);
            // These bytes carry no valid header, so the plan must refuse the file whatever its
            // extension says.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(2000, 'z')) == 2000);
        } else if (format != kMissing) {
            // A tenth of a second of a small repeating ramp is written in the row's format. (f +
            // c) % 7 keeps every value between 0 and 0.1 × 6 / 7, about 0.086.
            const bool made = audiofixture::write(source,
                audiofixture::make(rate, channels, rate / 10,
                    [](long long f, int c) { return 0.1F * ((f + c) % 7) / 7.0F; }),
                format);
            // Whether MP3 can be written depends on how libsndfile was built, so a failed MPEG
            // write skips the row instead of failing it.
            if (!made && (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG)
                QSKIP("this libsndfile writes no MP3");
            QVERIFY(made);
        }

        // The plan is made from the file alone, before anything is written.
        const pedalplan::stAudioPlan plan = pedalplan::plan(source, pedalChannels);
        QCOMPARE(int(plan.eKind), kind);
        // The row gives only part of the expected text; the plan's full description is printed
        // when it is missing.
        QVERIFY2(plan.strWhat.contains(words), qPrintable(plan.strWhat));
        const QString target = m_dir.filePath(QStringLiteral("pedal.wav"));
        QFile::remove(target);
        QString why;
        const slotwork::E_AUDIO result = slotwork::pedalAudio(
            source, plan, pedalChannels, target, [] { return true; }, why);
        // A refused plan must not report Done and must leave no target behind, not even a partial
        // one.
        if (plan.eKind == pedalplan::E_KIND::Cannot) {
            QVERIFY(result != slotwork::E_AUDIO::Done);
            QVERIFY(!QFileInfo::exists(target));
            return;
        }
        QCOMPARE(result, slotwork::E_AUDIO::Done);
        int written = 0;
        const audiofixture::Audio converted = audiofixture::read(target, &written);
        // written receives the target's libsndfile format code, which must be 16-bit PCM WAV
        // whatever the source was.
        QCOMPARE(written, kWav16);
        QCOMPARE(converted.rate, 44100);
        QCOMPARE(converted.channels, pedalChannels);
        // The canonical 44-byte header the pedal reads, and the size the plan counted.
        QCOMPARE(QFileInfo(target).size(), 44 + converted.frames() * converted.channels * 2);
        // The plan's byte count, known before the write, must match the written file exactly.
        QCOMPARE(QFileInfo(target).size(), plan.iBytes);
        // AsIs means copied untouched, so the two files' whole contents are compared.
        if (plan.eKind == pedalplan::E_KIND::AsIs) {
            QFile a(source);
            QFile b(target);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), b.readAll());
        }
    }

private:
    // One folder serves every row of the test object and lasts until the object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestPedalAudio)
#include "tst_pedalaudio.moc"
