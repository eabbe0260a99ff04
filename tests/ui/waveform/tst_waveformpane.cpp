/*
 * Tests the waveform pane with real WAV files written by the fixture into a temporary folder. They
 * cover the envelope computed from a file and its cache, how JWaveform draws it, the time text,
 * the name label, and how JWaveformView reacts to selections: one row, two rows, zero length,
 * missing file and replaced file. They also cover playback, repeat and mute through its player.
 * initTestCase writes two shared files: one.wav, a stereo sine of about one second, and other.wav,
 * a mono sine. init builds a fresh view for each test and cleanup destroys it, so no loaded file
 * or player state passes from one test to the next. details() wraps a single loop in the device
 * data that setCurrentSource takes.
 */
#include "audio/envelope.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/wavefixture.h"
#include "ui/waveform/jpedalloopfetch.h"
#include "ui/waveform/jwaveform.h"
#include "ui/waveform/jwaveformseekbarwidget.h"
#include "ui/waveform/jwaveformtime.h"
#include "ui/waveform/jwaveformview.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Drawn pixels are compared exactly with this colour, so a change to the wave colour must change
// it here too.
const QRgb kWave = qRgb(25, 137, 237);
// Playback and pool threads on a loaded machine (or under the sanitizers) can take a while; a
// passing run never waits this long.
constexpr int kWait = 20000;

// Builds device data holding one loop; slot 0 shows the name without a number, as nameLabel
// checks.
stDeviceData details(
    const QString& strPath, float fLength, int iSlot = 0, const QString& strName = QStringLiteral("Groove"))
{
    stLoop loop;
    loop.strFilePath = strPath;
    loop.fLength = fLength;
    loop.iLoopNumber = iSlot;
    loop.strName = strName;
    stDeviceData data;
    data.listLoops << loop;
    return data;
}
} // namespace

// The waveform pane with real files: the envelope drawing, the labels and the player through
// GStreamer without an audio server.
class TestWaveformPane : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated by init for every test and released by cleanup.
    std::unique_ptr<JWaveformView> m_view;
    QString m_oneSecond;
    QString m_other;

    QString path(const QString& strName) const { return m_dir.path() + QLatin1Char('/') + strName; }

