// The synchronization dialog's rules without a pedal: which loops are offered and how, the boxes
// that exclude one another, the header boxes, the warnings and the list controls.
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "support/loopfixture.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testloops.h"
#include "ui/sync/jcheckedheaderview.h"
#include "ui/sync/jsynchdialoglineedit.h"
#include "ui/sync/jsynchdialogwidget.h"
#include "ui/sync/jsynchmaindialogwidget.h"
#include "ui/sync/jtablewidgetcheckbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Library loops created in init use these three origins. kOriginC belongs to "Same", which a pedal
// loop can match exactly.
const QString kOriginA = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kOriginB = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const QString kOriginC = QStringLiteral("9a1f8a2e-0000-4000-8000-000000000001");

// Keeps the first 34 of the 36 GUID characters and appends 10 + iVariant. Variants 0 to 89
// therefore keep 36 characters: variant 0 ends in "10", variant 1 in "11". Library loops use
// variant 0, so a pedal loop with variant 1 carries the same origin but a different patch.
QString patchOf(const QString& strOrigin, int iVariant)
{
    return strOrigin.left(34) + QString::number(10 + iVariant);
}

// A loop with no origin also gets no patch GUID, which is how the tests make a loop that is new on
// the pedal.
stLoop pedalLoop(int iSlot, const QString& strName, const QString& strOrigin = QString(), int iVariant = 0,
    qint16 sVersion = 1)
{
    return listedLoop(
        iSlot, strName, strOrigin, strOrigin.isEmpty() ? QString() : patchOf(strOrigin, iVariant), sVersion);
}

// Slot 1: new; slot 2: recorded again on the pedal; slot 3: changed in the library.
stDeviceData mixedListing()
{
    // Slot 2 has variant 1 and audio version 2 against the library's variant 0 and version 1. Slot
    // 3 differs from the library only in its variant. offersWhatDiffersWithTheReason expects the
    // reasons "changed on the pedal (audio)" and "changed in the library" for these two.
    stDeviceData data;
    data.strDeviceName = QStringLiteral("Tarvo Kiro ZR");
    data.listLoops
        = {pedalLoop(1, QStringLiteral("Fresh")), pedalLoop(2, QStringLiteral("Groove"), kOriginA, 1, 2),
            pedalLoop(3, QStringLiteral("Chords"), kOriginB, 1, 1)};
    return data;
}

// Rows as "add tarvo inlibrary" digits, one group per row; then the three header boxes.
QString rowFlags(const JSynchDialogWidget& table)
{
    // Columns 2, 3 and 4 are the add, replace-on-pedal and replace-in-library boxes. For example,
    // "100 001 010" reads as row 0 add only, row 1 in library, row 2 on the pedal. A mismatch
    // between a flag and its box returns a message in place of the digits, so the QCOMPARE that
    // follows fails and shows the row and column.
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        const JSynchDialogWidget::stRowData* row = table.rowData(r);
        QString flags;
        for (int col = 2; col <= 4; ++col) {
            const bool flag = col == 2 ? row->bAddToLibrary
                : col == 3             ? row->bReplaceOnTarvo
                                       : row->bReplaceInLibrary;
            // The flags the worker reads always equal the boxes the user sees.
            if (flag != table.choiceBox(r, col)->isChecked())
                return QStringLiteral("box and flag differ in row %1 column %2").arg(r).arg(col);
            flags += flag ? QLatin1Char('1') : QLatin1Char('0');
        }
        rows << flags;
    }
    return rows.join(QLatin1Char(' '));
}

// One digit per header box, for columns 2 to 4 in that order.
QString headerFlags(const JSynchDialogWidget& table)
{
    QString flags;
    for (int col = 2; col <= 4; ++col)
        flags += table.header()->isChecked(col) ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}
} // namespace

class TestSynchDialog : public QObject {
    Q_OBJECT
private:
    // A new fixture is made for each slot in init; the dialog is built on the database manager
    // dbm.
    std::unique_ptr<LoopFixture> m_fx;
    // Assigning a new dialog deletes the previous one and the widget inside it.
    std::unique_ptr<QDialog> m_dialog;
    JSynchMainDialogWidget* m_widget = nullptr;

