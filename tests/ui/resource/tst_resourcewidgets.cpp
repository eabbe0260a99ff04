// The resource pane's parts that need no pedal: the slot table, the memory graph's painting, the
// rows a loop becomes, lists built from loops, and the selection between library, lists and
// memories.
#include "core/pedalmodels.h"
#include "library/jdatabasemanager.h"
#include "library/slotrows.h"
#include "support/loopfixture.h"
#include "support/testenv.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jmemorygraph.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jtarvolist.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using SlotNames = QMap<int, QString>;

namespace {
// The patch GUID is derived from the name, so tests can check the guidpatch column against it.
stLoop loopAt(int iSlot, const QString& strName)
{
    stLoop loop;
    loop.iLoopNumber = iSlot;
    loop.strName = strName;
    loop.strPatchGuid = QStringLiteral("guid-") + strName;
    return loop;
}

// Slot number -> name of the list's filled slots.
QMap<int, QString> filledSlots(int iListKey)
{
    QMap<int, QString> result;
    // Only valid rows are read, so empty slot rows leave gaps; where a slot number repeats, the
    // later row overwrites the earlier one in the map.
    QSqlQuery query(dbm->database());
    query.prepare(
        QStringLiteral("SELECT \"Loop #\", Name FROM loops WHERE tarvolistid=? AND isvalid='true'"));
    query.addBindValue(iListKey);
    query.exec();
    while (query.next())
        result.insert(query.value(0).toInt(), query.value(1).toString());
    return result;
}
} // namespace