private Q_SLOTS:
    void initTestCase()
    {
        m_oneSecond = path(QStringLiteral("one.wav"));
        m_other = path(QStringLiteral("other.wav"));
        // Used as the one-second loop in most tests; its duration must stay above the 900 ms
        // checks.
        QVERIFY(writeWav(m_oneSecond, 2, 44100, [](long long i, int) { return sine(i, 440.0, 0.3); }));
        QVERIFY(writeWav(m_other, 1, 88200, [](long long i, int) { return sine(i, 220.0, 0.3); }));
    }

    void init()
    {
        m_view = std::make_unique<JWaveformView>(QStringLiteral("Waveform"));
        m_view->initializeUIComponents();
        m_view->resize(960, 100);
    }

    // Releases the view and its player after each test, so the next test starts with a fresh one.
    void cleanup() { m_view.reset(); }

    // A full-scale square wave fills its lane; a sine at -6 dBFS half of the other one.
    // Every sample width and channel count gives the same levels: channel c is a sine at
    // (c + 1) / 4 of full scale.
    void envelopeAcrossFormats_data()
    {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("channels");
        QTest::addColumn<float>("tolerance");
        // Unsigned 8-bit samples step by about 1/128 of full scale, so that row gets a looser
        // tolerance of 0.02.
        QTest::newRow("16-bit mono") << int(SF_FORMAT_PCM_16) << 1 << 0.001F;
        QTest::newRow("16-bit stereo") << int(SF_FORMAT_PCM_16) << 2 << 0.001F;
        QTest::newRow("8-bit stereo") << int(SF_FORMAT_PCM_U8) << 2 << 0.02F;
        QTest::newRow("24-bit three channels") << int(SF_FORMAT_PCM_24) << 3 << 0.001F;
        QTest::newRow("float stereo") << int(SF_FORMAT_FLOAT) << 2 << 0.001F;
    }
    void envelopeAcrossFormats()
    {
        QFETCH(int, subtype);
        QFETCH(int, channels);
        QFETCH(float, tolerance);
        const QString file = path(QStringLiteral("format.wav"));
        // Channel c gets amplitude 0.25 * (c + 1): 0.25, 0.5 and 0.75 for three channels.
        QVERIFY(writeWav(
            file, channels, 44100, [](long long i, int c) { return sine(i, 500.0, 0.25 * (c + 1)); }, 44100,
            subtype));
        // The envelope is computed with 64 buckets over the whole file.
        const stEnvelope env = envelope::compute(file, 64);
        QCOMPARE(env.iChannels, channels);
        for (int c = 0; c < channels; ++c) {
            // The first, middle and last columns are checked, so the level must be the same along
            // the whole file.
            for (int column : {0, 31, 63}) {
                float lo = 0;
                float hi = 0;
                env.column(c, column, 64, lo, hi);
                // For example, channel 2 must peak at 0.75 with its low at -0.75, within the row's
                // tolerance.
                const float level = 0.25F * static_cast<float>(c + 1);
                QVERIFY2(qAbs(hi - level) < tolerance && qAbs(lo + level) < tolerance,
                    qPrintable(
                        QStringLiteral("channel %1 column %2: %3..%4").arg(c).arg(column).arg(lo).arg(hi)));
            }
        }
    }

    void envelopeOfKnownSignals()
    {
        const QString file = path(QStringLiteral("square_sine.wav"));
        QVERIFY(writeWav(file, 2, 44100, [](long long i, int c) {
            if (c == 0)
                return (i / 50) % 2 == 0 ? 1.0F : -1.0F;
            return sine(i, 1000.0, 0.5);
        }));
        const stEnvelope env = envelope::compute(file, 100);
        QCOMPARE(env.iChannels, 2);
        QCOMPARE(env.iBuckets, 100);
        float lo = 0;
        float hi = 0;
        // Column 10 of a 50-column drawing of the 100 buckets.
        env.column(0, 10, 50, lo, hi);
        QVERIFY(lo < -0.999F);
        QVERIFY(hi > 0.999F);
        env.column(1, 10, 50, lo, hi);
        // The second channel is a sine at 0.5 of full scale, so its column spans about -0.5 to
        // 0.5.
        QVERIFY(qAbs(hi - 0.5F) < 0.01F && qAbs(lo + 0.5F) < 0.01F);

        JWaveform waveform;
        // The pixels checked below are in column 100, in the middle of this 204-pixel width.
        waveform.resize(204, 100);
        // The spy is made before the source is set, so a signal sent at once is still counted.
        QSignalSpy ready(&waveform, &JWaveform::overviewReady);
        waveform.setCurrentSource(file);
        // The overview is computed away from the test, so the test waits for the signal.
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() == 1, kWait);
        const QImage image = waveform.grab().toImage();
        const auto blue = [&image](int y) { return image.pixel(100, y) == kWave; };
        // Lane 0 is rows 0..49, lane 1 rows 50..99 (middle 75, half 25: -6 dBFS spans 63..87).
        QVERIFY(blue(1) && blue(25) && blue(48));
        QVERIFY(blue(75) && blue(65) && blue(85));
        // Rows 55 and 95 lie outside the half-scale band of lane 1, so they must stay unpainted.
        QVERIFY(!blue(55) && !blue(95));
        // The overview is cached: a second widget takes it without computing.
        QVERIFY(envelope::lookup(file) != nullptr);
        JWaveform again;
        QSignalSpy readyAgain(&again, &JWaveform::overviewReady);
        again.setCurrentSource(file);
        // The count is checked without waiting: with the overview already cached, the signal comes
        // during setCurrentSource.
        QCOMPARE(readyAgain.count(), 1);
        // The same overview pointer, so the second widget shares the cached result instead of
        // computing a new one.
        QCOMPARE(again.overview(), waveform.overview());
    }

    void unreadableFileDrawsNothing()
    {
        const QString garbage = path(QStringLiteral("garbage.wav"));
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not audio at all");
        f.close();
        JWaveform waveform;
        QSignalSpy ready(&waveform, &JWaveform::overviewReady);
        waveform.setCurrentSource(garbage);
        // The signal still comes for a file that cannot be read, so nothing waits forever.
        QTRY_VERIFY_WITH_TIMEOUT(ready.count() == 1, kWait);
        QVERIFY(waveform.overview() == nullptr || waveform.overview()->isEmpty());
    }

    void timeFormats_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // Under an hour the text is m:ss.cc; 83456 ms gives 1:23.45, with the thousandths dropped.
        QTest::newRow("short") << qint64(83456) << qint64(120000) << QStringLiteral("1:23.45");
        QTest::newRow("zero") << qint64(0) << qint64(0) << QStringLiteral("0:00.00");
        // When the total reaches an hour (3725000 ms is 1 h 2 min 5 s), the text becomes h:mm:ss.
        QTest::newRow("long total") << qint64(3725000) << qint64(3725000) << QStringLiteral("1:02:05");
        // The position follows the total's form: 83456 ms within an hour-long total shows 0:01:23.
        QTest::newRow("position in long") << qint64(83456) << qint64(3725000) << QStringLiteral("0:01:23");
    }
    void timeFormats()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(waveformtime::format(ms, total), text);
    }

    void nameLabel_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("library") << 0 << QStringLiteral("Groove");
        // A slot number is shown with two digits before the name.
        QTest::newRow("slot 7") << 7 << QStringLiteral("07 Groove");
        QTest::newRow("slot 12") << 12 << QStringLiteral("12 Groove");
    }
    void nameLabel()
    {
        QFETCH(int, slot);
        QFETCH(QString, text);
        stDeviceData data = details(m_oneSecond, 1.0F, slot);
        m_view->setCurrentSource(&data, false);
        QCOMPARE(m_view->nameLabel()->text(), text);
    }

    void twoRowsDisableAndClear()
    {
        stDeviceData one = details(m_oneSecond, 1.0F);
        m_view->setCurrentSource(&one, false);
        QVERIFY(m_view->isEnabled());
        stDeviceData two = one;
        // The same loop twice makes two selected rows, which the pane does not show.
        two.listLoops << two.listLoops.first();
        m_view->setCurrentSource(&two, false);
        QVERIFY(!m_view->isEnabled());
        QVERIFY(m_view->nameLabel()->text().isEmpty());
        QVERIFY(m_view->seekBar()->isSeekSliderHidden());
        QVERIFY(m_view->seekBar()->waveform()->currentSource().isEmpty());
        // Both time labels go back to zero when the pane is cleared.
        QCOMPARE(m_view->positionLabel()->text(), QStringLiteral("0:00.00"));
        QCOMPARE(m_view->totalLabel()->text(), QStringLiteral("0:00.00"));
        // The same loop alone again is loaded again.
        m_view->setCurrentSource(&one, false);
        QVERIFY(m_view->isEnabled());
        QCOMPARE(m_view->seekBar()->waveform()->currentSource(), m_oneSecond);
    }

    void zeroLengthCannotPlay()
    {
        ScopedScriptedPrompter prompter;
        stDeviceData one = details(m_oneSecond, 1.0F, 0, QStringLiteral("First"));
        m_view->setCurrentSource(&one, false);
        stDeviceData empty = details(m_other, 0.0F, 0, QStringLiteral("Unmeasured"));
        // A loop with zero length is refused before anything is loaded.
        m_view->setCurrentSource(&empty, false);
        // Said in the pane, not in a box that would take the table's keys; nothing stays loaded.
        QCOMPARE(prompter->asked.size(), 0);
        QCOMPARE(m_view->nameLabel()->text(), QStringLiteral("Unmeasured — Cannot play selected loop."));
        QVERIFY(m_view->player()->currentFile().isEmpty());
        // With nothing loaded, there is nothing to play.
        QVERIFY(!m_view->playButton()->isEnabled());
    }

    // Playback through GStreamer: the position advances, the end is reported, play restarts.
    void playback()
    {
        ScopedScriptedPrompter prompter;
        stDeviceData one = details(m_oneSecond, 1.0F);
        m_view->setCurrentSource(&one, false);
        JPlayer* player = m_view->player();
        // The duration arrives once the player has opened the file, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 900, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->playButton()->isEnabled(), kWait);
        QVERIFY(!player->isPlaying()); // loading never starts playback
        QSignalSpy finished(player, &JPlayer::finished);
        QTest::mouseClick(m_view->playButton(), Qt::LeftButton);
        // A position past 100 ms shows that the audio really runs.
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 100, kWait);
        QVERIFY(m_view->playButton()->isChecked());
        QCOMPARE(m_view->playButton()->toolTip(), QStringLiteral("Pause"));
        QVERIFY(m_view->seekBar()->waveform()->playFraction() > 0.0);
        QVERIFY(m_view->positionLabel()->text().startsWith(QStringLiteral("0:00.")));
        // The total comes from the loop's length of 1.0, not from the player.
        QCOMPARE(m_view->totalLabel()->text(), QStringLiteral("0:01.00"));

        // The loaded loop selected again (its path in other letters) keeps playing.
        stDeviceData sameUpper = details(m_oneSecond.toUpper(), 1.0F);
        m_view->setCurrentSource(&sameUpper, false);
        // Still playing right after the call, so the file was not loaded again.
        QVERIFY(player->isPlaying());

        // The one-second file ends and the player reports it once.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->playButton()->isChecked(), kWait);
        // Play after the end starts from the beginning.
        m_view->playPause();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kWait);
        // A position below 900 ms shows that playback restarted from the start, not from the end.
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 50 && player->position() < 900, kWait);

        // Another loop stops playback and is loaded without starting.
        stDeviceData other = details(m_other, 2.0F);
        m_view->setCurrentSource(&other, false);
        // Switching to another loop leaves the player stopped with the new file loaded.
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->currentFile(), m_other);
        // No question or error was raised at any point of playback.
        QVERIFY(prompter->asked.isEmpty());
    }

    // New audio under the loaded name: an edit lets go of the loop first, a paste onto the
    // selected pedal slot does not. Either way the player, its labels and the name follow the new
    // loop, not the audio they had loaded.
    void replacedFileIsLoadedAgain_data()
    {
        QTest::addColumn<bool>("letGoFirst");
        QTest::newRow("an edit") << true;
        QTest::newRow("a paste over the shown loop") << false;
    }
    void replacedFileIsLoadedAgain()
    {
        QFETCH(bool, letGoFirst);
        const QString file = path(QStringLiteral("edited.wav"));
        QVERIFY(writeWav(file, 2, 44100, [](long long i, int) { return sine(i, 440.0, 0.3); }));
        // Slot 2 shows as "02" in front of the name.
        stDeviceData before = details(file, 1.0F, 2, QStringLiteral("Old"));
        m_view->setCurrentSource(&before, false);
        JPlayer* player = m_view->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 900, kWait);

        if (letGoFirst) {
            stDeviceData none;
            // Device data with no loops lets go of the loaded file.
            m_view->setCurrentSource(&none, false);
            QVERIFY(player->currentFile().isEmpty());
        }
        const QString fresh = file + QStringLiteral(".new");
        QVERIFY(writeWav(fresh, 2, 88200, [](long long i, int) { return sine(i, 440.0, 0.3); }));
        // The new audio takes the old path, so only its contents tell it apart.
        QVERIFY(QFile::remove(file) && QFile::rename(fresh, file));

        stDeviceData after = details(file, 2000.0F, 2, QStringLiteral("New"));
        m_view->setCurrentSource(&after, false);
        QCOMPARE(m_view->nameLabel()->text(), QStringLiteral("02 New"));
        // At once the new loop's length, never the one before it (or none).
        QCOMPARE(m_view->totalLabel()->text(), QStringLiteral("0:02.00"));
        // A duration above 1900 ms shows that the new, longer file was opened, not the one loaded
        // before.
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 1900, kWait);
        // The label still shows the new length once the player has reported its own duration.
        QTRY_COMPARE_WITH_TIMEOUT(m_view->totalLabel()->text(), QStringLiteral("0:02.00"), kWait);
    }

    // Round and round: with repeat on, the end is never reached.
    void repeatPlaysRoundAndRound()
    {
        stDeviceData one = details(m_oneSecond, 1.0F);
        m_view->setCurrentSource(&one, false);
        JPlayer* player = m_view->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 900, kWait);
        // Repeat is turned on before playing starts.
        m_view->repeatButton()->setChecked(true);
        QSignalSpy finished(player, &JPlayer::finished);
        m_view->playPause();
        // 1.8 s is longer than the one-second file, so without repeat the end would have been
        // reported.
        QTest::qWait(1800);
        QVERIFY(player->isPlaying());
        QCOMPARE(finished.count(), 0);
        // Stopped before cleanup destroys the view.
        player->stop();
    }

    void missingFileReportsPlayerError()
    {
        ScopedScriptedPrompter prompter;
        // This file is never written.
        stDeviceData gone = details(path(QStringLiteral("gone.wav")), 3.0F);
        m_view->setCurrentSource(&gone, false);
        // The player's error arrives later, through the prompter.
        QTRY_VERIFY_WITH_TIMEOUT(!prompter->asked.isEmpty(), kWait);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Phonon Mediaplayer"));
        QVERIFY(!m_view->playButton()->isEnabled());
        // No overview is kept for a file that does not exist.
        QVERIFY(m_view->seekBar()->waveform()->overview() == nullptr);
    }

    // The sound system is opened with the first loop, not with the window; what the user set
    // before that reaches the output made then.
    void mutedIconFollowsOutput()
    {
        QVERIFY(m_view->player()->audioOutput() == nullptr);
        // Muting before any output exists is kept by the player and shown on the button.
        m_view->muteButton()->click();
        QVERIFY(m_view->player()->isMuted());
        QVERIFY(m_view->muteButton()->isChecked());
        stDeviceData one = details(m_oneSecond, 1.0F);
        m_view->setCurrentSource(&one, false);
        // The output is made once a loop is loaded.
        QTRY_VERIFY_WITH_TIMEOUT(m_view->player()->audioOutput() != nullptr, kWait);
        // The mute set earlier reaches the new output.
        QVERIFY(m_view->player()->audioOutput()->isMuted());
        // Once the output exists, the button acts on it directly.
        m_view->muteButton()->click();
        QVERIFY(!m_view->muteButton()->isChecked());
        QVERIFY(!m_view->player()->audioOutput()->isMuted());
    }

    void workingCopyPaths()
    {
        const QString device = QStringLiteral("/mnt/nandfs/usr/audio/Patch07/PhraseA/phrase.wav");
        // An internal path gives Internal and the Patch number with two digits; an external
        // patch12 path gives External/12.
        QCOMPARE(pedalloopfetch::workingPath(QStringLiteral("/tmp/t"), device, true),
            QStringLiteral("/tmp/t/Internal/07/PhraseA/phrase.wav"));
        QCOMPARE(pedalloopfetch::workingPath(
                     QStringLiteral("/tmp/t"), QStringLiteral("/sd/patch12/PhraseA/phrase.wav"), false),
            QStringLiteral("/tmp/t/External/12/PhraseA/phrase.wav"));
        // Nothing from the pedal's text reaches above the working folder.
        QCOMPARE(pedalloopfetch::workingPath(
                     QStringLiteral("/tmp/t"), QStringLiteral("Patch01/../../x.wav"), true),
            QStringLiteral("/tmp/t/Internal/01/x.wav"));

        // The phrase01 rule: a stale copy there makes the new one phrase01.wav.
        const QString folder = path(QStringLiteral("Internal/07/PhraseA"));
        QVERIFY(QDir().mkpath(folder));
        const QString working = folder + QStringLiteral("/phrase.wav");
        // Nothing exists at the working path yet, so the target is the working path itself.
        QCOMPARE(pedalloopfetch::targetPath(working), working);
        // An empty file is enough to make the working path taken.
        QFile(working).open(QIODevice::WriteOnly);
        QCOMPARE(pedalloopfetch::targetPath(working), folder + QStringLiteral("/phrase01.wav"));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestWaveformPane)
#include "tst_waveformpane.moc"
