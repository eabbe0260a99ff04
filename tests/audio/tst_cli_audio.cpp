// loopdesk-cli's audio commands as a user runs them: outputs, probe lines, exit statuses.
#include "support/audiofixture.h"
#include "support/clidriver.h"

#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace audiofixture;

namespace {
using clidriver::Run;

Run cli(const QStringList& args)
{
    return clidriver::run(args, {}, {}, 60000);
}

QString probeValue(const Run& r, const QString& key)
{
    for (const QString& line : r.strOut.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}
} // namespace

class TestCliAudio : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        const Audio in = make(48000, 2, 24000, [](long long i, int c) {
            return static_cast<float>(
                (c ? -0.5 : 0.25) * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 48000.0));
        });
        QVERIFY(write(path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        // The same file cut in the middle of its samples: 12,000 of 24,000 frames (6 bytes each).
        QVERIFY(QFile::copy(path("in.wav"), path("cut.wav")));
        QFile cut(path("cut.wav"));
        QVERIFY(cut.resize(cut.size() - 12000 * 6));
    }

    void convertThenProbe()
    {
        Run r = cli({"convert", path("in.wav"), path("out.flac"), "--rate", "44100", "--channels", "1",
            "--mix", "--bits", "16"});
        QCOMPARE(r.iExit, 0);
        QVERIFY2(r.strErr.isEmpty(), qPrintable(r.strErr)); // no library chatter, no bar off a terminal
        r = cli({"probe", path("out.flac")});
        QCOMPARE(r.iExit, 0);
        QVERIFY(probeValue(r, "format").startsWith("FLAC"));
        QCOMPARE(probeValue(r, "rate"), QStringLiteral("44100"));
        QCOMPARE(probeValue(r, "channels"), QStringLiteral("1"));
        QCOMPARE(probeValue(r, "bits"), QStringLiteral("16"));
        QCOMPARE(probeValue(r, "seconds"), QStringLiteral("0.500"));
        // (0.25 - 0.5) / 2: the mix of two opposite channels.
        QVERIFY2(probeValue(r, "peak").startsWith("0.12"), qPrintable(probeValue(r, "peak")));

        // Without options everything of the input is kept.
        QCOMPARE(cli({"convert", path("in.wav"), path("same.aiff")}).iExit, 0);
        r = cli({"probe", path("same.aiff")});
        QCOMPARE(probeValue(r, "rate"), QStringLiteral("48000"));
        QCOMPARE(probeValue(r, "channels"), QStringLiteral("2"));
        QCOMPARE(probeValue(r, "bits"), QStringLiteral("24"));
    }

    void convertLoopAndThreads()
    {
        // in.wav is 440 Hz over 24,000 frames at 48 kHz: 220 whole cycles, a smooth loop. --loop keeps
        // it smooth; the samples are the same whatever the thread count.
        QCOMPARE(cli({"seam", path("in.wav")}).iExit, 0);
        for (const char* threads : {"1", "2"}) {
            const QString out = path(QStringLiteral("loop-%1.wav").arg(QLatin1String(threads)));
            QCOMPARE(cli({"convert", path("in.wav"), out, "--rate", "44100", "--bits", "16", "--loop",
                             "--threads", threads})
                         .iExit,
                0);
            const Run r = cli({"seam", out});
            QVERIFY2(r.strOut.contains(QStringLiteral("the join is smooth")), qPrintable(r.strOut));
        }
        QCOMPARE(readShorts(path("loop-1.wav")), readShorts(path("loop-2.wav")));
        QCOMPARE(
            cli({"convert", path("in.wav"), path("plain.wav"), "--rate", "44100", "--bits", "16"}).iExit, 0);
        QCOMPARE(readShorts(path("plain.wav")).size(), readShorts(path("loop-1.wav")).size());
        QVERIFY(cli({"seam", path("plain.wav")}).strOut.contains(QStringLiteral("clicks")));
    }

    void levelAndMultiply()
    {
        QCOMPARE(
            cli({"convert", path("in.wav"), path("pedal.wav"), "--rate", "44100", "--bits", "16"}).iExit, 0);
        Run r = cli({"probe", path("pedal.wav")});
        QCOMPARE(probeValue(r, "pedal-ready"), QStringLiteral("yes"));
        QCOMPARE(cli({"normalize", path("pedal.wav"), path("norm.wav")}).iExit, 0);
        QVERIFY(probeValue(cli({"probe", path("norm.wav")}), "peak").endsWith("(-0.30 dBFS)"));
        QCOMPARE(cli({"attenuate", path("norm.wav"), path("att.wav"), "--db", "6"}).iExit, 0);
        QVERIFY(probeValue(cli({"probe", path("att.wav")}), "peak").endsWith("(-6.30 dBFS)"));
        QCOMPARE(cli({"multiply", path("att.wav"), path("x3.ogg"), "--copies", "3"}).iExit, 0);
        QCOMPARE(probeValue(cli({"probe", path("x3.ogg")}), "seconds"), QStringLiteral("1.500"));
    }

    void loudnessAndJoin()
    {
        // in.wav: 440 Hz, 0.5 s, the left channel at half the right's level.
        Run r = cli({"loudness", path("in.wav"), path("missing.wav"), "--json"});
        QCOMPARE(r.iExit, 12);
        QVERIFY(r.strOut.contains("\"lufs\"") && r.strOut.contains("\"truePeakDbtp\""));
        QVERIFY(r.strErr.contains("missing.wav"));
        r = cli({"loudness", "--match", "-20", path("in.wav"), path("matched.wav")});
        QCOMPARE(r.iExit, 0);
        r = cli({"loudness", path("matched.wav")});
        QVERIFY2(r.strOut.contains("-20.0 LUFS"), qPrintable(r.strOut));

        // 480 Hz at 48 kHz is 100 frames a cycle: 24,025 frames end a quarter cycle in, and the
        // join clicks until smoothed.
        const Audio cut = make(48000, 2, 24025, [](long long i, int) {
            return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
        });
        QVERIFY(write(path("cut-cycle.wav"), cut, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        r = cli({"seam", path("cut-cycle.wav"), "--fix", path("smooth.wav")});
        QCOMPARE(r.iExit, 0);
        QVERIFY2(r.strOut.contains("the join clicks"), qPrintable(r.strOut));
        r = cli({"seam", path("smooth.wav"), "--json"});
        QVERIFY2(r.strOut.contains("\"audible\":false"), qPrintable(r.strOut));
        r = cli({"probe", path("smooth.wav")});
        QCOMPARE(probeValue(r, "frames"), QStringLiteral("24025"));
    }

    // A sample that is not a number never becomes full scale or silence: every operation refuses
    // the file, names the first such sample and writes nothing.
    void nonFiniteSamplesAreRefused_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("NaN in a float WAV") << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << float(qQNaN())
                                            << "frame 100 (0.002 s), channel 2 of 2 is NaN";
        QTest::newRow("+inf in a float AIFF")
            << int(SF_FORMAT_AIFF | SF_FORMAT_FLOAT) << float(qInf()) << "channel 2 of 2 is +infinity";
        QTest::newRow("-inf in a double WAV")
            << int(SF_FORMAT_WAV | SF_FORMAT_DOUBLE) << float(-qInf()) << "channel 2 of 2 is -infinity";
    }
    void nonFiniteSamplesAreRefused()
    {
        QFETCH(int, format);
        QFETCH(float, value);
        QFETCH(QString, named);
        // Real audio around the one bad sample: a peak or a loudness of it would look plausible.
        const Audio bad = make(48000, 2, 24000, [value](long long i, int c) {
            return i == 100 && c == 1
                ? value
                : static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
        });
        const QString in = path((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "bad.aiff" : "bad.wav");
        QVERIFY(write(in, bad, format));
        const QString out = path("out.wav");
        const QList<QStringList> commands {
            {"convert", in, out, "--rate", "44100", "--bits", "16"},
            {"normalize", in, out},
            {"attenuate", in, out, "--db", "3"},
            {"multiply", in, out, "--copies", "2"},
            {"loudness", in},
            {"loudness", "--match", "-16", in, out},
        };
        for (const QStringList& command : commands) {
            const Run r = cli(command);
            QVERIFY2(r.iExit == 12, qPrintable(command.first() + QLatin1Char(' ') + r.strErr));
            QVERIFY2(r.strErr.contains(named), qPrintable(r.strErr));
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    void truncationIsRefusedInEveryContainer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("announced");
        QTest::newRow("RIFF") << "cut.wav"
                              << "announces 24000 frames, the file holds 12000";
        QTest::newRow("RF64, ds64 announcing 2^40 bytes") << "cut-rf64.wav"
                                                          << "the file holds 1000";
        QTest::newRow("Wave64") << "cut-w64.wav"
                                << "announces 2000 frames, the file holds 1000";
    }
    void truncationIsRefusedInEveryContainer()
    {
        // Every command that reads audio refuses the same lie, before it measures or writes
        // anything: the audio the header announces is not there.
        QFETCH(QString, file);
        QFETCH(QString, announced);
        const Audio tone = make(44100, 2, 2000, [](long long i, int c) {
            return static_cast<float>(
                0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0 + c));
        });
        if (file == QLatin1String("cut-rf64.wav")) {
            QVERIFY(write(path(file), make(44100, 2, 1000, [](long long, int) { return 0.25F; }),
                SF_FORMAT_RF64 | SF_FORMAT_PCM_16));
            QFile rf64(path(file));
            QVERIFY(rf64.open(QIODevice::ReadWrite));
            QCOMPARE(rf64.read(4), QByteArray("RF64"));
            QVERIFY(rf64.seek(28)); // ds64: chunk header at 12, RIFF size at 20, data size at 28
            QVERIFY(rf64.write(QByteArray::fromHex("0000000000010000")) == 8);
        } else if (file == QLatin1String("cut-w64.wav")) {
            QVERIFY(write(path(file), tone, SF_FORMAT_W64 | SF_FORMAT_PCM_16));
            QFile w64(path(file));
            QVERIFY(w64.resize(w64.size() - 1000 * 4));
        }
        const QString in = path(file);
        const QString out = path("x.wav");
        const QList<QStringList> commands {
            {"convert", in, out, "--loop", "--rate", "48000"},
            {"normalize", in, out},
            {"loudness", in},
            {"seam", in},
            {"tempo", in},
            {"probe", in},
        };
        for (const QStringList& command : commands) {
            const Run r = cli(command);
            QVERIFY2(r.iExit == 12, qPrintable(command.first() + QLatin1Char(' ') + r.strErr));
            QVERIFY2(r.strErr.contains(announced), qPrintable(command.first() + QLatin1Char(' ') + r.strErr));
            QVERIFY2(r.strOut.isEmpty(), qPrintable(command.first() + QLatin1Char(' ') + r.strOut));
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing input")
            << QStringList {"convert", "@missing.wav", "@x.wav"} << 11 << "does not exist";
        QTest::newRow("unreadable") << QStringList {"probe", "@junk.wav"} << 12 << "cannot be read as audio";
        QTest::newRow("mp3 out") << QStringList {"convert", "@in.wav", "@x.mp3"} << 14
                                 << "unsupported format";
        QTest::newRow("mp3 probe") << QStringList {"probe", "@song.mp3"} << 14 << "unsupported format";
        QTest::newRow("no folder") << QStringList {"normalize", "@in.wav", "/nonexistent-folder/x.wav"} << 13
                                   << "cannot be written";
        QTest::newRow("bits") << QStringList {"convert", "@in.wav", "@x.wav", "--bits", "20"} << 2
                              << "--bits";
        QTest::newRow("rate") << QStringList {"convert", "@in.wav", "@x.wav", "--rate", "fast"} << 2
                              << "--rate";
        QTest::newRow("copies") << QStringList {"multiply", "@in.wav", "@x.wav"} << 2 << "--copies";
        QTest::newRow("one file") << QStringList {"attenuate", "@in.wav", "--db", "3"} << 2 << "expected";
        QTest::newRow("truncated convert") << QStringList {"convert", "@cut.wav", "@x.wav"} << 12
                                           << "announces 24000 frames, the file holds 12000";
        QTest::newRow("truncated normalize")
            << QStringList {"normalize", "@cut.wav", "@x.wav"} << 12 << "is truncated";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        for (QString& a : args) {
            if (a.startsWith('@'))
                a = path(a.mid(1));
        }
        QFile junk(path("junk.wav"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(100, 'j'));
        junk.close();
        QVERIFY(QFile::copy(path("junk.wav"), path("song.mp3")) || QFileInfo::exists(path("song.mp3")));
        const Run r = cli(args);
        QCOMPARE(r.iExit, status);
        QVERIFY2(r.strErr.startsWith("loopdesk-cli: ") && r.strErr.contains(message), qPrintable(r.strErr));
        QVERIFY(!QFileInfo::exists(path("x.wav")) && !QFileInfo::exists(path("x.mp3")));
    }
};

LOOPDESK_TEST_MAIN(TestCliAudio)
#include "tst_cli_audio.moc"
