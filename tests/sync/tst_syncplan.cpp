// What a synchronization proposes for each pedal loop, and why, against a real library file.
#include "library/jdatabasemanager.h"
#include "sync/syncplan.h"

#include "support/testenv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Declaring stLoop as a meta-type lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(stLoop)

namespace {
// kPatch and kOrigin are the identifiers of the library loop that every case stores. kOtherPatch
// is a patch identifier that no library row with kOrigin carries, so a pedal loop with kOrigin and
// kOtherPatch shares only its origin with the library.
const QString kOrigin = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kPatch = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const QString kOtherPatch = QStringLiteral("9a1f8a2e-0000-4000-8000-000000000001");

// Every field except the slot and the two identifiers is fixed here, and the library loop is built
// by this same function. So a case differs from the library only in the fields it changes after
// the call.
stLoop pedalLoop(int iSlot, const QString& strPatch, const QString& strOrigin)
{
    stLoop loop;
    loop.iLoopNumber = iSlot;
    loop.strName = QStringLiteral("Groove");
    loop.fLength = 8.0f;
    loop.strStopMode = QStringLiteral("Immediate");
    loop.strRhythmType = QStringLiteral("Off");
    loop.sBeatsPerMeasure = 4;
    loop.sBeatsPerMinute = 120;
    loop.sAudioVersion = 1;
    loop.sSettingsVersion = 1;
    loop.strPatchGuid = strPatch;
    loop.strOriginalGuid = strOrigin;
    return loop;
}
} // namespace

class TestSyncPlan : public QObject {
    Q_OBJECT

    JDatabaseManager m_dbm;

