/*
 * Checks how loop records are turned into the pedal's phrase and patch XML and read back. The
 * expected documents are pinned byte for byte. The tests then cover field mapping, defaults,
 * case-insensitive reading, and inputs that must be rejected without touching the record. They
 * finish with control-character filtering and the size-limited file helpers. Every test builds its
 * record from sampleLoop and changes only the fields under test, so each expected value traces
 * back to that one record.
 */
#include "device/loopxml.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed identifiers keep the byte-exact expectations stable; clearing the patch GUID is what makes
// the writer mint fresh ones.
const QString kGuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kOrigin = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// A fully populated record shared by most tests. The description mixes '&', '<' and '>' so the
// written patch shows escaping. A rating of 3 stars becomes the text 0.600000024.
stLoop sampleLoop()
{
    stLoop loop;
    loop.iLoopNumber = 7;
    loop.strName = QStringLiteral("Groove");
    loop.strRhythmType = QStringLiteral("3-Click");
    loop.strStopMode = QStringLiteral("Fade");
    loop.strPatchGuid = kGuid;
    loop.strOriginalGuid = kOrigin;
    loop.strDescription = QStringLiteral("A & B <live>");
    loop.strArtist = QStringLiteral("Ana");
    loop.strGenre = QStringLiteral("Funk");
    loop.strTags = QStringLiteral("warm");
    loop.iRating = 3;
    loop.sBeatsPerMinute = 120;
    loop.sBeatsPerMeasure = 4;
    loop.sSettingsVersion = 1;
    loop.sAudioVersion = 2;
    loop.bIsLoop = true;
    return loop;
}

// Returns the text of the first element named exactly `element` that has no child tags, or an
// empty string when there is none. The pattern needs the literal "<ID>", so an OriginID element is
// never taken for ID.
QString guidIn(const QByteArray& document, const char* element)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1StringView(element)));
    return re.match(QString::fromUtf8(document)).captured(1);
}
} // namespace

class TestLoopXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines in a written document end with CR followed by a space rather than LF. Elements are
    // indented two spaces per level. Only the GUID, tempo, measure, loop, reverse and version
    // fields appear.
    void phraseBytes()
    {
        // IsReversed is written as 0 because sampleLoop leaves bIsReversed at its default.
        const QByteArray expected
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r \r "
              "<TarvoPhrase xmlns=\"http://schemas.velmora.example/Tarvo/Phrase\" version=\"1\">\r "
              "  <BeatsPerMinute>120</BeatsPerMinute>\r   <BeatsPerMeasure>4</BeatsPerMeasure>\r "
              "  <IsLoop>1</IsLoop>\r   <IsReversed>0</IsReversed>\r   "
              "<SettingsVersion>1</SettingsVersion>\r "
              "  <AudioVersion>2</AudioVersion>\r   <ID>0f8fad5b-d9cb-469f-a165-70867728950e</ID>\r "
              "</TarvoPhrase>\r ";
        QCOMPARE(loopxml::phraseDocument(sampleLoop()), expected);
    }

    // The model name with its space removed becomes the device attribute. The rhythm type loses
    // its numeric prefix and the stop mode is written as its long word.
    void patchBytes()
    {
        // The rating is stored as stars divided by five: the nearest float to 0.6, printed to nine
        // significant digits.
        const QByteArray expected
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r \r "
              "<TarvoPatch device=\"TarvoKiro\" version=\"1\" "
              "xmlns=\"http://schemas.velmora.example/Tarvo/Patch\">\r "
              "  <PatchName>Groove</PatchName>\r   <RhythmType>Click</RhythmType>\r "
              "  <StopMode>FadeOut</StopMode>\r   <SettingsVersion>1</SettingsVersion>\r "
              "  <ID>0f8fad5b-d9cb-469f-a165-70867728950e</ID>\r "
              "  <OriginID>7c9e6679-7425-40de-944b-e07fc1f90ae7</OriginID>\r   <Metadata>\r "
              "    <Description>A &amp; B &lt;live&gt;</Description>\r     <Artist>Ana</Artist>\r "
              "    <Genre>Funk</Genre>\r     <Rating>0.600000024</Rating>\r     <Tags>warm</Tags>\r "
              "  </Metadata>\r </TarvoPatch>\r ";
        QCOMPARE(loopxml::patchDocument(QStringLiteral("Tarvo Kiro"), sampleLoop()), expected);
    }

    // An empty origin GUID leaves OriginID out entirely. An empty stop mode is still written as an
    // empty element.
    void patchDetails()
    {
        stLoop loop = sampleLoop();
        loop.strOriginalGuid.clear();
        loop.strStopMode.clear();
        // Tempo is a signed 16-bit field; -1 is written as its unsigned value 65535 in the phrase
        // document.
        loop.sBeatsPerMinute = -1;
        const QByteArray patch = loopxml::patchDocument(QStringLiteral("Tarvo Kiro ZR"), loop);
        QVERIFY(!patch.contains("OriginID"));
        QVERIFY(patch.contains("<StopMode></StopMode>"));
        QVERIFY(!patch.contains('\n'));
        QVERIFY(loopxml::phraseDocument(loop).contains("<BeatsPerMinute>65535</BeatsPerMinute>"));

        // A long attribute run wraps below the first attribute, as the pedal's own files do.
        const QByteArray wrapped = loopxml::patchDocument(QString(60, QLatin1Char('N')), loop);
        // LF turned space, 11 columns of indent (the root name and "<"), the attribute's own space.
        const QByteArray expected = "N\"\r" + QByteArray(13, ' ') + "version=\"1\" xmlns=";
        QVERIFY(wrapped.contains(expected));
    }

    // Each call to a document writer generates its own lowercase UUID when the record has none.
    // The phrase and the patch therefore end up with different IDs.
    void emptyGuidGetsTwoFreshIdentifiers()
    {
        stLoop loop = sampleLoop();
        loop.strPatchGuid.clear();
        const QString phraseId = guidIn(loopxml::phraseDocument(loop), "ID");
        const QString patchId = guidIn(loopxml::patchDocument(QStringLiteral("Tarvo Kiro"), loop), "ID");
        const QRegularExpression uuid(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY(uuid.match(phraseId).hasMatch());
        QVERIFY(uuid.match(patchId).hasMatch());
        QVERIFY(phraseId != patchId);
    }

    // Recognised spellings map onto the three long stop-mode words. An empty value stays empty,
    // and an unrecognised word such as "Hold" passes through unchanged.
    void stopModeWords_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("word");
        QTest::newRow("fade") << "Fade"
                              << "FadeOut";
        QTest::newRow("fade out") << "FadeOut"
                                  << "FadeOut";
        QTest::newRow("finish") << "Finish"
                                << "StopAtEndOfLoop";
        QTest::newRow("finish loop") << "Finish Loop"
                                     << "StopAtEndOfLoop";
        QTest::newRow("end of loop") << "StopAtEndOfLoop"
                                     << "StopAtEndOfLoop";
        QTest::newRow("instantly") << "StopInstantly"
                                   << "StopInstantly";
        QTest::newRow("stop") << "Stop"
                              << "StopInstantly";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("other") << "Hold"
                               << "Hold";
    }
    void stopModeWords()
    {
        QFETCH(QString, value);
        QFETCH(QString, word);
        QCOMPARE(loopxml::stopModeWord(value), word);
    }

    // The expected texts are each star count divided by five as a float, at nine significant
    // digits. Whole values 0 and 1 print with no decimals. Each row is also read back to the same
    // star count.
    void ratings_data()
    {
        QTest::addColumn<int>("stars");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("1") << 1 << "0.200000003";
        QTest::newRow("3") << 3 << "0.600000024";
        QTest::newRow("4") << 4 << "0.800000012";
        QTest::newRow("5") << 5 << "1";
    }
    void ratings()
    {
        QFETCH(int, stars);
        QFETCH(QString, text);
        QCOMPARE(loopxml::ratingText(stars), text);
        QCOMPARE(loopxml::ratingFromText(text), stars);
    }

    // Reading multiplies by five and truncates: 0.99 gives 4.95, hence 4. Unparsable text, NaN and
    // negatives give 0, and 1e30 is clamped to 5.
    void ratingsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stars");
        QTest::newRow("0.6") << "0.6" << 3;
        QTest::newRow("0.99 truncates") << "0.99" << 4;
        QTest::newRow("garbage") << "lots" << 0;
        QTest::newRow("negative") << "-0.4" << 0;
        QTest::newRow("huge") << "1e30" << 5;
        QTest::newRow("nan") << "nan" << 0;
    }
    void ratingsRead()
    {
        QFETCH(QString, text);
        QFETCH(int, stars);
        QCOMPARE(loopxml::ratingFromText(text), stars);
    }

    // Parses both documents into one record. The phrase ID lands in strPhraseGuid, next to the
    // patch's strPatchGuid. Non-ASCII text, newlines, tabs and quotes must survive the escaping.
    // Tempo -1 comes back after its trip through 65535.
    void roundTrip()
    {
        stLoop loop = sampleLoop();
        loop.strName = QStringLiteral("Café Žluť 東京");
        loop.strArtist = QStringLiteral("Ørjan");
        loop.strDescription = QStringLiteral("line one\nline two\ttab \"quoted\"");
        loop.bIsReversed = true;
        loop.sBeatsPerMinute = -1;
        stLoop read;
        // Set before parsing, as the loop number is what the parser would fall back on for a
        // missing name.
        read.iLoopNumber = 7;
        QVERIFY(loopxml::parsePatch(loopxml::patchDocument(QStringLiteral("Tarvo Kiro"), loop), read));
        QVERIFY(loopxml::parsePhrase(loopxml::phraseDocument(loop), read));
        QCOMPARE(read.strName, loop.strName);
        QCOMPARE(read.strArtist, loop.strArtist);
        QCOMPARE(read.strDescription, loop.strDescription);
        QCOMPARE(read.strGenre, loop.strGenre);
        QCOMPARE(read.strTags, loop.strTags);
        QCOMPARE(read.strRhythmType, QStringLiteral("3-Click"));
        // The stop mode reads back as the long word that was written, not the "Fade" the record
        // started with.
        QCOMPARE(read.strStopMode, QStringLiteral("FadeOut"));
        QCOMPARE(read.strPatchGuid, kGuid);
        QCOMPARE(read.strPhraseGuid, kGuid);
        QCOMPARE(read.strOriginalGuid, kOrigin);
        QCOMPARE(read.iRating, 3);
        QCOMPARE(read.sBeatsPerMinute, qint16(-1));
        QCOMPARE(read.sBeatsPerMeasure, qint16(4));
        QCOMPARE(read.sSettingsVersion, qint16(1));
        QCOMPARE(read.sAudioVersion, qint16(2));
        QVERIFY(read.bIsLoop);
        QVERIFY(read.bIsReversed);
    }

    // Element names match in any case and any order. Unknown elements, even those wrapping a
    // PatchName, are skipped whole.
    void readsAnyCaseAndOrder()
    {
        const QByteArray patch = "<?xml version='1.0' encoding='UTF-8'?>\n<tarvopatch device='x'>"
                                 "<unknown><PatchName>no</PatchName></unknown>"
                                 "<METADATA><tags>t</tags><RATING>0.4</RATING><bogus/></METADATA>"
                                 "<id> abc </id><stopmode>StopAtEndOfLoop</stopmode>"
                                 "<rhythmtype>woodblocks</rhythmtype><patchname></patchname></tarvopatch>";
        stLoop loop;
        loop.iLoopNumber = 5;
        QVERIFY(loopxml::parsePatch(patch, loop));
        // An empty PatchName falls back to "Loop_" plus the loop number as two digits: 5 gives
        // Loop_05.
        QCOMPARE(loop.strName, QStringLiteral("Loop_05"));
        QCOMPARE(loop.strRhythmType, QStringLiteral("1-Wood Blocks"));
        QCOMPARE(loop.strStopMode, QStringLiteral("StopAtEndOfLoop"));
        // The ID's surrounding spaces are trimmed.
        QCOMPARE(loop.strPatchGuid, QStringLiteral("abc"));
        QCOMPARE(loop.strOriginalGuid, QStringLiteral("abc")); // no OriginID: the ID stands in
        // 0.4 times five is 2 stars.
        QCOMPARE(loop.iRating, 2);
        QCOMPARE(loop.strTags, QStringLiteral("t"));

        const QByteArray phrase
            = "<TARVOPHRASE><id>p</id><isloop>2</isloop><beatsperminute>90</beatsperminute>"
              "<BeatsPerMeasure>seven</BeatsPerMeasure></TARVOPHRASE>";
        QVERIFY(loopxml::parsePhrase(phrase, loop));
        QCOMPARE(loop.strPhraseGuid, QStringLiteral("p"));
        // Any nonzero IsLoop value counts as true. A non-numeric BeatsPerMeasure reads as 0 rather
        // than failing the parse.
        QVERIFY(loop.bIsLoop);
        QCOMPARE(loop.sBeatsPerMinute, qint16(90));
        QCOMPARE(loop.sBeatsPerMeasure, qint16(0));
    }

    // Documents the pedal may hold but that describe nothing: the record stays as it was, and the
    // reason says what is wrong.
    void hostileLeavesRecordUnchanged_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("patch");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << true << "not well-formed";
        QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16) << true
                                 << "not well-formed";
        QTest::newRow("truncated") << QByteArray("<TarvoPatch><PatchName>Evil</Patch") << true
                                   << "not well-formed";
        QTest::newRow("other root") << QByteArray("<TarvoPhrase><ID>x</ID></TarvoPhrase>") << true
                                    << "root element is TarvoPhrase";
        QTest::newRow("unclosed metadata")
            << QByteArray("<TarvoPatch><Metadata><Rating>1</Rating></TarvoPatch>") << true
            << "not well-formed";
        QTest::newRow("entity bomb") << QByteArray(
            "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]>"
            "<TarvoPatch><PatchName>&y;</PatchName></TarvoPatch>")
                                     << true << "document type or entities";
        QTest::newRow("huge") << (QByteArray("<TarvoPatch><PatchName>") + QByteArray(300 * 1024, 'a')
            + QByteArray("</PatchName></TarvoPatch>"))
                              << true << "more than a description holds";
        QTest::newRow("phrase other root")
            << QByteArray("<TarvoPatch/>") << false << "root element is TarvoPatch";
        QTest::newRow("phrase junk after root")
            << QByteArray("<TarvoPhrase/><x") << false << "not well-formed";
    }
    // Each row must fail with a reason containing the expected text. The name and tempo set
    // beforehand must be unchanged, so a parse writes nothing unless it succeeds.
    void hostileLeavesRecordUnchanged()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, patch);
        QFETCH(QString, reason);
        stLoop loop;
        loop.strName = QStringLiteral("Keep");
        loop.sBeatsPerMinute = 99;
        QString why;
        // The optional third argument receives the reason.
        QVERIFY(!(patch ? loopxml::parsePatch(data, loop, &why) : loopxml::parsePhrase(data, loop, &why)));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(loop.strName, QStringLiteral("Keep"));
        QCOMPARE(loop.sBeatsPerMinute, qint16(99));
    }

    // Control characters other than newline are removed on reading, whether raw or as character
    // references. The escape byte goes, but the printable "[31m" after it stays.
    void controlCharactersAreDropped()
    {
        const QByteArray patch = "<TarvoPatch><PatchName>Bad\x01\x1b[31mName</PatchName>"
                                 "<Metadata><Description>a\nb\x07</Description></Metadata></TarvoPatch>";
        stLoop loop;
        QVERIFY(loopxml::parsePatch(patch, loop));
        QCOMPARE(loop.strName, QStringLiteral("Bad[31mName"));
        QCOMPARE(loop.strDescription, QStringLiteral("a\nb"));
        // The pedal writes them as character references too; those to a character XML cannot
        // hold are dropped the same way, the others read.
        QVERIFY(
            loopxml::parsePatch("<TarvoPatch><PatchName>Seed&#27;Loop&#x1B;&#0; 02 &#x263A;</PatchName>"
                                "<Metadata><Description>a&#10;b&#7;</Description></Metadata></TarvoPatch>",
                loop));
        // &#27;, &#x1B; and &#0; vanish, while &#x263A; reads as its character and &#10; as a
        // newline.
        QCOMPARE(loop.strName, QStringLiteral("SeedLoop 02 \u263A"));
        QCOMPARE(loop.strDescription, QStringLiteral("a\nb"));

        // And never written: a control character in a record would make the file unreadable.
        stLoop dirty = sampleLoop();
        dirty.strName = QStringLiteral("A\x02"
                                       "B");
        const QByteArray written = loopxml::patchDocument(QStringLiteral("Tarvo Kiro"), dirty);
        QVERIFY(written.contains("<PatchName>AB</PatchName>"));
    }

    // A second write of a shorter file must leave only "new", with no tail of the older, longer
    // content.
    void filesOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(loopxml::writeFile(dir.path(), QStringLiteral("phrase.xml"), "old old old old"));
        QVERIFY(loopxml::writeFile(dir.path(), QStringLiteral("phrase.xml"), "new"));
        QByteArray data;
        QVERIFY(loopxml::readFile(dir.path() + QStringLiteral("/phrase.xml"), data));
        QCOMPARE(data, QByteArray("new"));
        QVERIFY(!loopxml::readFile(dir.path() + QStringLiteral("/missing.xml"), data));
        // Writing fails rather than creating missing folders.
        QVERIFY(!loopxml::writeFile(
            dir.path() + QStringLiteral("/no/such/folder"), QStringLiteral("x.xml"), "x"));

        // A file one byte over kMaxFileSize is refused by readFile even though it exists.
        QFile big(dir.path() + QStringLiteral("/big.xml"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(loopxml::kMaxFileSize + 1, ' '));
        big.close();
        QVERIFY(!loopxml::readFile(big.fileName(), data));
    }
};

LOOPDESK_TEST_MAIN(TestLoopXml)
#include "tst_loopxml.moc"