    // Inserts one valid loop marked as in the library, with audio version sVersion and a patch
    // GUID built by patchOf from its origin and variant.
    void libraryLoop(const QString& strName, const QString& strOrigin, int iVariant, qint16 sVersion = 1)
    {
        m_fx->insert({{QStringLiteral("isvalid"), QStringLiteral("true")},
            {QStringLiteral("inlibrary"), QStringLiteral("true")}, {QStringLiteral("Name"), strName},
            {QStringLiteral("Length"), QStringLiteral("00:04.000")},
            {QStringLiteral("audioVersion"), sVersion}, {QStringLiteral("settingsVersion"), 1},
            {QStringLiteral("bpMeasure"), 0}, {QStringLiteral("bpMinute"), 0},
            {QStringLiteral("isReversed"), QStringLiteral("false")},
            {QStringLiteral("isLoop"), QStringLiteral("false")}, {QStringLiteral("StopMode"), QString()},
            {QStringLiteral("RhythmType"), QString()}, {QStringLiteral("guidoriginal"), strOrigin},
            {QStringLiteral("guidpatch"), patchOf(strOrigin, iVariant)}});
    }
    // The dialog as the program shows it, shown so that clicks land.
    JSynchMainDialogWidget* open(const stDeviceData* pInternal, const stDeviceData* pExternal)
    {
        // Opening again replaces the previous dialog, as memoryBoxesFollowTheTables does. m_widget
        // then points into the new dialog only.
        m_dialog = std::make_unique<QDialog>();
        m_dialog->setFixedSize(700, 650);
        auto* layout = new QVBoxLayout(m_dialog.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_widget = new JSynchMainDialogWidget(m_dialog.get(), *dbm);
        m_widget->initializeUIComponents(pInternal, pExternal);
        layout->addWidget(m_widget);
        m_dialog->show();
        // An unexposed dialog only logs a warning; the click checks that follow would then fail.
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            qWarning("dialog not exposed");
        return m_widget;
    }
    // Clicks the centre of the header's checkbox rectangle for column iCol, in viewport
    // coordinates, as a mouse click would land.
    static void clickHeader(JSynchDialogWidget* pTable, int iCol)
    {
        JCheckedHeaderView* header = pTable->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(iCol).center());
    }

private Q_SLOTS:
    // Every slot starts with the same three library loops, all variant 0 and audio version 1.
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        libraryLoop(QStringLiteral("Groove"), kOriginA, 0);
        libraryLoop(QStringLiteral("Chords"), kOriginB, 0);
        libraryLoop(QStringLiteral("Same"), kOriginC, 0);
    }
    void cleanup()
    {
        // The dialog goes first, then the fixture it was opened on.
        m_dialog.reset();
        m_fx.reset();
    }

    void offersWhatDiffersWithTheReason()
    {
        stDeviceData data = mixedListing();
        // "Same" is identical to its library loop. It is prepended at slot 4 to show that it is
        // left out and that rows follow slot order, not listing order.
        data.listLoops.prepend(pedalLoop(4, QStringLiteral("Same"), kOriginC, 0));
        JSynchDialogWidget* table = open(&data, nullptr)->internalTable();
        // The library's own loop is not offered; the others in slot order, with why.
        QCOMPARE(table->rowCount(), 3);
        QStringList seen;
        for (int r = 0; r < 3; ++r) {
            seen << QStringLiteral("%1 %2: %3")
                        .arg(table->rowData(r)->iLoopNumber)
                        .arg(table->nameEdit(r)->text(), table->reasonOf(r));
        }
        QCOMPARE(seen,
            QStringList({QStringLiteral("1 Fresh: new on the pedal"),
                QStringLiteral("2 Groove: changed on the pedal (audio)"),
                QStringLiteral("3 Chords: changed in the library")}));
        // Beside the memory's box: the count, or the reason of the row the pointer is on.
        QLabel* why = table->reasonLabel();
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(),
            QStringLiteral("1 new on the pedal, 1 changed on the pedal, 1 changed in the library"));
        // Enter and Leave events are sent straight to the box, in place of moving the pointer.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(table->choiceBox(1, 4), &enter);
        QCOMPARE(why->text(), QStringLiteral("Slot 2 \"Groove\": changed on the pedal (audio)"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(table->choiceBox(1, 4), &leave);
        QVERIFY(why->text().startsWith(QStringLiteral("1 new")));
        QVERIFY(table->nameEdit(1)->toolTip().contains(QStringLiteral("changed on the pedal (audio)")));
        // New: only Add to Library; changed: the proposal, either way open.
        QCOMPARE(rowFlags(*table), QStringLiteral("100 001 010"));
        for (int col = 2; col <= 4; ++col) {
            QCOMPARE(table->choiceBox(0, col)->isEnabled(), col == 2);
            QVERIFY(table->choiceBox(1, col)->isEnabled());
        }
        // A loop without identifiers gets them before anything else happens.
        const QList<JSynchDialogWidget::stOffer> offers = table->offers();
        QVERIFY(offers.at(0).row.bNewGuid);
        QCOMPARE(offers.at(0).loop.strPatchGuid.size(), 36);
        QCOMPARE(offers.at(0).loop.strOriginalGuid, offers.at(0).loop.strPatchGuid);
        QVERIFY(!offers.at(1).row.bNewGuid);
        QCOMPARE(offers.at(1).loop.strPatchGuid, patchOf(kOriginA, 1));
    }

    // "Two" has an origin that no library loop has, so, like "One", it is offered only as new:
    // "100 100".
    void onlyNewLoops()
    {
        stDeviceData data;
        data.listLoops = {pedalLoop(5, QStringLiteral("One")),
            pedalLoop(9, QStringLiteral("Two"), QStringLiteral("11111111-2222-4333-8444-555555555555"))};
        JSynchDialogWidget* table = open(&data, nullptr)->internalTable();
        QCOMPARE(rowFlags(*table), QStringLiteral("100 100"));
        QCOMPARE(headerFlags(*table), QStringLiteral("100"));
        // No box of column 3 can be set, so its header box stays clear.
        clickHeader(table, 3);
        QCOMPARE(headerFlags(*table), QStringLiteral("100"));
        QCOMPARE(rowFlags(*table), QStringLiteral("100 100"));
        clickHeader(table, 4);
        QCOMPARE(headerFlags(*table), QStringLiteral("100"));
        QCOMPARE(rowFlags(*table), QStringLiteral("100 100"));
    }

    // Clicks as a user makes them: "r,c" a cell's box, "h c" a header box; then the rows'
    // flags (add, on pedal, in library) and the header boxes.
    void choicesExcludeEachOther_data()
    {
        // "r,c" clicks the box in row r, column c, and "h c" clicks the header box of column c.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("headers");
        QTest::newRow("as offered") << QStringList() << "100 001 010"
                                    << "000";
        // For example, 1,3 gives Groove "010"; 1,2 adds, giving "110"; and 1,4 clears both, giving
        // "001" again.
        QTest::newRow("in library clears add and on pedal")
            << QStringList({"1,3", "1,2", "1,4"}) << "100 001 010"
            << "000";
        QTest::newRow("add clears in library") << QStringList({"1,2"}) << "100 100 010"
                                               << "000";
        QTest::newRow("on pedal clears in library") << QStringList({"1,3"}) << "100 010 010"
                                                    << "010";
        QTest::newRow("add and on pedal together") << QStringList({"2,2"}) << "100 001 110"
                                                   << "000";
        QTest::newRow("add everywhere sets header 2") << QStringList({"1,2", "2,2"}) << "100 100 110"
                                                      << "100";
        QTest::newRow("one add cleared clears header 2")
            << QStringList({"1,2", "2,2", "0,2"}) << "000 100 110"
            << "000";
        // Row 0's column-4 box cannot be set, so it keeps "100". Rows 1 and 2 become "001",
        // clearing the add that 2,2 set, and the header reads "001".
        QTest::newRow("header 4 over mixed rows") << QStringList({"2,2", "h 4"}) << "100 001 001"
                                                  << "001";
        QTest::newRow("header 3 over mixed rows") << QStringList({"h 3"}) << "100 010 010"
                                                  << "010";
        QTest::newRow("header 3 cleared") << QStringList({"h 3", "h 3"}) << "100 000 000"
                                          << "000";
        QTest::newRow("header 2 over mixed rows") << QStringList({"h 2"}) << "100 100 110"
                                                  << "100";
        // The first h 2 clears Groove's in-library box. Clearing h 2 again does not bring it back,
        // so row 1 ends "000", while Chords keeps its on-pedal "010".
        QTest::newRow("header 2 cleared keeps the rest") << QStringList({"h 2", "h 2"}) << "000 000 010"
                                                         << "000";
    }
    void choicesExcludeEachOther()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, rows);
        QFETCH(QString, headers);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        const stDeviceData data = mixedListing();
        JSynchDialogWidget* table = open(&data, nullptr)->internalTable();
        for (const QString& click : std::as_const(clicks)) {
            if (click.startsWith(QLatin1Char('h'))) {
                // "h 4" becomes column 4: mid(2) skips the "h" and the space.
                clickHeader(table, click.mid(2).toInt());
            } else {
                const QStringList cell = click.split(QLatin1Char(','));
                // click() toggles the box as a user click would, so the exclusion rules run.
                table->choiceBox(cell.at(0).toInt(), cell.at(1).toInt())->click();
            }
        }
        QCOMPARE(rowFlags(*table), rows);
        QCOMPARE(headerFlags(*table), headers);
    }

    // "Replace Loop in Library" warns when two loops would land in one library file.
    void duplicateNamesWarn_data()
    {
        // A same-table duplicate comes from renaming Chords to "GROOVE". A cross-storage duplicate
        // comes from an external loop "groove". Both differ from "Groove" only by case.
        QTest::addColumn<QString>("externalName");
        QTest::addColumn<bool>("sameTable");
        QTest::addColumn<QString>("title");
        QTest::newRow("same table") << QStringLiteral("Other") << true << QStringLiteral("Duplicate Names");
        QTest::newRow("other memory") << QStringLiteral(
            "groove") << false << QStringLiteral("Duplicate Names found across Internal & External storage");
        QTest::newRow("unique") << QStringLiteral("Other") << false << QString();
    }
    void duplicateNamesWarn()
    {
        QFETCH(QString, externalName);
        QFETCH(bool, sameTable);
        QFETCH(QString, title);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        stDeviceData internal = mixedListing();
        if (sameTable)
            internal.listLoops[2].strName = QStringLiteral("GROOVE");
        stDeviceData external;
        external.bInternal = false;
        external.listLoops = {pedalLoop(1, externalName)};
        JSynchDialogWidget* table = open(&internal, &external)->internalTable();
        table->choiceBox(1, 2)->click(); // Groove: in library cleared
        // An answer is queued only for the cases where a warning is expected.
        if (!title.isEmpty())
            prompter->answers.enqueue(QMessageBox::Ok);
        if (sameTable)
            table->choiceBox(2, 4)->click(); // "GROOVE" to the library
        // This click on Groove's library box is the one that may warn.
        table->choiceBox(1, 4)->click();
        QCOMPARE(prompter->asked.size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(prompter->asked.first().strTitle, title);
            QVERIFY(prompter->asked.first().strText.contains(QStringLiteral("'Groove'")));
        }
        // The warning only informs.
        QVERIFY(table->rowData(1)->bReplaceInLibrary);
    }

    // By default a list is created, locations are not preserved, and the proposed name comes from
    // defaultTarvoListName.
    void listControls()
    {
        const stDeviceData data = mixedListing();
        JSynchDialogWidget* table = open(&data, nullptr)->internalTable();
        QVERIFY(table->createTarvoListChecked());
        QVERIFY(!table->preserveLoopLocations());
        QCOMPARE(table->tarvoListName(), JSynchDialogWidget::defaultTarvoListName(*dbm));
        // Checks that this format pattern gives the full weekday, the short month, the day and the
        // year under the English locale.
        QCOMPARE(QLocale(QLocale::English).toString(QDate(2024, 3, 5), QStringLiteral("dddd, MMM d, yyyy")),
            QStringLiteral("Tuesday, Mar 5, 2024"));
        QVERIFY(table->tarvoListNameEdit()->hasAcceptableInput());
        // A name already taken (by case too) is not proposed again.
        const QString today = table->tarvoListName();
        // createList takes the key by reference, so it is reset to -1 before each call. An
        // upper-case copy of the name already counts as taken, which moves the proposal to " (2)".
        int key = -1;
        QVERIFY(listrows::createList(*dbm, key, 0, today.toUpper(), {}));
        QCOMPARE(JSynchDialogWidget::defaultTarvoListName(*dbm), today + QStringLiteral(" (2)"));
        key = -1;
        QVERIFY(listrows::createList(*dbm, key, 0, today + QStringLiteral(" (2)"), {}));
        // Once " (2)" is taken as well, the proposal moves to " (3)".
        QCOMPARE(JSynchDialogWidget::defaultTarvoListName(*dbm), today + QStringLiteral(" (3)"));

        // Preserving locations implies a list; the list can still be left out afterwards.
        table->createTarvoListBox()->click();
        QVERIFY(!table->createTarvoListChecked());
        table->preserveLoopBox()->click();
        QVERIFY(table->preserveLoopLocations());
        QVERIFY(table->createTarvoListChecked());
        table->createTarvoListBox()->click();
        QVERIFY(!table->createTarvoListChecked());
        QVERIFY(table->preserveLoopLocations());

        // Names outside the list-name rule cannot be typed.
        QLineEdit* name = table->tarvoListNameEdit();
        // Typed "/", "<" and ">" are dropped, so "a/b<c>" keeps only "abc".
        name->clear();
        QTest::keyClicks(name, QStringLiteral("a/b<c>"));
        QCOMPARE(name->text(), QStringLiteral("abc"));
    }

    void memoryBoxesFollowTheTables()
    {
        stDeviceData internal;
        // The only internal loop matches its library loop exactly, so the internal table has no
        // rows and its memory box is disabled.
        internal.listLoops = {pedalLoop(1, QStringLiteral("Same"), kOriginC, 0)}; // nothing to offer
        const stDeviceData external = mixedListing();
        JSynchMainDialogWidget* widget = open(&internal, &external);
        QCOMPARE(widget->internalTable()->rowCount(), 0);
        QVERIFY(!widget->internalTable()->isEnabled());
        QVERIFY(!widget->internalTable()->isSynchEnabled());
        QVERIFY(!widget->internalBox()->isEnabled());
        QVERIFY(widget->externalBox()->isEnabled());
        QVERIFY(widget->externalTable()->isSynchEnabled());

        // Clearing a memory's box greys its table out and leaves it out of applying.
        widget->externalBox()->click();
        QVERIFY(!widget->externalTable()->isEnabled());
        QVERIFY(!widget->externalTable()->isSynchEnabled());
        widget->externalBox()->click();
        QVERIFY(widget->externalTable()->isSynchEnabled());

        // A memory without listing: its box only, enabled, and no table.
        JSynchMainDialogWidget* noCard = open(&external, nullptr);
        QVERIFY(!noCard->externalTable()->hasListing());
        QVERIFY(noCard->externalTable()->table() == nullptr);
        QVERIFY(noCard->externalBox()->isEnabled());
    }

    void okAndCancelEndTheDialog()
    {
        const stDeviceData data = mixedListing();
        JSynchMainDialogWidget* widget = open(&data, nullptr);
        // The buttons are found by these object names.
        QCOMPARE(widget->okButton()->objectName(), QStringLiteral("JSynchDialogWidgetPushButtonOk"));
        QCOMPARE(widget->cancelButton()->objectName(), QStringLiteral("JSynchDialogWidgetPushButtonCancel"));
        // OK is not the default button, so pressing Enter does not accept the dialog.
        QVERIFY(!widget->okButton()->isDefault());
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        widget->okButton()->click();
        // finished is emitted once, with QDialog::Accepted.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        // OK closed the dialog, so it is shown again before Cancel is clicked, which must finish
        // it with Rejected.
        m_dialog->show();
        widget->cancelButton()->click();
        QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Rejected));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestSynchDialog)
#include "tst_synchdialog.moc"