// Each test has its own fixture database, and the stored lists are cleared so a pane built in a
// test loads none unless the test adds them.
class TestResourceWidgets : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoopFixture> m_fx;

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        // Lists are emptied because the pane loads every stored list in initializeUIComponents().
        dbm->exec(JSqlStatement(QStringLiteral("DELETE FROM tarvolists")));
    }
    void cleanup() { m_fx.reset(); }

    void slotsPerMemoryByModel_data()
    {
        // Model names match regardless of case; an unknown or empty name gives 0 slots.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slots");
        QTest::newRow("Kiro") << "Tarvo Kiro" << 99;
        QTest::newRow("Dabo") << "Tarvo Dabo" << 99;
        QTest::newRow("Temi") << "Tarvo Temi" << 99;
        QTest::newRow("Kiro ZR") << "Tarvo Kiro ZR" << 200;
        QTest::newRow("capitals") << "TARVO KIRO ZR" << 200;
        QTest::newRow("mixed case") << "tArVo DaBo" << 99;
        QTest::newRow("unknown") << "Tarvo Kiro ZR2" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void slotsPerMemoryByModel()
    {
        QFETCH(QString, name);
        QFETCH(int, slots);
        QCOMPARE(pedalmodels::slotsPerMemory(name), slots);
        // One channel only for the plain base model name, matched regardless of case; every other
        // name, including unknown and empty ones, gives 2.
        QCOMPARE(pedalmodels::channelsOf(name),
            name.compare(QStringLiteral("Tarvo Kiro"), Qt::CaseInsensitive) == 0 ? 1 : 2);
    }

    void memoryGraphPaintsItsFill_data()
    {
        // With a width of 105, x = 30 is filled from a ratio of about 0.29 and x = 70 from about
        // 0.67; for example, 50/50 fills about 52 pixels, so 30 is covered and 70 is not.
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("middleFilled"); // x = 30
        QTest::addColumn<bool>("endFilled"); // x = 70
        QTest::addColumn<bool>("full");
        QTest::newRow("0/0") << 0 << 0 << false << false << false;
        QTest::newRow("half") << 50 << 50 << true << false << false;
        QTest::newRow("full") << 70 << 0 << true << true << true;
        // A ratio of 1/1001 gives a fill under one pixel, so nothing at x = 30 is covered.
        QTest::newRow("almost nothing") << 1 << 1000 << false << false << false;
    }
    void memoryGraphPaintsItsFill()
    {
        QFETCH(int, used);
        QFETCH(int, free);
        QFETCH(bool, middleFilled);
        QFETCH(bool, endFilled);
        QFETCH(bool, full);
        // A graph with no status set, at the same size, gives the background to compare against.
        JMemoryGraph empty;
        empty.setFixedSize(105, 8);
        JMemoryGraph graph;
        graph.setFixedSize(105, 8);
        graph.setMemoryStatus(used, free);
        const QImage background = empty.grab().toImage();
        const QImage image = graph.grab().toImage();
        // The background stays intact where there is no fill; the fill covers it where there is.
        QCOMPARE(image.pixel(30, 4) != background.pixel(30, 4), middleFilled);
        QCOMPARE(image.pixel(70, 4) != background.pixel(70, 4), endFilled);
        // The top-right pixel is unchanged even when full, so the fill never paints over the end
        // piece's frame.
        QCOMPARE(image.pixel(104, 0), background.pixel(104, 0)); // the end piece's frame
        if (middleFilled) {
            const QColor fill = QColor::fromRgb(image.pixel(30, 4));
            // The normal fill is orange, the full one red.
            QCOMPARE(fill.green() < 120, full);
        }
        // used / (used + free), or 0 when both are zero; for example, 70/0 gives 1.0 and 50/50
        // gives 0.5.
        QCOMPARE(graph.fillRatio(), used + free == 0 ? 0.0F : float(used) / float(used + free));
    }

    void memoryNodeShowsFigures()
    {
        JDeviceNode node;
        node.setDeviceName(QStringLiteral("Tarvo Kiro ZR"));
        QCOMPARE(
            node.iconButton()->objectName(), QStringLiteral("JDeviceNodePushButtonDeviceIconTarvo_Kiro_ZR"));
        QCOMPARE(node.externalNode()->deviceName(), QStringLiteral("Tarvo Kiro ZR"));
        // Polling order: free internal, used internal, free external, used external.
        node.onMemoryInfoChanged(1900, 100, 7000, 1000);
        QCOMPARE(node.internalNode()->usedLabel()->text(), QStringLiteral("100 MB used"));
        QCOMPARE(node.internalNode()->freeLabel()->text(), QStringLiteral("1900 MB free"));
        QCOMPARE(node.externalNode()->usedLabel()->text(), QStringLiteral("1000 MB used"));
        QCOMPARE(node.externalNode()->freeLabel()->text(), QStringLiteral("7000 MB free"));
        // The total is used plus free: 1000 + 7000 = 8000.
        QCOMPARE(node.externalNode()->freeLabel()->toolTip(),
            QStringLiteral("1000 MB used, 7000 MB free of 8000 MB"));
        QCOMPARE(node.externalNode()->graph()->used(), 1000);
        QCOMPARE(node.internalNode()->iconLabel()->objectName(),
            QStringLiteral("JDeviceMemoryNodeLabelMemoryIconInternal"));
        // The two memories are exclusive; the internal one starts checked with its icon enabled.
        QVERIFY(node.internalNode()->isChecked());
        QVERIFY(node.internalNode()->iconLabel()->isEnabled());
        QVERIFY(!node.externalNode()->iconLabel()->isEnabled());
        node.externalNode()->click();
        QVERIFY(!node.internalNode()->isChecked());
        QVERIFY(node.externalNode()->iconLabel()->isEnabled());
    }

    void rowImageOfALoop_data()
    {
        // The cases cover mm:ss.zzz lengths below an hour, an empty length at exactly 3600 s, an
        // empty genre shown as "unspecified", and the unreadable note prefixed to the description.
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("lengthText");
        QTest::addColumn<QString>("genreText");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("description");
        const QString groove = QStringLiteral("Groove");
        const QString none;
        QTest::newRow("75.5 s") << 75.5F << "Rock" << QStringLiteral("01:15.500") << "Rock" << none << groove;
        QTest::newRow("under an hour")
            << 3599.25F << "Rock" << QStringLiteral("59:59.250") << "Rock" << none << groove;
        QTest::newRow("an hour") << 3600.0F << "Rock" << none << "Rock" << none << groove;
        QTest::newRow("no genre") << 4.0F << "" << QStringLiteral("00:04.000") << "unspecified" << none
                                  << groove;
        // A slot that could not all be read is marked where the user looks, never hidden.
        QTest::newRow("audio unreadable")
            << 0.0F << "Rock" << QStringLiteral("00:00.000") << "Rock" << QStringLiteral("audio unreadable")
            << QStringLiteral("audio unreadable: Groove");
    }
    void rowImageOfALoop()
    {
        QFETCH(float, seconds);
        QFETCH(QString, genre);
        QFETCH(QString, lengthText);
        QFETCH(QString, genreText);
        QFETCH(QString, unreadable);
        QFETCH(QString, description);
        // A name with both quote kinds checks that the values reach the table unchanged.
        stLoop loop = loopAt(3, QStringLiteral("O'Brien \"x\""));
        loop.fLength = seconds;
        loop.strGenre = genre;
        loop.iRating = 4;
        loop.sBeatsPerMinute = 120;
        loop.bIsLoop = true;
        loop.strArtist = QStringLiteral("Artist");
        loop.strDescription = QStringLiteral("Groove");
        loop.strUnreadable = unreadable;
        loop.strFilePath = QStringLiteral("/mnt/nandfs/usr/audio/Patch03/PhraseA/phrase.wav");
        const auto owner
            = slotrows::stOwner::device(QStringLiteral("/dev/pts/9"), QStringLiteral("Tarvo Kiro"), true);
        // One loop in slot 3 of a 99-slot memory; with this owner the rows are stored under
        // storagepath 'internal'.
        QVERIFY(slotrows::writeSlots(*dbm, owner, 99, {loop}));
        QCOMPARE(m_fx->count(QStringLiteral("deviceid='/dev/pts/9' AND storagepath='internal'")), 99);
        QCOMPARE(m_fx->count(QStringLiteral("isvalid='true'")), 1);
        // The other 98 slots become empty rows with rating 0, no name and no list.
        QCOMPARE(m_fx->count(
                     QStringLiteral("isvalid='false' AND Rating=0 AND Name IS NULL AND tarvolistid IS NULL")),
            98);

        QSqlQuery query(dbm->database());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM loops WHERE isvalid='true'")));
        QVERIFY(query.next());
        const auto v
            = [&](const char* column) { return query.value(QString::fromLatin1(column)).toString(); };
        QCOMPARE(v("Loop #"), QStringLiteral("3"));
        QCOMPARE(v("Name"), QStringLiteral("O'Brien \"x\""));
        QCOMPARE(v("Length"), lengthText);
        QCOMPARE(v("Genre"), genreText);
        QCOMPARE(v("Rating"), QStringLiteral("4"));
        QCOMPARE(v("bpMinute"), QStringLiteral("120"));
        QCOMPARE(v("isLoop"), QStringLiteral("true"));
        QCOMPARE(v("isReversed"), QStringLiteral("false"));
        QCOMPARE(v("inlibrary"), QStringLiteral("false"));
        QCOMPARE(v("devicename"), QStringLiteral("Tarvo Kiro"));
        QCOMPARE(v("Artist"), QStringLiteral("Artist"));
        QCOMPARE(v("Description"), description);
        QCOMPARE(v("guidpatch"), QStringLiteral("guid-O'Brien \"x\""));
        QCOMPARE(v("filepath"), loop.strFilePath);
    }

    void slotWriteStopsAndRollsBack()
    {
        const auto owner
            = slotrows::stOwner::device(QStringLiteral("/dev/pts/3"), QStringLiteral("Tarvo Kiro"), false);
        QVERIFY(slotrows::writeSlots(*dbm, owner, 99, {loopAt(1, QStringLiteral("Kept"))}));
        // A second write that is stopped halfway leaves the first one as it was.
        int calls = 0;
        // The callback gets an int and returns false on its 50th call, which stops the write;
        // writeSlots then returns false.
        QVERIFY(!slotrows::writeSlots(
            *dbm, owner, 99, {loopAt(2, QStringLiteral("New"))}, [&](int) { return ++calls < 50; }));
        // Still 99 rows with the first write's loop, so the stopped write changed nothing.
        QCOMPARE(m_fx->count(QStringLiteral("deviceid='/dev/pts/3'")), 99);
        QCOMPARE(m_fx->count(QStringLiteral("Name='Kept'")), 1);
        QCOMPARE(m_fx->count(QStringLiteral("Name='New'")), 0);
    }

    void createNewTarvoistPlacesLoops_data()
    {
        // Without preserve, loops take slots 1, 2, 3… in order; with it they keep their own slot,
        // a later duplicate replaces an earlier one, and slots outside 1..200 are dropped.
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<SlotNames>("expected");
        const QList<int> slots {5, 9, 12};
        QTest::newRow("positions") << false << slots << SlotNames {{1, "L5"}, {2, "L9"}, {3, "L12"}};
        QTest::newRow("preserved") << true << slots << SlotNames {{5, "L5"}, {9, "L9"}, {12, "L12"}};
        QTest::newRow("same slot, later wins") << true << QList<int> {7, 7} << SlotNames {{7, "L7"}};
        QTest::newRow("outside 1..200") << true << QList<int> {0, 201, 200} << SlotNames {{200, "L200"}};
    }
    void createNewTarvoistPlacesLoops()
    {
        QFETCH(bool, preserve);
        QFETCH(QList<int>, from);
        QFETCH(SlotNames, expected);
        QList<stLoop> loops;
        for (int i = 0; i < from.size(); ++i) {
            loops << loopAt(from.at(i), QStringLiteral("L%1").arg(from.at(i)));
            // The earlier duplicate is renamed, so an expected "L7" proves that the later loop is
            // the one kept.
            if (i > 0 && from.at(i) == from.at(i - 1))
                loops[i - 1].strName = QStringLiteral("earlier");
        }
        JResourceView pane;
        pane.initializeUIComponents();
        QSignalSpy created(&pane, &JResourceView::tarvoListCreated);
        QSignalSpy selected(&pane, &JResourceView::tarvoListSelected);
        JTarvoList* list = pane.createNewTarvoist(loops, QStringLiteral("Synced"), preserve);
        QVERIFY(list != nullptr);
        QCOMPARE(pane.selectedList(), list);
        QCOMPARE(list->getTarvoListName(), QStringLiteral("Synced"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(selected.size(), 1);
        const int key = list->getSetPrimaryKey();
        QVERIFY(key >= 1);
        // Every new list gets 200 slot rows, however many loops it was given.
        QCOMPARE(m_fx->count(QStringLiteral("tarvolistid=%1").arg(key)), 200);
        QCOMPARE(filledSlots(key), expected);
    }

    void moreThan200LoopsWithoutPreservedLocations()
    {
        QList<stLoop> loops;
        // Every loop claims slot 1, but without preserve only their order counts: the first 200
        // fill slots 1..200 and the last 5 are dropped.
        for (int i = 0; i < 205; ++i)
            loops << loopAt(1, QStringLiteral("N%1").arg(i + 1));
        JResourceView pane;
        pane.initializeUIComponents();
        JTarvoList* list = pane.createNewTarvoist(loops, QStringLiteral("Big"), false);
        const QMap<int, QString> filled = filledSlots(list->getSetPrimaryKey());
        QCOMPARE(filled.size(), 200);
        QCOMPARE(filled.value(200), QStringLiteral("N200"));
    }

    void storedListsAreLoadedAtStart()
    {
        int id = -1;
        // The first value is the list's colour code, as the check at the end shows; id receives
        // the new key, and only the second list's key is kept.
        QVERIFY(dbm->insertRow(JDatabaseManager::E_TABLE_LISTS, {3, QStringLiteral("Gig")}, id));
        id = -1;
        QVERIFY(dbm->insertRow(JDatabaseManager::E_TABLE_LISTS, {4, QStringLiteral("Rehearsal")}, id));
        // The counter is static and shared across tests, so it is reset before the pane reads the
        // stored colours.
        JTarvoList::m_iAutoColorCode = 0;
        JResourceView pane;
        // The spy is created before initializeUIComponents(), because that is where stored lists
        // are loaded and announced.
        QSignalSpy created(&pane, &JResourceView::tarvoListCreated);
        pane.initializeUIComponents();
        QCOMPARE(created.size(), 2);
        const QList<JTarvoList*> entries = pane.listEntries();
        QCOMPARE(entries.size(), 2);
        // Entries follow insertion order, and no loaded list starts selected.
        QCOMPARE(entries.at(1)->getTarvoListName(), QStringLiteral("Rehearsal"));
        QCOMPARE(entries.at(1)->getSetPrimaryKey(), id);
        QVERIFY(!entries.at(1)->isSelected());
        QCOMPARE(JTarvoList::m_iAutoColorCode, 5); // after the last stored colour 4
    }

    void selectionMovesBetweenLibraryListsAndMemories()
    {
        JResourceView pane;
        pane.initializeUIComponents();
        JTarvoList* list = pane.createNewTarvoist({}, QStringLiteral("Gig"), false);
        // Parented to the pane's widget, so the pane deletes it.
        auto* node = new JDeviceNode(pane.widget());
        node->setDeviceName(QStringLiteral("Tarvo Kiro ZR"));
        // Wired as a detected pedal's node is.
        connect(node, &JDeviceNode::clickedMemoryInternal, &pane, &JResourceView::clickedMemoryInternal);
        connect(node, &JDeviceNode::clickedMemoryInternal, &pane, &JResourceView::deviceSelectionChanged);
        connect(&pane, &JResourceView::deviceSelectionChanged, node, &JDeviceNode::onSelectionChanged);

        QSignalSpy library(&pane, &JResourceView::librarySelected);
        QSignalSpy memory(&pane, &JResourceView::clickedMemoryInternal);
        QSignalSpy listSelected(&pane, &JResourceView::tarvoListSelected);

        node->internalNode()->click();
        QCOMPARE(memory.size(), 1);
        QCOMPARE(pane.selectedList(), nullptr);
        QVERIFY(!list->isSelected());
        // The header's stylesheet carries the highlight colour while one of the node's memories is
        // selected.
        QVERIFY(node->header()->styleSheet().contains(QStringLiteral("47, 110, 168")));

        // The library entry, pressed while a memory is selected, takes the highlight.
        QTest::mouseClick(pane.libraryEntry(), Qt::LeftButton);
        QCOMPARE(library.size(), 1);
        QVERIFY(pane.libraryEntry()->isSelected());
        QVERIFY(!node->header()->styleSheet().contains(QStringLiteral("47, 110, 168")));

        // Clicking a list selects it and clears the library's highlight.
        QTest::mouseClick(list, Qt::LeftButton);
        QCOMPARE(listSelected.size(), 1);
        QCOMPARE(pane.selectedList(), list);
        QVERIFY(list->isSelected());
        QVERIFY(!pane.libraryEntry()->isSelected());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestResourceWidgets)
#include "tst_resourcewidgets.moc"