    // A library loop as the program stores it: the pedal's values as text, the length "mm:ss.zzz".
    void addLibraryLoop(const stLoop& loop, const QString& strInLibrary = QStringLiteral("true"))
    {
        QSqlQuery query(m_dbm.database());
        query.prepare(QStringLiteral(
            "INSERT INTO loops (isvalid, inlibrary, Name, Length, StopMode, RhythmType, bpMeasure, bpMinute, "
            "isReversed, isLoop, settingsVersion, audioVersion, guidoriginal, guidpatch) "
            "VALUES ('true', ?, ?, ?, ?, ?, ?, ?, 'false', 'false', ?, ?, ?, ?)"));
        // The length is always written as "00:08.000", whatever loop.fLength holds; this matches
        // the 8.0f set by pedalLoop. isReversed and isLoop are always stored as 'false'.
        for (const QVariant& value : QVariantList {strInLibrary, loop.strName, QStringLiteral("00:08.000"),
                 loop.strStopMode, loop.strRhythmType, loop.sBeatsPerMeasure, loop.sBeatsPerMinute,
                 loop.sSettingsVersion, loop.sAudioVersion, loop.strOriginalGuid, loop.strPatchGuid})
            query.addBindValue(value);
        // If the insert fails, the test is marked failed with the database's error text and this
        // helper returns.
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

private Q_SLOTS:
    void init()
    {
        // init runs before each test function, so deleting the file first gives every test an
        // empty library.
        QFile::remove(testenv::home() + QStringLiteral("/sync.sqlite"));
        QVERIFY(m_dbm.openDatabase(testenv::home() + QStringLiteral("/sync.sqlite")));
    }
    void cleanup() { m_dbm.closeDatabase(); }

    void reasonsAndProposals_data()
    {
        QTest::addColumn<stLoop>("pedal");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("proposal");
        const stLoop same = pedalLoop(1, kPatch, kOrigin);
        QTest::newRow("no identifiers") << pedalLoop(1, QString(), QString()) << "new on the pedal"
                                        << "add to library";
        QTest::newRow("unknown origin")
            << pedalLoop(1, kOtherPatch, QStringLiteral("not-in-the-library")) << "new on the pedal"
            << "add to library";
        // An identifier holding quotes is bound as a value and matches nothing, so it is treated
        // like any unknown identifier.
        QTest::newRow("hostile identifier is only data")
            << pedalLoop(1, QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1"))
            << "new on the pedal"
            << "add to library";
        // Same identifiers and same fields as the stored library loop.
        QTest::newRow("the library's own loop") << same << "same"
                                                << "nothing";
        // The origin matches but the patch differs, and the audio version is raised, so the
        // pedal's audio is the newer side.
        stLoop audio = pedalLoop(1, kOtherPatch, kOrigin);
        audio.sAudioVersion = 2;
        audio.fLength = 16.0f;
        QTest::newRow("recorded again on the pedal") << audio << "changed on the pedal (audio)"
                                                     << "replace in library";
        stLoop options = pedalLoop(1, kOtherPatch, kOrigin);
        options.sSettingsVersion = 3;
        options.strStopMode = QStringLiteral("Fade");
        QTest::newRow("options changed on the pedal") << options << "changed on the pedal (options)"
                                                      << "replace in library";
        // The patch identifier stays equal to the library's, yet the raised settings version still
        // marks the loop as changed on the pedal.
        stLoop sameIdChanged = same;
        sameIdChanged.sSettingsVersion = 2;
        sameIdChanged.bIsReversed = true;
        QTest::newRow("changed on the pedal keeping its identifier")
            << sameIdChanged << "changed on the pedal (options)"
            << "replace in library";
        // The versions are equal and only the name differs, so the library is taken as the side
        // that changed and the pedal is proposed for replacement.
        stLoop renamed = pedalLoop(1, kOtherPatch, kOrigin);
        renamed.strName = QStringLiteral("Old name");
        QTest::newRow("renamed in the library") << renamed << "changed in the library (name or description)"
                                                << "replace on pedal";
    }
    void reasonsAndProposals()
    {
        QFETCH(stLoop, pedal);
        QFETCH(QString, reason);
        QFETCH(QString, proposal);
        addLibraryLoop(pedalLoop(0, kPatch, kOrigin));
        // A list slot and a pedal row carry identifiers too, but are not the library's.
        addLibraryLoop(
            pedalLoop(0, kOtherPatch, QStringLiteral("not-in-the-library")), QStringLiteral("false"));
        stDeviceData listing;
        listing.listLoops = {pedal};
        syncplan::LibraryIndex library;
        QVERIFY(library.read(m_dbm.database(), listing.listLoops));
        // The library index holds only matched library rows: 0 for the "new" reasons and 1
        // otherwise, never the inlibrary 'false' row.
        QCOMPARE(library.size(), reason.startsWith(QLatin1String("new")) ? 0 : 1);
        const QList<syncplan::stRow> rows = syncplan::plan(listing, library);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().reasonText(), reason);
        QCOMPARE(rows.first().proposalText(), proposal);
        // A loop without a patch identifier is flagged as needing one, and in every case it is
        // still listed unchanged.
        QCOMPARE(rows.first().bNeedsGuid, pedal.strPatchGuid.isEmpty());
        QCOMPARE(rows.first().iLibraryId >= 0, !reason.startsWith(QLatin1String("new")));
        QCOMPARE(rows.first().loop.strPatchGuid, pedal.strPatchGuid); // the plan changes nothing
    }

    void matchesBeyondOneStatementsWorthOfIdentifiers()
    {
        // 900 identifiers are read in several statements: the first and the last both match.
        stDeviceData listing;
        // 450 loops give 900 identifiers, a patch and an origin each. Only the first (slot 1) and
        // the last (slot 450) have library rows.
        for (int i = 0; i < 450; ++i)
            listing.listLoops << pedalLoop(
                i + 1, QStringLiteral("patch-%1").arg(i), QStringLiteral("origin-%1").arg(i));
        addLibraryLoop(pedalLoop(0, QStringLiteral("patch-0"), QStringLiteral("origin-0")));
        addLibraryLoop(pedalLoop(0, QStringLiteral("patch-449"), QStringLiteral("origin-449")));
        syncplan::LibraryIndex library;
        QVERIFY(library.read(m_dbm.database(), listing.listLoops));
        QCOMPARE(library.size(), 2);
        const QList<syncplan::stRow> rows = syncplan::plan(listing, library);
        QCOMPARE(rows.first().eReason, syncplan::E_REASON::Same);
        QCOMPARE(rows.last().eReason, syncplan::E_REASON::Same);
        // Row 200 is slot 201, whose identifiers are in no library row.
        QCOMPARE(rows.at(200).eReason, syncplan::E_REASON::NewOnPedal);
    }

    void rowsFollowTheSlots()
    {
        stDeviceData listing;
        listing.bInternal = false;
        // The slots are listed as 12 then 3, and the plan orders rows by ascending slot number.
        listing.listLoops = {pedalLoop(12, QString(), QString()), pedalLoop(3, QString(), QString())};
        syncplan::LibraryIndex library;
        QVERIFY(library.read(m_dbm.database(), listing.listLoops));
        const QList<syncplan::stRow> rows = syncplan::plan(listing, library);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].loop.iLoopNumber, 3);
        QCOMPARE(rows[1].loop.iLoopNumber, 12);
        // Each row takes bInternal from the listing.
        QVERIFY(!rows[0].bInternal);
    }
};

LOOPDESK_TEST_MAIN(TestSyncPlan)
#include "tst_syncplan.moc"
