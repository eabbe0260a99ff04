/*
 * Checks the default values and copy behaviour of stLoop and stDeviceData. It also checks both
 * rhythm tables, converting between device words and the numbered names shown in the UI, and
 * looplength's formatting and parsing of mm:ss.zzz text. The data-driven rows trace each
 * conversion's normal cases and its fallbacks for empty, unknown or out-of-range input.
 */
#include "core/looplength.h"
#include "core/rhythm.h"
#include "core/stdevicedata.h"
#include "support/testenv.h"

#include <QTest>

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loopDefaults()
    {
        // A default loop has library id -1 and empty but non-null strings, so callers can use them
        // without null checks.
        const stLoop loop;
        QCOMPARE(loop.iLibraryId, -1);
        QVERIFY(!loop.strName.isNull());
        QVERIFY(loop.strName.isEmpty());
        QVERIFY(!loop.strPatchGuid.isNull());
        QCOMPARE(loop.fLength, 0.0F);
        QCOMPARE(loop.iLoopNumber, 0);
        QCOMPARE(loop.iRating, 0);
        QCOMPARE(loop.sBeatsPerMinute, qint16(0));
        QVERIFY(!loop.bIsLoop && !loop.bIsReversed && !loop.bInLibrary);

        // A copy is independent: changing its name leaves the original's empty.
        stLoop copy = loop;
        QCOMPARE(copy.iLibraryId, -1);
        copy.strName = QStringLiteral("changed");
        QVERIFY(loop.strName.isEmpty());
    }

    void deviceDataCopiesLoops()
    {
        stDeviceData data;
        // A default device is internal and its device id is null.
        QVERIFY(data.bInternal);
        QVERIFY(data.strDeviceId.isNull());
        stLoop loop;
        loop.strName = QStringLiteral("A");
        data.listLoops.append(loop);
        // Copying device data copies its loop list, and writing through the copy detaches it, so
        // the original keeps "A".
        stDeviceData copy = data;
        copy.listLoops[0].strName = QStringLiteral("B");
        QCOMPARE(data.listLoops.at(0).strName, QStringLiteral("A"));
    }

    void rhythmTables()
    {
        // Both tables hold ten entries.
        QCOMPARE(gDeviceRhythmList.size(), 10);
        QCOMPARE(gAppRhythmList.size(), 10);
        // Entries 1 to 9 of the UI table begin with their own index and a dash, as in "3-Click";
        // entry 0 is left out.
        for (int i = 1; i < 10; ++i)
            QVERIFY(gAppRhythmList.at(i).startsWith(QString::number(i) + QLatin1Char('-')));
    }

    void rhythmForUI_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("name");
        QTest::newRow("silence") << "Silence"
                                 << "OFF-Silent";
        QTest::newRow("lower case") << "woodblocks"
                                    << "1-Wood Blocks";
        // The lookup ignores case, so "cLiCk" gives "3-Click".
        QTest::newRow("mixed case") << "cLiCk"
                                    << "3-Click";
        // A UI name need not repeat its device word: "TechnoKickAndHighHat" is shown as "6-Techno
        // Kick & Snare".
        QTest::newRow("techno") << "TechnoKickAndHighHat"
                                << "6-Techno Kick & Snare";
        QTest::newRow("last") << "Tambourine"
                              << "9-Tambourine";
        // An unknown word, an empty one, or an already converted UI name all fall back to
        // "OFF-Silent".
        QTest::newRow("unknown") << "Bongo"
                                 << "OFF-Silent";
        QTest::newRow("empty") << ""
                               << "OFF-Silent";
        QTest::newRow("user name is not a word") << "3-Click"
                                                 << "OFF-Silent";
    }
    void rhythmForUI()
    {
        QFETCH(QString, word);
        QFETCH(QString, name);
        QCOMPARE(rhythm::typeForUI(word), name);
    }

    void rhythmForDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("word");
        // Empty text, either OFF spelling, and a name without a number all become "Silence".
        QTest::newRow("empty") << ""
                               << "Silence";
        QTest::newRow("off silent") << "OFF-Silent"
                                    << "Silence";
        QTest::newRow("off silence") << "OFF-Silence"
                                     << "Silence";
        QTest::newRow("click") << "3-Click"
                               << "Click";
        QTest::newRow("nine") << "9-Tambourine"
                              << "Tambourine";
        QTest::newRow("no number") << "Cowbell"
                                   << "Silence";
        // A leading number outside 1 to 9 leaves the text unchanged, even when the number is too
        // large for any integer type.
        QTest::newRow("ten goes unchanged") << "10-Bells"
                                            << "10-Bells";
        QTest::newRow("huge number unchanged") << "99999999999999999999-X"
                                               << "99999999999999999999-X";
        // A bare number without a dash still selects its entry, so "4" gives
        // "AlternativeKickAndHighHat".
        QTest::newRow("number only") << "4"
                                     << "AlternativeKickAndHighHat";
    }
    void rhythmForDevice()
    {
        QFETCH(QString, name);
        QFETCH(QString, word);
        QCOMPARE(rhythm::typeForDevice(name), word);
    }

    void lengthText_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0F << "00:00.000";
        QTest::newRow("fraction") << 1.5F << "00:01.500";
        // 75.25 seconds is one minute, 15 seconds and 250 milliseconds, giving "01:15.250".
        QTest::newRow("minute") << 75.25F << "01:15.250";
        QTest::newRow("ten minutes") << 600.0F << "10:00.000";
        // Negative lengths print as zero rather than with a sign.
        QTest::newRow("negative clamps") << -3.0F << "00:00.000";
    }
    void lengthText()
    {
        QFETCH(float, seconds);
        QFETCH(QString, text);
        QCOMPARE(looplength::toText(seconds), text);
    }

    void lengthParse()
    {
        // The fraction is dropped, so "01:15.250" gives 75 whole seconds, while
        // millisecondsFromText keeps all 75250.
        QCOMPARE(looplength::wholeSecondsFromText(QStringLiteral("01:15.250")), 75.0F);
        QCOMPARE(looplength::millisecondsFromText(QStringLiteral("01:15.250")), qint64(75250));
        // Text that does not parse gives 0, as does a null string.
        QCOMPARE(looplength::millisecondsFromText(QStringLiteral("garbage")), qint64(0));
        QCOMPARE(looplength::wholeSecondsFromText(QString()), 0.0F);
    }
};

LOOPDESK_TEST_MAIN(TestRecords)
#include "tst_records.moc"
