#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "support/audiofixture.h"
#include "support/loopfixture.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/options/joptionview.h"
#include "ui/options/jtempocandidatelist.h"
#include "ui/tables/jloopdetails.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>

using testfiles::text;

namespace {
// The details the content pane publishes for the row, as it does on a selection.
stDeviceData detailsOf(int iId)
{
    stDeviceData details;
    loopdetails::fillDetails(looprows::read(*dbm, iId), details);
    return details;
}

QString cell(int iId, const char* pColumn)
{
    return looprows::read(*dbm, iId).value(QString::fromLatin1(pColumn)).toString();
}

QString element(const QString& strXml, const QString& strName)
{
    const qsizetype from = strXml.indexOf(QLatin1Char('<') + strName + QLatin1Char('>'));
    const qsizetype to = strXml.indexOf(QStringLiteral("</") + strName + QLatin1Char('>'));
    if (from < 0 || to < 0)
        return {};
    const qsizetype start = from + strName.size() + 2;
    return strXml.mid(start, to - start);
}

// Decaying 1 kHz blips on every beat: a metronome of `dSeconds` at `dBpm`.
audiofixture::Audio clicks(double dSeconds, double dBpm)
{
    constexpr int kRate = 44100;
    const double beat = 60.0 / dBpm * kRate;
    return audiofixture::make(kRate, 2, std::llround(dSeconds * kRate), [=](long long i, int) {
        const double since = std::fmod(static_cast<double>(i), beat);
        if (since > 0.03 * kRate)
            return 0.0F;
        return static_cast<float>(0.8 * std::exp(-since / (0.005 * kRate))
            * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
    });
}

const QString kGuid = QStringLiteral("11111111-2222-3333-4444-555555555555");
} // namespace

// The options pane and its commands on a real library file (and the simulated pedal): what a
// stored loop shows, which user changes become commands, and what undo and redo write.
class TestOptionPane : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<QUndoStack> m_stack;
    std::unique_ptr<ScopedScriptedPrompter> m_prompter;
    JOptionView* m_pane = nullptr;

