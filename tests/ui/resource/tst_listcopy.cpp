// Copying a list onto a pedal memory, against the simulated pedal found by the real polling
// thread: the questions, the pre-flight check, the safe slot writes on the worker, the device
// rows and the result the user sees.
#include "device/jdeviceinterface.h"
#include "device/pedalstore.h"
#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "support/audiofixture.h"
#include "support/loopfixture.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "support/timing.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jdevicenode.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jtarvolistmime.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/widgets/jstatusline.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <cmath>

using testfiles::contents;
using testfiles::tree;

namespace {
constexpr int kLoadTimeoutMs = 30000;
constexpr int kListKey = 7;

} // namespace

// Each test gets a fresh fixture, undo stack, toolbar, pane and simulated pedal from init(), and
// cleanup() tears them down in a fixed order.
class TestListCopy : public QObject {
    Q_OBJECT
private:
    // Replaced in every init(), so no list or loop rows carry over from one test to the next.
    std::unique_ptr<LoopFixture> m_fx;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<JToolbar> m_toolbar;
    std::unique_ptr<JResourceView> m_pane;
    std::unique_ptr<PluggedPedal> m_pedal;
    // Holds the generated WAV files, so they are removed with it in cleanup().
    std::unique_ptr<QTemporaryDir> m_audio;

    // Returns the single device node only once it is enabled and the pane has stopped loading, and
    // null otherwise, including when two nodes are listed. This lets it serve as the wait
    // condition for detection and replug.
    JDeviceNode* readyNode()
    {
        const QList<JDeviceNode*> nodes = m_pane->deviceNodes();
        return nodes.size() == 1 && nodes.first()->isEnabled() && !m_pane->isLoadingDevice() ? nodes.first()
                                                                                             : nullptr;
    }
    // The pedal plugged in and its rows loaded.
    JDeviceMemoryNode* plugIn(const QStringList& args)
    {
        // A simulator that fails to start gives null, and the callers then print the simulator's
        // errors in their QVERIFY2.
        if (!m_pedal->start(args))
            return nullptr;
        // Detection goes through the real polling thread, which reports to this pane.
        m_pedal->startPolling(m_pane.get());
        // Waits up to kLoadTimeoutMs for readyNode() to turn non-null, and gives null when that
        // time runs out.
        if (!QTest::qWaitFor([this] { return readyNode() != nullptr; }, kLoadTimeoutMs))
            return nullptr;
        return readyNode()->internalNode();
    }
    // A 16-bit WAV of a sine tone.
    QString wav(const QString& name, int rate, int channels, double seconds)
    {
        // The file is written inside the temporary directory, so it lives only as long as m_audio.
        const QString path = m_audio->filePath(name);
        // The frame count is seconds times rate, truncated: 1.5 s at 48000 Hz gives 72000 frames.
        const auto audio = audiofixture::make(
            rate, channels, static_cast<long long>(seconds * rate), [rate](long long frame, int channel) {
                // A sine of amplitude 0.3, with the channel index added to the phase, so the two
                // channels of a stereo file differ.
                return 0.3F * static_cast<float>(std::sin(0.05 * static_cast<double>(frame) + channel))
                    + 0.0F * static_cast<float>(rate);
            });
        // An empty path signals a failed write.
        return audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? path : QString();
    }
    // The list's 200 slots; `filled` maps a slot to its name and file.
    void makeList(const QMap<int, QPair<QString, QString>>& filled)
    {
        // All 200 slots get a row. Slots missing from `filled` are added empty, so the list's
        // empty slots are rows too.
        for (int slot = 1; slot <= 200; ++slot) {
            const auto it = filled.constFind(slot);
            if (it == filled.cend())
                m_fx->addListSlot(kListKey, slot);
            else
                m_fx->addListSlot(kListKey, slot, it->first, it->second);
        }
    }
    QString deviceRow(int slot, const QString& column) const
    {
        QSqlQuery query(dbm->database());
        query.prepare(QStringLiteral(
            "SELECT * FROM loops WHERE deviceid IS NOT NULL AND storagepath='internal' AND \"Loop #\"=?"));
        query.addBindValue(slot);
        return query.exec() && query.next() ? query.value(column).toString() : QStringLiteral("<none>");
    }
    // Returns the last snapshot set by name under the default root, or an empty string when there
    // is none. init() clears the root, so only this test's sets are seen.
    QString snapshotSet() const
    {
        const QString root = SnapshotStore::defaultRoot();
        const QStringList sets = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return sets.isEmpty() ? QString() : root + QLatin1Char('/') + sets.last();
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<LoopFixture>();
        // Snapshots left by earlier tests are removed, so snapshotSet() finds only the set this
        // test makes.
        QDir(SnapshotStore::defaultRoot()).removeRecursively();
        // The device interface is created before the pedal and the pane. cleanup() destroys it
        // after the pane and before the pedal.
        JDeviceInterface::CreateInstance();
        m_pedal = std::make_unique<PluggedPedal>();
        m_audio = std::make_unique<QTemporaryDir>();
        m_undo = std::make_unique<QUndoStack>();
        m_toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        m_toolbar->initializeUIComponents(m_undo.get());
        // The global toolbar pointer is set here, and cleanup() sets it back to null before the
        // toolbar is destroyed.
        pToolBarMain = m_toolbar.get();
        m_pane = std::make_unique<JResourceView>(QStringLiteral("Resources"));
        m_pane->initializeUIComponents();
        m_pane->show();
    }
    void cleanup()
    {
        // Polling is stopped first, so the polling thread no longer reports to the pane when the
        // pane is destroyed.
        m_pedal->stopPolling();
        m_pane.reset();
        JDeviceInterface::DestroyInstance();
        m_pedal.reset();
        pToolBarMain = nullptr;
        m_toolbar.reset();
        m_undo.reset();
        m_fx.reset();
        m_audio.reset();
    }

