// loopdesk-cli's audio commands as a user runs them: outputs, probe lines, exit statuses.
#include "support/audiofixture.h"
#include "support/clidriver.h"

#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace audiofixture;

namespace {
using clidriver::Run;

// Runs loopdesk-cli through the shared driver with the two middle arguments empty and a limit of
// 60,000 ms, so a hung command fails its test instead of stalling the suite.
Run cli(const QStringList& args)
{
    return clidriver::run(args, {}, {}, 60000);
}

// A run whose standard output is audio: its bytes as they came.
struct Piped {
    // Stays -1 when the run does not finish within the limit; a crash gives -2 instead, so neither
    // can be mistaken for an exit code the CLI returns.
    int iExit = -1;
    // Raw bytes rather than text, because on success this is a whole audio file that the test
    // writes back to disk and reads.
    QByteArray out;
    QString strErr;
};

// Starts the binary, hands it all of the input at once and collects standard output and error
// after it exits; on timeout it returns the default Piped with empty output.
Piped piped(const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(testenv::binary(QStringLiteral("loopdesk-cli")), args);
    process.write(input);
    // Closing the channel gives the CLI end of input; without it a command reading '-' would wait
    // out the full limit. With empty input this is all it sees, which the "nothing on stdin" row
    // relies on.
    process.closeWriteChannel();
    Piped run;
    if (!process.waitForFinished(60000)) {
        // Kill, then wait, so the QProcess is not destroyed while its child still runs.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.iExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.strErr = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Returns the text after "key:" on the first standard-output line that begins with it, trimmed;
// for "rate: 44100" and key "rate" that is "44100". With no such line it returns an empty string,
// which fails every comparison below.
QString probeValue(const Run& r, const QString& key)
{
    for (const QString& line : r.strOut.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}
} // namespace

// Every test shares one temporary folder: initTestCase fills it with inputs, and later tests read
// those and leave their own outputs there.
class TestCliAudio : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Maps a bare name to a path inside the shared temporary folder.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // 24,000 stereo frames at 48 kHz, half a second of 440 Hz: channel 0 peaks at 0.25 and
        // channel 1 at 0.5 with the opposite sign.
        const Audio in = make(48000, 2, 24000, [](long long i, int c) {
            return static_cast<float>(
                (c ? -0.5 : 0.25) * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 48000.0));
        });
        // At 24 bits each frame of two channels takes 3 × 2 = 6 bytes, which the cut below depends
        // on.
        QVERIFY(write(path("in.wav"), in, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
        // The same file cut in the middle of its samples: 12,000 of 24,000 frames (6 bytes each).
        QVERIFY(QFile::copy(path("in.wav"), path("cut.wav")));
        QFile cut(path("cut.wav"));
        // The header is left alone, so it still announces 24,000 frames while the samples for only
        // 12,000 remain; later rows expect exactly these two counts in the message.
        QVERIFY(cut.resize(cut.size() - 12000 * 6));
        // The same audio as 16-bit FLAC, used to show that piped input is recognised by its bytes,
        // not by a name.
        QVERIFY(write(path("in.flac"), in, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
        // Another file named in.wav, half as long.
        QVERIFY(QDir().mkpath(path("sub")));
        // Mono, 12,000 frames of a constant 0.1: its name collides with in.wav when both go into
        // one folder.
        QVERIFY(write(path("sub/in.wav"), make(48000, 1, 12000, [](long long, int) { return 0.1F; }),
            SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    }

    // '-' is standard input or output; standard output gets the audio only when the whole
    // conversion succeeded, so a failure leaves nothing in the pipe.
    void convertThroughPipes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input"); // the file fed to standard input; "junk" for non-audio
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // where the audio lands: "-" standard output, else a file
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("message");
        // A '-' output has no extension to pick a format from, so --type supplies it.
        QTest::newRow("stdin to stdout as FLAC")
            << QStringList {"convert", "-", "-", "--type", "flac"} << "in.wav" << 0 << "-"
            << int(SF_FORMAT_FLAC) << 24000 << "";
        // Standard input has no name, so FLAC has to be found from the data; the output's type
        // comes from the .aiff extension.
        QTest::newRow("FLAC on stdin, told by its content")
            << QStringList {"convert", "-", "@piped.aiff"} << "in.flac" << 0 << "piped.aiff"
            << int(SF_FORMAT_AIFF) << 24000 << "";
        // Resampling 24,000 frames from 48 kHz to 44.1 kHz gives 24,000 × 44,100 / 48,000 = 22,050
        // frames.
        QTest::newRow("file to stdout, resampled")
            << QStringList {"convert", "@in.wav", "-", "--type", "wav", "--rate", "44100"} << "" << 0 << "-"
            << int(SF_FORMAT_WAV) << 22050 << "";
        // Status 12 is a read failure; the truncation check still applies when the bytes come
        // through a pipe.
        QTest::newRow("truncated on stdin")
            << QStringList {"convert", "-", "-", "--type", "wav"} << "cut.wav" << 12 << "-" << 0 << 0
            << "standard input cannot be read as audio: truncated";
        QTest::newRow("not audio on stdin")
            << QStringList {"convert", "-", "-", "--type", "wav"} << "junk" << 12 << "-" << 0 << 0
            << "standard input cannot be read as audio";
        // No input at all: status 12, and the named output file must not be created.
        QTest::newRow("nothing on stdin") << QStringList {"convert", "-", "@never.wav"} << "" << 12
                                          << "never.wav" << 0 << 0 << "standard input is empty";
    }
    void convertThroughPipes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(int, major);
        QFETCH(int, frames);
        QFETCH(QString, message);
        // An argument starting with '@' names a file in the shared folder and is replaced by its
        // full path; others pass through as written.
        for (QString& a : args) {
            if (a.startsWith('@'))
                a = path(a.mid(1));
        }
        QByteArray fed;
        // "junk" feeds 4,096 bytes of 'j'; an empty input column feeds nothing.
        if (input == QLatin1String("junk")) {
            fed = QByteArray(4096, 'j');
        } else if (!input.isEmpty()) {
            QFile file(path(input));
            QVERIFY(file.open(QIODevice::ReadOnly));
            fed = file.readAll();
        }
        const Piped r = piped(args, fed);
        QVERIFY2(r.iExit == status, qPrintable(r.strErr));
        // Rows with an empty message pass this check for any error text; for them only the status
        // matters.
        QVERIFY2(r.strErr.contains(message), qPrintable(r.strErr));
        // Piped audio is saved as stdout.bin so the same read() helper can open it.
        const QString landed = output == QLatin1String("-") ? path("stdout.bin") : path(output);
        if (output == QLatin1String("-")) {
            QFile file(landed);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(r.out);
        } else {
            // When the audio goes to a file, standard output must carry nothing.
            QVERIFY(r.out.isEmpty());
        }
        if (status != 0) {
            QVERIFY(r.out.isEmpty());
            // For '-' the landed file is the one this test just wrote from empty output, so only
            // file outputs are checked for absence.
            QVERIFY(output == QLatin1String("-") || !QFileInfo::exists(landed));
            return;
        }
        int format = 0;
        const Audio got = read(landed, &format);
        // Only the major container type is compared; the sample encoding is not checked.
        QCOMPARE(format & SF_FORMAT_TYPEMASK, major);
        QCOMPARE(got.frames(), frames);
        // No row changes the channel count, so every success keeps the input's two channels.
        QCOMPARE(got.channels, 2);
        // Removed so the next row starts without a leftover output of the same name.
        QVERIFY(QFile::remove(landed));
    }

    // --out-dir: every file into the folder under its own name; one that fails is named and
    // the others still go, and nothing else lands there.
    void convertManyIntoAFolder_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("intoInputs"); // --out-dir is the inputs' own folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("written"); // with in.* 24,000 frames long
        QTest::addColumn<QStringList>("named");
        // Without --type each file keeps its own extension; lists are in name order, as entryList
        // sorts them.
        QTest::newRow("each in its own format") << QStringList {"in.wav", "in.flac"} << "" << false << 0
                                                << QStringList {"in.flac", "in.wav"} << QStringList();
        // tone.wav does not come from initTestCase; the test method writes it before each row.
        QTest::newRow("all as --type") << QStringList {"in.wav", "tone.wav"} << "aiff" << false << 0
                                       << QStringList {"in.aiff", "tone.aiff"} << QStringList();
        // Status 5 when some inputs fail and others succeed; both failures are named on standard
        // error.
        QTest::newRow("failures named, the rest converted")
            << QStringList {"missing.wav", "in.wav", "cut.wav"} << "flac" << false << 5
            << QStringList {"in.flac"} << QStringList {"missing.wav", "cut.wav"};
        // With no success at all, the run ends with the failure's own status, 11 for a missing
        // input.
        QTest::newRow("all fail: the failure's status") << QStringList {"missing.wav"} << "" << false << 11
                                                        << QStringList() << QStringList {"missing.wav"};
        // Both inputs map to in.wav in the folder: the first is written and the second is refused,
        // so the one in.wav there has 24,000 frames.
        QTest::newRow("two inputs of one name") << QStringList {"in.wav", "sub/in.wav"} << "" << false << 5
                                                << QStringList {"in.wav"} << QStringList {"would overwrite"};
        // The folder is the shared one, so in.wav would be written over itself; status 13, and the
        // input's samples must not change.
        QTest::newRow("onto its own input") << QStringList {"in.wav"} << "" << true << 13 << QStringList()
                                            << QStringList {"replaced by its own output"};
    }
    void convertManyIntoAFolder()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QString, type);
        QFETCH(bool, intoInputs);
        QFETCH(int, status);
        QFETCH(QStringList, written);
        QFETCH(QStringList, named);
        // Rewritten for every row: 1,000 stereo frames of a constant 0.2.
        QVERIFY(write(path("tone.wav"), make(48000, 2, 1000, [](long long, int) { return 0.2F; }),
            SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        // Samples of in.wav before the run, compared afterwards by the "onto its own input" row.
        const std::vector<short> before = readShorts(path("in.wav"));
        QTemporaryDir out;
        // A fresh temporary folder per row, with a two-level subfolder that does not exist yet, so
        // the CLI must create the path and the listing sees only this row's files.
        const QString folder = intoInputs ? m_dir.path() : out.filePath(QStringLiteral("made/here"));
        QStringList args {QStringLiteral("convert"), QStringLiteral("--out-dir"), folder};
        if (!type.isEmpty())
            args << QStringLiteral("--type") << type;
        for (const QString& input : std::as_const(inputs))
            args << path(input);
        const Run r = cli(args);
        QVERIFY2(r.iExit == status, qPrintable(r.strErr));
        for (const QString& word : std::as_const(named))
            QVERIFY2(r.strErr.contains(word), qPrintable(r.strErr));
        // Standard error is empty exactly when no failure is expected: a clean run prints nothing
        // there.
        QCOMPARE(r.strErr.trimmed().isEmpty(), named.isEmpty());
        if (intoInputs) {
            QVERIFY(readShorts(path("in.wav")) == before);
            return;
        }
        // Hidden files are listed too, so any stray temporary file would break the comparison.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
        for (const QString& name : std::as_const(written)) {
            // Only in.* outputs came from the 24,000-frame inputs; tone.* has 1,000 frames.
            if (name.startsWith(QLatin1String("in.")))
                QCOMPARE(read(QDir(folder).filePath(name)).frames(), 24000);
        }
    }

    void convertThenProbe()
    {
        // One call changes rate, channel count, mix and bit depth together.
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
        // 22,050 frames at 44,100 Hz is 0.500 seconds.
        QCOMPARE(probeValue(r, "seconds"), QStringLiteral("0.500"));
        // (0.25 - 0.5) / 2: the mix of two opposite channels.
        QVERIFY2(probeValue(r, "peak").startsWith("0.12"), qPrintable(probeValue(r, "peak")));

        // Without options everything of the input is kept.
        QCOMPARE(cli({"convert", path("in.wav"), path("same.aiff")}).iExit, 0);
        r = cli({"probe", path("same.aiff")});
        // The values in.wav was written with: 48 kHz, two channels, 24 bits.
        QCOMPARE(probeValue(r, "rate"), QStringLiteral("48000"));
        QCOMPARE(probeValue(r, "channels"), QStringLiteral("2"));
        QCOMPARE(probeValue(r, "bits"), QStringLiteral("24"));
    }

    void convertLoopAndThreads()
    {
        // in.wav is 440 Hz over 24,000 frames at 48 kHz: 220 whole cycles, a smooth loop. --loop keeps
        // it smooth; the samples are the same whatever the thread count.
        QCOMPARE(cli({"seam", path("in.wav")}).iExit, 0);
        // Each thread count writes its own file, so the two results can be compared sample for
        // sample.
        for (const char* threads : {"1", "2"}) {
            const QString out = path(QStringLiteral("loop-%1.wav").arg(QLatin1String(threads)));
            QCOMPARE(cli({"convert", path("in.wav"), out, "--rate", "44100", "--bits", "16", "--loop",
                             "--threads", threads})
                         .iExit,
                0);
            const Run r = cli({"seam", out});
            QVERIFY2(r.strOut.contains(QStringLiteral("the join is smooth")), qPrintable(r.strOut));
        }
        // The thread count must not change a single sample.
        QCOMPARE(readShorts(path("loop-1.wav")), readShorts(path("loop-2.wav")));
        QCOMPARE(
            cli({"convert", path("in.wav"), path("plain.wav"), "--rate", "44100", "--bits", "16"}).iExit, 0);
        // --loop keeps the length of a plain resample.
        QCOMPARE(readShorts(path("plain.wav")).size(), readShorts(path("loop-1.wav")).size());
        // Resampling without --loop breaks the join that the input had.
        QVERIFY(cli({"seam", path("plain.wav")}).strOut.contains(QStringLiteral("clicks")));
    }

    void levelAndMultiply()
    {
        // A 44.1 kHz, 16-bit copy, which probe reports as pedal-ready; each step below reads the
        // previous step's output.
        QCOMPARE(
            cli({"convert", path("in.wav"), path("pedal.wav"), "--rate", "44100", "--bits", "16"}).iExit, 0);
        Run r = cli({"probe", path("pedal.wav")});
        QCOMPARE(probeValue(r, "pedal-ready"), QStringLiteral("yes"));
        QCOMPARE(cli({"normalize", path("pedal.wav"), path("norm.wav")}).iExit, 0);
        // Normalising puts the peak at −0.30 dBFS.
        QVERIFY(probeValue(cli({"probe", path("norm.wav")}), "peak").endsWith("(-0.30 dBFS)"));
        QCOMPARE(cli({"attenuate", path("norm.wav"), path("att.wav"), "--db", "6"}).iExit, 0);
        // Taking 6 dB off the normalised file gives −0.30 − 6 = −6.30 dBFS.
        QVERIFY(probeValue(cli({"probe", path("att.wav")}), "peak").endsWith("(-6.30 dBFS)"));
        QCOMPARE(cli({"multiply", path("att.wav"), path("x3.ogg"), "--copies", "3"}).iExit, 0);
        // Three copies of 0.5 seconds make 1.500 seconds, here written as Ogg.
        QCOMPARE(probeValue(cli({"probe", path("x3.ogg")}), "seconds"), QStringLiteral("1.500"));
    }

    void loudnessAndJoin()
    {
        // in.wav: 440 Hz, 0.5 s, the left channel at half the right's level.
        Run r = cli({"loudness", path("in.wav"), path("missing.wav"), "--json"});
        // Status 12 reports the missing file, yet the JSON result for the readable one still
        // reaches standard output.
        QCOMPARE(r.iExit, 12);
        QVERIFY(r.strOut.contains("\"lufs\"") && r.strOut.contains("\"truePeakDbtp\""));
        QVERIFY(r.strErr.contains("missing.wav"));
        // --match writes a copy adjusted to −20 LUFS, which the next call measures.
        r = cli({"loudness", "--match", "-20", path("in.wav"), path("matched.wav")});
        QCOMPARE(r.iExit, 0);
        r = cli({"loudness", path("matched.wav")});
        QVERIFY2(r.strOut.contains("-20.0 LUFS"), qPrintable(r.strOut));

        // 480 Hz at 48 kHz is 100 frames a cycle: 24,025 frames end a quarter cycle in, and the
        // join clicks until smoothed.
        const Audio cut = make(48000, 2, 24025, [](long long i, int) {
            // i / 100 makes 100 frames a cycle; 24,025 frames are 240 cycles plus 25 frames, so
            // the last sample sits near the peak while the first is zero.
            return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
        });
        QVERIFY(write(path("cut-cycle.wav"), cut, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        // The report describes the input, which clicks; the smoothed copy goes to smooth.wav.
        r = cli({"seam", path("cut-cycle.wav"), "--fix", path("smooth.wav")});
        QCOMPARE(r.iExit, 0);
        QVERIFY2(r.strOut.contains("the join clicks"), qPrintable(r.strOut));
        r = cli({"seam", path("smooth.wav"), "--json"});
        QVERIFY2(r.strOut.contains("\"audible\":false"), qPrintable(r.strOut));
        r = cli({"probe", path("smooth.wav")});
        // Smoothing the join keeps the frame count.
        QCOMPARE(probeValue(r, "frames"), QStringLiteral("24025"));
    }

    // A sample that is not a number never becomes full scale or silence: every operation refuses
    // the file, names the first such sample and writes nothing.
    void nonFiniteSamplesAreRefused_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("named");
        // Frame 100 at 48 kHz is 100 / 48,000 ≈ 0.002 s; the bad sample sits in channel index 1,
        // which the message counts from one as "channel 2 of 2".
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
            // Only frame 100 of channel 1 holds the value; everything else is a 0.5 sine.
            return i == 100 && c == 1
                ? value
                : static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * double(i) / 100.0));
        });
        // The AIFF row gets an .aiff name so the extension agrees with the container.
        const QString in = path((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "bad.aiff" : "bad.wav");
        QVERIFY(write(in, bad, format));
        const QString out = path("out.wav");
        // Every command that reads samples, including loudness with and without an output file.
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
            // No command may write out.wav, not even an empty or partial file.
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    void truncationIsRefusedInEveryContainer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("announced");
        // The cut file from initTestCase: the header counts 24,000 frames, the data holds 12,000.
        QTest::newRow("RIFF") << "cut.wav"
                              << "announces 24000 frames, the file holds 12000";
        // Only the frames held are checked, since the announced count comes from the huge ds64
        // size.
        QTest::newRow("RF64, ds64 announcing 2^40 bytes") << "cut-rf64.wav"
                                                          << "the file holds 1000";
        // Taking 1,000 frames of 16-bit stereo, 4,000 bytes, off the end of 2,000.
        QTest::newRow("Wave64") << "cut-w64.wav"
                                << "announces 2000 frames, the file holds 1000";
    }
    void truncationIsRefusedInEveryContainer()
    {
        // Every command that reads audio refuses the same lie, before it measures or writes
        // anything: the audio the header announces is not there.
        QFETCH(QString, file);
        QFETCH(QString, announced);
        // Used only by the Wave64 row.
        const Audio tone = make(44100, 2, 2000, [](long long i, int c) {
            return static_cast<float>(
                0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0 + c));
        });
        if (file == QLatin1String("cut-rf64.wav")) {
            // 1,000 frames of 16-bit stereo in RF64, whose real sizes live in the ds64 chunk.
            QVERIFY(write(path(file), make(44100, 2, 1000, [](long long, int) { return 0.25F; }),
                SF_FORMAT_RF64 | SF_FORMAT_PCM_16));
            QFile rf64(path(file));
            QVERIFY(rf64.open(QIODevice::ReadWrite));
            // Confirms the container really is RF64 before bytes are written at fixed offsets.
            QCOMPARE(rf64.read(4), QByteArray("RF64"));
            QVERIFY(rf64.seek(28)); // ds64: chunk header at 12, RIFF size at 20, data size at 28
            // Eight bytes little-endian with only the byte at index 5 set: 1 << 40, the 2^40 bytes
            // of the row name.
            QVERIFY(rf64.write(QByteArray::fromHex("0000000000010000")) == 8);
        } else if (file == QLatin1String("cut-w64.wav")) {
            QVERIFY(write(path(file), tone, SF_FORMAT_W64 | SF_FORMAT_PCM_16));
            QFile w64(path(file));
            QVERIFY(w64.resize(w64.size() - 1000 * 4));
        }
        const QString in = path(file);
        const QString out = path("x.wav");
        // Each command that opens audio, including probe, seam and tempo, which only report.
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
            // Nothing may reach standard output: no partial report before the refusal.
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
        // junk.wav is written by the test method before each row: 100 bytes of 'j'.
        QTest::newRow("unreadable") << QStringList {"probe", "@junk.wav"} << 12 << "cannot be read as audio";
        // Status 14 when the output's extension names a format that is not supported.
        QTest::newRow("mp3 out") << QStringList {"convert", "@in.wav", "@x.mp3"} << 14
                                 << "unsupported format";
        QTest::newRow("mp3 probe") << QStringList {"probe", "@song.mp3"} << 14 << "unsupported format";
        // A folder outside the temporary one that does not exist; status 13 for an output that
        // cannot be written.
        QTest::newRow("no folder") << QStringList {"normalize", "@in.wav", "/nonexistent-folder/x.wav"} << 13
                                   << "cannot be written";
        // Bad option values end with status 2 and a message naming the option.
        QTest::newRow("bits") << QStringList {"convert", "@in.wav", "@x.wav", "--bits", "20"} << 2
                              << "--bits";
        QTest::newRow("rate") << QStringList {"convert", "@in.wav", "@x.wav", "--rate", "fast"} << 2
                              << "--rate";
        QTest::newRow("copies") << QStringList {"multiply", "@in.wav", "@x.wav"} << 2 << "--copies";
        // attenuate needs both an input and an output.
        QTest::newRow("one file") << QStringList {"attenuate", "@in.wav", "--db", "3"} << 2 << "expected";
        QTest::newRow("truncated convert") << QStringList {"convert", "@cut.wav", "@x.wav"} << 12
                                           << "announces 24000 frames, the file holds 12000";
        // Writing to '-' gives no extension, so --type is required.
        QTest::newRow("stdout without --type")
            << QStringList {"convert", "@in.wav", "-"} << 2 << "needs --type";
        QTest::newRow("--type against the name")
            << QStringList {"convert", "@in.wav", "@x.wav", "--type", "flac"} << 2 << "does not match";
        QTest::newRow("--type not written")
            << QStringList {"convert", "@in.wav", "-", "--type", "mp3"} << 2 << "--type takes";
        // Under --out-dir each output is named after its input, and '-' has no name to give.
        QTest::newRow("'-' in --out-dir")
            << QStringList {"convert", "--out-dir", "@x.wav", "-"} << 2 << "no name";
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
        // Recreated for every row so the unreadable and mp3 rows always find it.
        QFile junk(path("junk.wav"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(100, 'j'));
        junk.close();
        // The copy fails once song.mp3 exists from an earlier row; either way the file must be
        // present.
        QVERIFY(QFile::copy(path("junk.wav"), path("song.mp3")) || QFileInfo::exists(path("song.mp3")));
        const Run r = cli(args);
        QCOMPARE(r.iExit, status);
        // Every error message begins with the program's name.
        QVERIFY2(r.strErr.startsWith("loopdesk-cli: ") && r.strErr.contains(message), qPrintable(r.strErr));
        // No failing row may leave either output file behind.
        QVERIFY(!QFileInfo::exists(path("x.wav")) && !QFileInfo::exists(path("x.mp3")));
    }
};

LOOPDESK_TEST_MAIN(TestCliAudio)
#include "tst_cli_audio.moc"