    void show(int iId, bool bInDevice = false)
    {
        stDeviceData details = detailsOf(iId);
        m_pane->updateUIComponents(&details, bInDevice);
    }
    int libraryLoop(const QString& strRhythm, const QString& strStop)
    {
        const int id
            = m_fx->addLibraryLoop(QStringLiteral("Loop"), m_fx->makeFile(QStringLiteral("l.wav")), 0, kGuid);
        dbm->exec(JSqlStatement(QStringLiteral("UPDATE loops SET RhythmType=?, StopMode=?, bpMinute=120, "
                                               "bpMeasure=4, isLoop='false', isReversed='false' WHERE id=?"),
            {strRhythm, strStop, id}));
        return id;
    }
    // The user picks the combo's entry, as activated(int) reports it.
    void chooseRhythm(int iIndex)
    {
        m_pane->rhythmCombo()->setCurrentIndex(iIndex);
        Q_EMIT m_pane->rhythmCombo()->activated(iIndex);
    }
    void typeTempo(const QString& strText)
    {
        m_pane->tempoField()->setText(strText);
        Q_EMIT m_pane->tempoField()->editingFinished();
    }

private Q_SLOTS:
    void initTestCase() { strTempDirPath = paths::privateTempFolder(); }
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        m_stack = std::make_unique<QUndoStack>();
        m_prompter = std::make_unique<ScopedScriptedPrompter>();
        (*m_prompter)->strict = true;
        m_window = std::make_unique<QMainWindow>();
        m_pane = JOptionView::instance(QStringLiteral("Options"), m_window.get());
        m_window->addDockWidget(Qt::RightDockWidgetArea, m_pane);
        m_pane->dockLocationChanged(Qt::RightDockWidgetArea);
        m_pane->setUndoStack(m_stack.get());
    }
    void cleanup()
    {
        m_stack.reset();
        m_window.reset();
        QVERIFY(JOptionView::existing() == nullptr);
        m_prompter.reset();
        m_fx.reset();
    }

    // Stored texts in either vocabulary find their entry; others show nothing selected.
    void showsStoredOptions_data()
    {
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stopId");
        QTest::newRow("drop import") << "OFF-Silence"
                                     << "StopInstantly" << -1 << 3;
        QTest::newRow("dialog import") << "Silence"
                                       << "FadeOut" << 0 << 2;
        QTest::newRow("empty") << ""
                               << "StopAtEndOfLoop" << 0 << 1;
        QTest::newRow("pane words") << "3-Click"
                                    << "Fade" << 3 << 2;
        QTest::newRow("finish") << "9-Tambourine"
                                << "Finish" << 9 << 1;
        QTest::newRow("unknown") << "Polka"
                                 << "Whenever" << -1 << -1;
    }
    void showsStoredOptions()
    {
        QFETCH(QString, rhythm);
        QFETCH(QString, stop);
        QFETCH(int, index);
        QFETCH(int, stopId);
        const int id = libraryLoop(rhythm, stop);
        dbm->exec(
            JSqlStatement(QStringLiteral("UPDATE loops SET bpMinute=300, isLoop='true' WHERE id=?"), {id}));
        show(id);
        QVERIFY(m_pane->isEnabled());
        QCOMPARE(m_pane->rhythmCombo()->currentIndex(), index);
        QCOMPARE(m_pane->stopModeGroup()->checkedId(), stopId);
        QCOMPARE(m_pane->repeatGroup()->checkedId(), 5);
        // Shown as stored: nothing in the pane clamps a value it only shows.
        QCOMPARE(m_pane->tempoField()->text(), QStringLiteral("300"));
        QCOMPARE(m_pane->timeSignatureField()->value(), 4);
        QCOMPARE(m_stack->count(), 0);

        m_pane->updateUIComponents(nullptr, false);
        QVERIFY(!m_pane->isEnabled());
        QCOMPARE(m_pane->rhythmCombo()->currentIndex(), -1);
        QCOMPARE(m_pane->stopModeGroup()->checkedId(), -1);
        QVERIFY(m_pane->tempoField()->text().isEmpty());
    }

    // The arrangement is made at the first placement and kept when the dock moves.
    void arrangementChosenOnce()
    {
        QCOMPARE(m_pane->arrangement(), Qt::Vertical);
        m_window->addDockWidget(Qt::BottomDockWidgetArea, m_pane);
        m_pane->dockLocationChanged(Qt::BottomDockWidgetArea);
        QCOMPARE(m_pane->arrangement(), Qt::Vertical);

        m_window.reset();
        m_window = std::make_unique<QMainWindow>();
        m_pane = JOptionView::instance(QStringLiteral("Options"), m_window.get());
        QVERIFY(!m_pane->isArranged());
        m_window->addDockWidget(Qt::BottomDockWidgetArea, m_pane);
        m_pane->dockLocationChanged(Qt::BottomDockWidgetArea);
        QCOMPARE(m_pane->arrangement(), Qt::Horizontal);
        QCOMPARE(m_pane->mainWidget()->objectName(), QStringLiteral("JOptionViewWidgetMain"));
    }

    // Only a real change of a single shown loop becomes a command.
    void changesThatMakeNoCommand()
    {
        const int id = libraryLoop(QStringLiteral("3-Click"), QStringLiteral("Fade"));
        show(id);
        chooseRhythm(3);
        m_pane->stopModeButtonClicked(2);
        m_pane->repeatModeButtonClicked(4);
        typeTempo(QStringLiteral("120"));
        QCOMPARE(m_stack->count(), 0);
        chooseRhythm(5);
        QCOMPARE(m_stack->count(), 1);

        // Two loops: the first is shown, a change makes nothing.
        stDeviceData two = detailsOf(id);
        two.listLoops << two.listLoops.first();
        m_pane->updateUIComponents(&two, false);
        QCOMPARE(m_pane->rhythmCombo()->currentIndex(), 5);
        chooseRhythm(1);
        m_pane->reverseButtonClicked(true);
        QCOMPARE(m_stack->count(), 1);
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("5-Studio Kick & Hat"));
    }

    // A library loop's rhythm: a fresh patch identity on redo, the old one back on undo, the
    // same fresh one again on redo; afterwards the pane compares with what it shows.
    void libraryRhythmUndoRedo()
    {
        const int id = libraryLoop(QStringLiteral("OFF-Silent"), QStringLiteral("StopInstantly"));
        show(id);
        chooseRhythm(3);
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("3-Click"));
        const QString fresh = cell(id, "guidpatch");
        QCOMPARE(fresh.size(), 36);
        QVERIFY(fresh != kGuid);
        QCOMPARE(m_pane->heldData()->listLoops.first().strRhythmType, QStringLiteral("3-Click"));

        m_stack->undo();
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("OFF-Silent"));
        QCOMPARE(cell(id, "guidpatch"), kGuid);
        QCOMPARE(m_pane->rhythmCombo()->currentIndex(), 0);
        m_stack->redo();
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("3-Click"));
        QCOMPARE(cell(id, "guidpatch"), fresh);

        // After undo the same choice again is a change, and makes its command.
        m_stack->undo();
        chooseRhythm(3);
        QCOMPARE(m_stack->count(), 1);
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("3-Click"));
    }

    // Undo writes back what the row held, even a text no entry or button stood for.
    void undoRestoresTheStoredText()
    {
        const int id = libraryLoop(QStringLiteral("OFF-Silence"), QStringLiteral("StopAtEndOfLoop"));
        show(id);
        chooseRhythm(2);
        m_pane->stopModeButtonClicked(2);
        QCOMPARE(cell(id, "StopMode"), QStringLiteral("Fade"));
        m_stack->undo();
        m_stack->undo();
        QCOMPARE(cell(id, "RhythmType"), QStringLiteral("OFF-Silence"));
        QCOMPARE(cell(id, "StopMode"), QStringLiteral("StopAtEndOfLoop"));
        QCOMPARE(cell(id, "guidpatch"), kGuid);
    }

    // A list slot keeps the identity of the loop it refers to.
    void listSlotStopModeKeepsItsIdentity()
    {
        const int id
            = m_fx->addListSlot(3, 7, QStringLiteral("Slot"), m_fx->makeFile(QStringLiteral("s.wav")));
        dbm->exec(JSqlStatement(
            QStringLiteral("UPDATE loops SET guidpatch=?, StopMode='Finish' WHERE id=?"), {kGuid, id}));
        show(id);
        m_pane->stopModeButtonClicked(3);
        QCOMPARE(cell(id, "StopMode"), QStringLiteral("StopInstantly"));
        QCOMPARE(cell(id, "guidpatch"), kGuid);
        m_stack->undo();
        QCOMPARE(cell(id, "StopMode"), QStringLiteral("Finish"));
    }

    // Tempos out of range are brought to the nearest end with a message; reverse, repeat and
    // measure are written as the library's texts and numbers.
    void tempoAndPhraseOptionsInTheLibrary_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("message");
        QTest::newRow("in range") << "96"
                                  << "96" << false;
        QTest::newRow("too slow") << "30"
                                  << "40" << true;
        QTest::newRow("too fast") << "250"
                                  << "240" << true;
    }
    void tempoAndPhraseOptionsInTheLibrary()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, message);
        const int id = libraryLoop(QStringLiteral("1-Wood Blocks"), QStringLiteral("Fade"));
        show(id);
        if (message)
            (*m_prompter)->answers.enqueue(QMessageBox::Ok);
        typeTempo(typed);
        QCOMPARE(cell(id, "bpMinute"), stored);
        QCOMPARE((*m_prompter)->asked.size(), message ? 1 : 0);
        if (message)
            QCOMPARE(
                (*m_prompter)->asked.first().strText, QStringLiteral("The value must be between 40 & 240."));
        m_pane->timeSignatureField()->setValue(3);
        m_pane->reverseButtonClicked(true);
        m_pane->repeatModeButtonClicked(5);
        QCOMPARE(cell(id, "bpMeasure"), QStringLiteral("3"));
        QCOMPARE(cell(id, "isReversed"), QStringLiteral("true"));
        QCOMPARE(cell(id, "isLoop"), QStringLiteral("true"));
        while (m_stack->canUndo())
            m_stack->undo();
        QCOMPARE(cell(id, "bpMinute"), QStringLiteral("120"));
        QCOMPARE(cell(id, "bpMeasure"), QStringLiteral("4"));
        QCOMPARE(cell(id, "isReversed"), QStringLiteral("false"));
        QCOMPARE(cell(id, "isLoop"), QStringLiteral("false"));
        QCOMPARE(cell(id, "guidpatch"), kGuid);
        QCOMPARE(m_pane->tempoField()->text(), QStringLiteral("120"));
        QCOMPARE(m_pane->timeSignatureField()->value(), 4);
    }

    // The tempos at which a library loop is whole bars appear off the GUI thread; picking one
    // sets the tempo with undo.
    void tempoCandidatesOfALibraryLoop()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("click.wav"));
        QVERIFY(audiofixture::write(file, clicks(8.0, 120.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        const int id = m_fx->addLibraryLoop(QStringLiteral("Click"), file, 0, kGuid);
        dbm->exec(
            JSqlStatement(QStringLiteral("UPDATE loops SET bpMinute=100, bpMeasure=4 WHERE id=?"), {id}));
        JTempoCandidateList* list = m_pane->tempoCandidates();
        QSignalSpy shown(list, &JTempoCandidateList::candidatesShown);
        // A hidden pane reads no audio; it starts when it is shown.
        show(id);
        QVERIFY(!shown.wait(300));
        QVERIFY(!list->isBusy());
        m_window->show();
        QVERIFY(shown.wait(20000));
        QVERIFY(list->count() > 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("120.0 — 4 bars"));
        Q_EMIT list->itemClicked(list->item(0));
        QCOMPARE(cell(id, "bpMinute"), QStringLiteral("120"));
        QCOMPARE(m_pane->tempoField()->text(), QStringLiteral("120"));
        m_stack->undo();
        QCOMPARE(cell(id, "bpMinute"), QStringLiteral("100"));

        // A loop whose audio is not on this computer has none.
        const int missing
            = m_fx->addLibraryLoop(QStringLiteral("Gone"), m_fx->missingPath(QStringLiteral("g.wav")));
        show(missing);
        QCOMPARE(list->count(), 0);
    }

    // On the pedal: reverse and tempo rewrite the slot's phrase description with a fresh
    // identity, the stop mode its patch description; undo writes the old values and identity
    // back; the pedal row keeps its own identity throughout.
    void pedalOptionsRewriteTheSlot()
    {
        const JDeviceInterface::Owner facade;
        PedalSim sim;
        QVERIFY2(
            sim.start({QStringLiteral("--seed-internal"), QStringLiteral("2")}), qPrintable(sim.errors()));
        stDeviceData device;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &device) != nullptr);
        const QString phrasePath = sim.internalFolder() + QStringLiteral("/Patch02/PhraseA/phrase.xml");
        const QString patchPath = sim.internalFolder() + QStringLiteral("/Patch02/patch.xml");
        const QString seededId = element(text(phrasePath), QStringLiteral("ID"));
        QVERIFY(!seededId.isEmpty());

        const int id
            = m_fx->addDeviceSlot(sim.devicePath(), device.strDeviceName, true, 2, QStringLiteral("Seeded"));
        dbm->exec(JSqlStatement(QStringLiteral("UPDATE loops SET guidpatch=?, RhythmType='OFF-Silent', "
                                               "StopMode='StopInstantly', bpMeasure=4, bpMinute=92, "
                                               "isLoop='true', isReversed='false' WHERE id=?"),
            {seededId, id}));
        const QString rowGuid = cell(id, "guidpatch");
        show(id, true);
        const qsizetype setsBefore = SnapshotStore().list().size();

        m_pane->reverseButtonClicked(true);
        QString phrase = text(phrasePath);
        QCOMPARE(element(phrase, QStringLiteral("IsReversed")), QStringLiteral("1"));
        const QString freshId = element(phrase, QStringLiteral("ID"));
        QCOMPARE(freshId.size(), 36);
        QVERIFY(freshId != seededId);
        QCOMPARE(cell(id, "isReversed"), QStringLiteral("true"));
        QCOMPARE(cell(id, "guidpatch"), rowGuid);

        typeTempo(QStringLiteral("128"));
        QCOMPARE(element(text(phrasePath), QStringLiteral("BeatsPerMinute")), QStringLiteral("128"));
        // The tempo's phrase carries the reverse made before it.
        QCOMPARE(element(text(phrasePath), QStringLiteral("IsReversed")), QStringLiteral("1"));
        QCOMPARE(cell(id, "bpMinute"), QStringLiteral("128"));

        m_pane->stopModeButtonClicked(2);
        QCOMPARE(element(text(patchPath), QStringLiteral("StopMode")), QStringLiteral("FadeOut"));

        m_stack->undo();
        QCOMPARE(element(text(patchPath), QStringLiteral("StopMode")), QStringLiteral("StopInstantly"));
        m_stack->undo();
        phrase = text(phrasePath);
        QCOMPARE(element(phrase, QStringLiteral("BeatsPerMinute")), QStringLiteral("92"));
        // The reverse is still made: the phrase keeps the identity it gave.
        QCOMPARE(element(phrase, QStringLiteral("ID")), freshId);
        m_stack->undo();
        phrase = text(phrasePath);
        QCOMPARE(element(phrase, QStringLiteral("IsReversed")), QStringLiteral("0"));
        QCOMPARE(element(phrase, QStringLiteral("ID")), seededId);
        QCOMPARE(cell(id, "bpMinute"), QStringLiteral("92"));
        QCOMPARE(cell(id, "guidpatch"), rowGuid);
        QCOMPARE(m_pane->tempoField()->text(), QStringLiteral("92"));
        // Six rewrites of one slot in a row keep its loop once, in one snapshot set.
        const QList<SnapshotStore::stSet> sets = SnapshotStore().list();
        QCOMPARE(sets.size(), setsBefore + 1);
        QCOMPARE(sets.last().manifest.slots.size(), 1);
    }

    // A pedal replugged after a change gets new rows: undo and redo still reach the slot's row
    // now, and the pane and the table show what is stored; the Edit menu names loop and option.
    void pedalOptionUndoAfterAReplug()
    {
        const JDeviceInterface::Owner facade;
        PedalSim sim;
        QVERIFY2(
            sim.start({QStringLiteral("--seed-internal"), QStringLiteral("2")}), qPrintable(sim.errors()));
        stDeviceData device;
        QVERIFY(JDeviceInterface::GetInstance()->ConnectToPort(sim.devicePath(), &device) != nullptr);
        const QString patchPath = sim.internalFolder() + QStringLiteral("/Patch02/patch.xml");
        const auto slotRow = [&](const QString& strDeviceId, const char* pStop) {
            const int id
                = m_fx->addDeviceSlot(strDeviceId, device.strDeviceName, true, 2, QStringLiteral("Bass"));
            dbm->exec(JSqlStatement(QStringLiteral("UPDATE loops SET RhythmType='OFF-Silent', StopMode=?, "
                                                   "bpMeasure=4, bpMinute=92, isLoop='true', "
                                                   "isReversed='false' WHERE id=?"),
                {QString::fromLatin1(pStop), id}));
            return id;
        };
        const int before = slotRow(sim.devicePath(), "StopInstantly");
        show(before, true);
        m_pane->stopModeButtonClicked(E_BUTTON_FADE);
        QCOMPARE(m_stack->undoText(),
            QStringLiteral("Change stop mode of “Bass” on slot 2 of the internal memory"));
        QCOMPARE(element(text(patchPath), QStringLiteral("StopMode")), QStringLiteral("FadeOut"));

        // Detected again: the rows are read anew, under new ids (and a new device path).
        QVERIFY(looprows::removeById(*dbm, before));
        const int after = slotRow(QStringLiteral("/dev/pts/replugged"), "FadeOut");
        show(after, true);
        m_stack->undo();
        QCOMPARE(element(text(patchPath), QStringLiteral("StopMode")), QStringLiteral("StopInstantly"));
        QCOMPARE(cell(after, "StopMode"), QStringLiteral("StopInstantly"));
        QVERIFY(m_pane->stopModeGroup()->button(E_BUTTON_INSTANT)->isChecked());
        m_stack->redo();
        QCOMPARE(cell(after, "StopMode"), QStringLiteral("Fade"));
        QVERIFY(m_pane->stopModeGroup()->button(E_BUTTON_FADE)->isChecked());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestOptionPane)
#include "tst_optionpane.moc"
