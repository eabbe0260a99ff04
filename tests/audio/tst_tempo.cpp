/*
 * Checks tempo::candidates against loops synthesized in memory and written as 16-bit PCM WAV into
 * m_dir, which lives as long as the test object. clickTrack builds the audio sample by sample,
 * write turns it into a path, and each case reads the ranked list back. The cases check the top
 * tempo and bar count, other whole-bar readings of the same length, and silence that leaves only
 * the length-derived list. They also check that an undecodable file yields an error and that the
 * CLI reports the same candidates as JSON.
 */
#include "audio/tempocandidates.h"
#include "support/audiofixture.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Beats as short decaying 1 kHz blips (the first of each bar louder), with softer blips between
// beats when `bOffbeats`: rhythmic material rather than a bare metronome.
audiofixture::Audio clickTrack(double dSeconds, double dBpm, int iBeatsPerBar, bool bOffbeats)
{
    constexpr int kRate = 44100;
    const auto frames = static_cast<long long>(std::llround(dSeconds * kRate));
    // Frames per beat: at 120 BPM, 60 / 120 × 44100 = 22050.
    const double beat = 60.0 / dBpm * kRate;
    return audiofixture::make(kRate, 2, frames, [=](long long i, int) {
        // With offbeats the grid is half a beat, so every second step is an offbeat blip; at 128
        // BPM a step is 10335.9375 frames.
        const double step = bOffbeats ? beat / 2.0 : beat;
        const auto n = static_cast<long long>(std::floor(static_cast<double>(i) / step));
        // n is the grid step that frame i falls in and since is the frames elapsed since it began,
        // so each blip restarts at its own step.
        const double since = static_cast<double>(i) - static_cast<double>(n) * step;
        // Each blip lasts 30 ms, 1323 frames, with silence until the next step.
        if (since > 0.03 * kRate)
            return 0.0F;
        const bool onBeat = !bOffbeats || n % 2 == 0;
        const long long beatIndex = bOffbeats ? n / 2 : n;
        // Bar starts get 0.9, other beats 0.6, offbeats 0.25: in 4/4 without offbeats steps 0, 4
        // and 8 start bars; with offbeats step 8 is beat 4, also a bar start.
        const double level = !onBeat ? 0.25 : (beatIndex % iBeatsPerBar == 0 ? 0.9 : 0.6);
        // The blip is a 1 kHz sine under an exponential decay with a 5 ms (220.5 frame) time
        // constant; the channel argument is ignored, so both channels match.
        return static_cast<float>(level * std::exp(-since / (0.005 * kRate))
            * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
    });
}

// A 0.05 BPM tolerance lets a computed tempo match a round value, while the bar count must match
// exactly.
bool contains(const std::vector<stTempoCandidate>& list, double dBpm, int iBars)
{
    return std::any_of(list.begin(), list.end(),
        [=](const stTempoCandidate& c) { return std::fabs(c.dBpm - dBpm) < 0.05 && c.iBars == iBars; });
}
} // namespace

// Tempos at which a loop is whole bars, ranked by the tempo heard in it.
class TestTempo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& strName, const audiofixture::Audio& audio)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + strName;
        // An empty path comes back when the WAV cannot be written.
        if (!audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16))
            return {};
        return path;
    }

private Q_SLOTS:
    void clickTrackAt120()
    {
        const QString path = write(QStringLiteral("click120.wav"), clickTrack(8.0, 120.0, 4, false));
        const stTempoResult four = tempo::candidates(path, 4);
        QVERIFY(four.strError.isEmpty());
        QVERIFY(four.estimate.has_value());
        QCOMPARE(four.candidates.front().iBars, 4);
        QCOMPARE(four.candidates.front().dBpm, 120.0);
        QCOMPARE(tempo::label(four.candidates.front()), QStringLiteral("120.0 — 4 bars"));
        // 8 s at 90 BPM is 12 beats, three bars of four, so the same length also fits this
        // reading.
        QVERIFY(contains(four.candidates, 90.0, 3));
        // In 3/4 the same 8 s is 90 BPM as four bars of three.
        const stTempoResult three = tempo::candidates(path, 3);
        QVERIFY(contains(three.candidates, 90.0, 4));
        // Four bars of three at 120 BPM last 6 s, not 8, so that pair must not appear.
        QVERIFY(!contains(three.candidates, 120.0, 4));
    }

    void materialAt128In7AndAHalfSeconds()
    {
        // 7.5 s at 128 BPM is exactly 16 beats, four bars of four.
        const QString path = write(QStringLiteral("groove128.wav"), clickTrack(7.5, 128.0, 4, true));
        const stTempoResult result = tempo::candidates(path, 4);
        QVERIFY(result.estimate.has_value());
        QCOMPARE(result.candidates.front().dBpm, 128.0);
        QCOMPARE(result.candidates.front().iBars, 4);
    }

    void silenceGivesLengthOnly()
    {
        const QString path = write(QStringLiteral("silence.wav"),
            audiofixture::make(44100, 1, 8 * 44100, [](long long, int) { return 0.0F; }));
        const stTempoResult result = tempo::candidates(path, 4);
        QVERIFY(!result.estimate.has_value());
        const std::vector<stTempoCandidate> expected = tempo::lengthCandidates(8.0, 4);
        QCOMPARE(result.candidates.size(), expected.size());
        // 30 BPM per bar: 2 to 8 bars lie within 40..240.
        QCOMPARE(expected.size(), size_t(7));
        // Two bars, eight beats in 8 s, is 60 BPM; eight bars is 240.
        QCOMPARE(expected.front().dBpm, 60.0);
        QCOMPARE(expected.back().dBpm, 240.0);
    }

    void unreadableFileIsAnError()
    {
        const QString path = m_dir.path() + QStringLiteral("/garbage.wav");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A RIFF tag followed by text is not decodable audio, so an error comes back; a zero
        // length gives no candidates at all.
        f.write("RIFF nonsense");
        f.close();
        QVERIFY(!tempo::candidates(path, 4).strError.isEmpty());
        QVERIFY(tempo::lengthCandidates(0.0, 4).empty());
    }

    void commandLineJson()
    {
        const QString path = write(QStringLiteral("cli120.wav"), clickTrack(8.0, 120.0, 4, false));
        QProcess cli;
        // --beats 3 on the 120 BPM track must offer the same 90 BPM, four-bar reading as the 3/4
        // case above, found by the label field of a JSON candidate.
        cli.start(testenv::binary(QStringLiteral("loopdesk-cli")),
            {QStringLiteral("tempo"), path, QStringLiteral("--beats"), QStringLiteral("3"),
                QStringLiteral("--json")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject root = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(root.value(QStringLiteral("beatsPerBar")).toInt(), 3);
        const QJsonArray list = root.value(QStringLiteral("candidates")).toArray();
        QVERIFY(!list.isEmpty());
        bool found = false;
        for (const QJsonValue& v : list)
            found = found
                || v.toObject().value(QStringLiteral("label")).toString() == QStringLiteral("90.0 — 4 bars");
        QVERIFY(found);

        // --beats 0 is refused with exit status 2, the status the CLI gives bad arguments.
        QProcess bad;
        bad.start(testenv::binary(QStringLiteral("loopdesk-cli")),
            {QStringLiteral("tempo"), path, QStringLiteral("--beats"), QStringLiteral("0")});
        QVERIFY(bad.waitForFinished(30000));
        QCOMPARE(bad.exitCode(), 2);
    }
};

LOOPDESK_TEST_MAIN(TestTempo)
#include "tst_tempo.moc"