    // The list's loops arrive after the pre-flight check: converted, sent as they are, an empty
    // list slot emptying the pedal's slot, a missing file skipped and named; the replaced loops
    // are in a snapshot that restores them; every change lies inside the loop-update commands.
    void listArrivesAfterThePreflightCheck()
    {
        // Four seeded loops, so slots 3 and 4 already hold loops that the copy can empty or leave
        // alone.
        JDeviceMemoryNode* memory = plugIn({QStringLiteral("--seed-internal"), QStringLiteral("4")});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        // Slot 1 gets 48 kHz mono audio, which must be converted. Slot 2 gets 44.1 kHz stereo,
        // which is sent unchanged. Slot 3 stays empty in the list, and slot 4 names a file that is
        // never written.
        const QString converted = wav(QStringLiteral("mono48.wav"), 48000, 1, 1.5);
        const QString asIs = wav(QStringLiteral("ready.wav"), 44100, 2, 1.0);
        makeList({{1, {QStringLiteral("Mono 48"), converted}}, {2, {QStringLiteral("Ready"), asIs}},
            {4, {QStringLiteral("Gone"), m_audio->filePath(QStringLiteral("missing.wav"))}}});
        // These trees are used later to show that nothing changed when the copy was declined, that
        // slot 4 was kept, and that slot 3 came back from the snapshot.
        const auto before = tree(m_pedal->sim().internalFolder());
        const auto oldSlot3 = tree(m_pedal->slotFolder(true, 3));
        const auto oldSlot4 = tree(m_pedal->slotFolder(true, 4));
        // Slot 3 must hold a loop first, or emptying it would prove nothing.
        QVERIFY(!oldSlot3.isEmpty());

        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // Declined at the pre-flight check: nothing is written.
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {1, -1};
        m_pane->copyListOntoMemory(kListKey, memory);
        QCOMPARE(prompter->prompts.size(), 1);
        const QString check = prompter->prompts.first().strText;
        QVERIFY2(check.contains(QStringLiteral("converted (48 kHz → 44.1 kHz, mono → stereo)")),
            qPrintable(check));
        QVERIFY2(check.contains(QStringLiteral("as it is")), qPrintable(check));
        QVERIFY2(check.contains(QStringLiteral("cannot be written: file missing")), qPrintable(check));
        QVERIFY2(check.contains(QStringLiteral("emptied")), qPrintable(check));
        QCOMPARE(prompter->prompts.first().lstButtons,
            (QStringList {QStringLiteral("Copy"), QStringLiteral("Cancel")}));
        // The whole internal folder is byte for byte as it was before the declined run.
        QCOMPARE(tree(m_pedal->sim().internalFolder()), before);

        // Second run: Yes to the question, index 0 ("Copy") at the check, then Ok for the result
        // box.
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        prompter->answers << QMessageBox::Ok; // the result naming the skipped slot
        QSignalSpy figures(m_pane.get(), &JResourceView::memoryInfo);
        m_pane->copyListOntoMemory(kListKey, memory);
        // Three boxes in all across both runs: the two first questions and this run's result.
        QCOMPARE(prompter->asked.size(), 3);
        const QString result = prompter->asked.last().strText;
        QVERIFY2(result.contains(QStringLiteral("slot 4 (Gone): skipped, file missing")), qPrintable(result));
        // The pane reports the memory figures at least three times while the copy runs.
        QVERIFY(figures.size() >= 3);
        // The status bar sums the copy up in one line, counted in slots.
        const QString summary = statusline::last();
        // Two written (slots 1 and 2), one emptied (slot 3) and one not written (slot 4). The
        // unchanged count in between is not checked.
        QVERIFY2(summary.contains(QStringLiteral("copied onto the internal memory: 2 written, 1 emptied, "))
                && summary.endsWith(QStringLiteral("unchanged, 1 not written.")),
            qPrintable(summary));

        // The file that needed no conversion arrives byte-identical.
        QCOMPARE(
            contents(m_pedal->slotFolder(true, 2) + QStringLiteral("/PhraseA/phrase.wav")), contents(asIs));
        // The converted loop reads back as 44.1 kHz stereo.
        const auto mono
            = audiofixture::read(m_pedal->slotFolder(true, 1) + QStringLiteral("/PhraseA/phrase.wav"));
        QCOMPARE(mono.rate, 44100);
        QCOMPARE(mono.channels, 2);
        // The emptied slot's folder is gone from the pedal.
        QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 3)));
        // The skipped slot keeps its old loop untouched.
        QCOMPARE(tree(m_pedal->slotFolder(true, 4)), oldSlot4);

        // The conversion became the slot's working copy: kept for later use, the same bytes as
        // on the pedal.
        QCOMPARE(contents(deviceRow(1, QStringLiteral("temppath"))),
            contents(m_pedal->slotFolder(true, 1) + QStringLiteral("/PhraseA/phrase.wav")));
        QCOMPARE(deviceRow(1, QStringLiteral("Name")), QStringLiteral("Mono 48"));
        QCOMPARE(deviceRow(1, QStringLiteral("isvalid")), QStringLiteral("true"));
        QCOMPARE(deviceRow(1, QStringLiteral("filepath")),
            QStringLiteral("/mnt/nandfs/usr/audio/Patch01/PhraseA/phrase.wav"));
        QCOMPARE(deviceRow(2, QStringLiteral("Name")), QStringLiteral("Ready"));
        // Slot 3 keeps a row, marked invalid rather than deleted.
        QCOMPARE(deviceRow(3, QStringLiteral("isvalid")), QStringLiteral("false"));
        // Slot 4's row still carries the simulator's own loop name.
        QVERIFY(deviceRow(4, QStringLiteral("Name")).startsWith(QStringLiteral("Sim Loop")));
        QVERIFY2(m_pedal->bracketProblem(3).isEmpty(), qPrintable(m_pedal->bracketProblem(3)));

        // The emptied slot comes back from its snapshot.
        const QString set = snapshotSet();
        QVERIFY(!set.isEmpty());
        // The restore goes through a SafeSlotWriter on the live device interface, like the copy's
        // own writes, and is limited to slot 3.
        SnapshotStore store;
        SafeSlotWriter writer(*JDeviceInterface::GetInstance(), store);
        pedalstore::stRestoreOptions options;
        options.slots = {3};
        QString error;
        const QStringList pedals = QDir(set).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The set holds exactly one folder, because one pedal was plugged in.
        QCOMPARE(pedals.size(), 1);
        QVERIFY2(pedalstore::restore(writer, set + QLatin1Char('/') + pedals.first(), options, {}, error),
            qPrintable(error));
        QCOMPARE(tree(m_pedal->slotFolder(true, 3)), oldSlot3);
    }

    // Only the model's slots are copied: a 99-slot model asks the second question with 99.
    void questionsFollowTheModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("questions");
        // The 99-slot model answers one extra Yes; the 200-slot model is asked the first question
        // only.
        QTest::newRow("99 slots") << QStringLiteral("Tarvo Dabo") << 2;
        QTest::newRow("200 slots") << QStringLiteral("Tarvo Kiro ZR") << 1;
    }
    void questionsFollowTheModel()
    {
        QFETCH(QString, model);
        QFETCH(int, questions);
        JDeviceMemoryNode* memory = plugIn({QStringLiteral("--model"), model});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        const QString loop = wav(QStringLiteral("a.wav"), 44100, 2, 0.5);
        // Slot 99 fits both models, while slot 150 exists only on the 200-slot model.
        makeList({{99, {QStringLiteral("Last"), loop}}, {150, {QStringLiteral("Beyond"), loop}}});
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // One Yes per expected question. The pre-flight prompt is then answered with index 0,
        // "Copy".
        for (int i = 0; i < questions; ++i)
            prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        m_pane->copyListOntoMemory(kListKey, memory);
        QCOMPARE(prompter->asked.size(), questions);
        if (questions == 2)
            QCOMPARE(prompter->asked.at(1).strText,
                QStringLiteral("Only first 99 loops will be copied to the device. Do you want to proceed?"));
        QVERIFY(QFileInfo::exists(m_pedal->slotFolder(true, 99)));
        // Slot 150 is written only when the model has 200 slots.
        QCOMPARE(QFileInfo::exists(m_pedal->slotFolder(true, 150)), questions == 1);
    }

    // Drops: only the list format starts a copy.
    void onlyListDropsStartACopy()
    {
        // Default simulator arguments; no loops need to be on the pedal for the drop checks.
        JDeviceMemoryNode* memory = plugIn({});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        QSignalSpy requested(memory, &JDeviceMemoryNode::listCopyRequested);
        QMimeData other;
        // Plain text that holds the key is still refused, both when the drag enters and when it is
        // dropped.
        other.setText(QStringLiteral("7"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memory, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent otherDrop(QPointF(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memory, &otherDrop);
        QCOMPARE(requested.size(), 0);

        QMimeData list;
        // The list format carries the key through encodeKey, the same encoding a list's drag data
        // uses.
        list.setData(tarvolistmime::kFormat, tarvolistmime::encodeKey(kListKey));
        QDragEnterEvent listEnter(QPoint(5, 5), Qt::CopyAction, &list, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memory, &listEnter);
        QVERIFY(listEnter.isAccepted());
        ScopedScriptedPrompter prompter;
        // The first question is answered No, so the drop asks for the copy but nothing is written.
        prompter->answers << QMessageBox::No; // the copy is asked for, and declined
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &list, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memory, &drop);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toInt(), kListKey);
        // Waited for with QTRY, because the question may be asked after the drop event has
        // returned.
        QTRY_COMPARE(prompter->asked.size(), 1);
        QVERIFY(prompter->asked.first().strText.startsWith(
            QStringLiteral("The loops now on the device are copied into a snapshot")));
    }

    // A copy that cannot fit is refused at the check, before anything is written.
    void preflightRefusesWhatCannotFit()
    {
        // The internal memory is limited to 400 KiB.
        JDeviceMemoryNode* memory = plugIn({QStringLiteral("--internal-kib"), QStringLiteral("400")});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        // Each file is 1.5 s × 44100 Hz × 2 channels × 2 bytes = 264600 bytes, about 258 KiB. Two
        // of them, about 517 KiB, exceed 400 KiB.
        makeList({{1, {QStringLiteral("One"), wav(QStringLiteral("one.wav"), 44100, 2, 1.5)}},
            {2, {QStringLiteral("Two"), wav(QStringLiteral("two.wav"), 44100, 2, 1.5)}}});
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        m_pane->copyListOntoMemory(kListKey, memory);
        QCOMPARE(prompter->prompts.size(), 1);
        // The refusal offers only Cancel, so the copy cannot go ahead from here.
        QCOMPARE(prompter->prompts.first().lstButtons, QStringList {QStringLiteral("Cancel")});
        QVERIFY(prompter->prompts.first().strText.contains(QStringLiteral("This does not fit")));
        // Slot 1 was never created.
        QVERIFY(!QFileInfo::exists(m_pedal->slotFolder(true, 1)));
        QCOMPARE(m_pedal->bracketProblem(0), QString());
    }

    // A corrupted read-back: the slot gets its old loop back and is named; the copy goes on.
    void corruptedSlotIsRolledBackAndTheCopyGoesOn()
    {
        // Two seeded loops, so slot 1 has an old loop to roll back to.
        JDeviceMemoryNode* memory = plugIn({QStringLiteral("--seed-internal"), QStringLiteral("2")});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        makeList({{1, {QStringLiteral("First"), wav(QStringLiteral("one.wav"), 44100, 2, 0.5)}},
            {2, {QStringLiteral("Second"), wav(QStringLiteral("two.wav"), 44100, 2, 0.5)}}});
        const auto old1 = tree(m_pedal->slotFolder(true, 1));
        // The simulator command has to answer "ok", or the corruption never happens and the test
        // is meaningless.
        QVERIFY(m_pedal->sim().command(QStringLiteral("corrupt 2")).startsWith(QStringLiteral("ok")));
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        prompter->answers << QMessageBox::Ok;
        m_pane->copyListOntoMemory(kListKey, memory);
        // Two boxes: the first question and the result.
        QCOMPARE(prompter->asked.size(), 2);
        const QString result = prompter->asked.last().strText;
        QVERIFY2(result.contains(QStringLiteral("slot 1 (First)"))
                && result.contains(QStringLiteral("its old loop was restored")),
            qPrintable(result));
        // Slot 1 is back to its old files, and its row keeps the simulator's name.
        QCOMPARE(tree(m_pedal->slotFolder(true, 1)), old1);
        QVERIFY(deviceRow(1, QStringLiteral("Name")).startsWith(QStringLiteral("Sim Loop")));
        // Slot 2 is still written after slot 1's rollback.
        QCOMPARE(deviceRow(2, QStringLiteral("Name")), QStringLiteral("Second"));
        QVERIFY2(m_pedal->bracketProblem(2).isEmpty(), qPrintable(m_pedal->bracketProblem(2)));
    }

    // Unplugged half-way: the copy stops, the message names the slots written and the one
    // interrupted, no worker stays, and after the next detection the rows match the pedal.
    void unplugDuringACopy()
    {
        JDeviceMemoryNode* memory = plugIn({QStringLiteral("--seed-internal"), QStringLiteral("6")});
        QVERIFY2(memory != nullptr, qPrintable(m_pedal->sim().errors()));
        QMap<int, QPair<QString, QString>> filled;
        // Six 2-second loops, one for each seeded slot.
        for (int slot = 1; slot <= 6; ++slot)
            filled.insert(slot,
                {QStringLiteral("New %1").arg(slot),
                    wav(QStringLiteral("n%1.wav").arg(slot), 44100, 2, 2.0)});
        makeList(filled);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        prompter->answers << QMessageBox::Yes;
        prompter->promptAnswers << JPrompter::stPromptAnswer {0, -1};
        prompter->answers << QMessageBox::Ok;
        // A delay is set on the simulator for the copy; it is set back to 0 before the replug.
        QVERIFY(m_pedal->sim().command(QStringLiteral("delay 3")).startsWith(QStringLiteral("ok")));
        QElapsedTimer sinceUnplug;
        // While the third loop is being sent, the pedal is pulled.
        connect(
            m_pane.get(), &JResourceView::progress, this,
            [&](int, const QString& strName) {
                if (strName == QLatin1StringView("New 3") && !sinceUnplug.isValid()) {
                    sinceUnplug.start();
                    m_pedal->sim().command(QStringLiteral("unplug"));
                }
            },
            Qt::QueuedConnection);
        m_pane->copyListOntoMemory(kListKey, memory);
        QVERIFY(sinceUnplug.isValid());
        // Stopped within one exchange's timeout of the unplug (the box is answered at once).
        QVERIFY2(sinceUnplug.elapsed() < 1000 + testtiming::scaled(500),
            qPrintable(QString::number(sinceUnplug.elapsed())));
        QCOMPARE(prompter->asked.size(), 2);
        const QString result = prompter->asked.last().strText;
        // Slots 1 and 2 were finished before slot 3 was interrupted.
        QVERIFY2(result.contains(QStringLiteral("The pedal went away during the copy. Slots written: 1–2.")),
            qPrintable(result));
        QVERIFY2(result.contains(QStringLiteral("Slot 3 (New 3) was being written")), qPrintable(result));
        // No worker thread named JBgThread is left, waiting up to 2 s.
        QTRY_VERIFY2_WITH_TIMEOUT(!testenv::threadNames().contains(QStringLiteral("JBgThread")),
            qPrintable(testenv::threadNames().join(',')), 2000);

        // Plugged in again: the rows show what the pedal holds.
        QTRY_VERIFY_WITH_TIMEOUT(m_pane->deviceNodes().isEmpty(), 10000);
        QVERIFY(m_pedal->sim().command(QStringLiteral("delay 0")).startsWith(QStringLiteral("ok")));
        QVERIFY(m_pedal->sim().command(QStringLiteral("replug")).startsWith(QStringLiteral("ok")));
        QTRY_VERIFY_WITH_TIMEOUT(readyNode() != nullptr, kLoadTimeoutMs);
        // Each slot's validity must match whether its folder exists on the pedal.
        for (int slot = 1; slot <= 6; ++slot) {
            // A half-written slot is a filled one (listed as unreadable), never an empty one.
            const bool onPedal = QFileInfo::exists(m_pedal->slotFolder(true, slot));
            QCOMPARE(deviceRow(slot, QStringLiteral("isvalid")),
                onPedal ? QStringLiteral("true") : QStringLiteral("false"));
        }
        // The first slot written before the unplug holds the list's loop after the replug.
        QCOMPARE(deviceRow(1, QStringLiteral("Name")), QStringLiteral("New 1"));
        QVERIFY2(m_pedal->bracketProblem(2, true).isEmpty(), qPrintable(m_pedal->bracketProblem(2, true)));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestListCopy)
#include "tst_listcopy.moc"
