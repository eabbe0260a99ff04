#include "library/jdatabasemanager.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/shell/jmainwindow.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/jtextedit.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/progressthrottle.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlField>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using E = JBgThread::E_USER_EVENT;
Q_DECLARE_METATYPE(JBgThread::E_USER_EVENT)

namespace {
// Puts an operation into the worker's table for one test and restores the previous one.
class ScopedOperation {
public:
    ScopedOperation(E eEvent, JBgThread::Operation fn)
        : m_eEvent(eEvent)
        , m_previous(JBgThread::setOperation(eEvent, std::move(fn)))
    {
    }
    ~ScopedOperation() { JBgThread::setOperation(m_eEvent, std::move(m_previous)); }

private:
    E m_eEvent;
    JBgThread::Operation m_previous;
};

// Stands in for a pane that reports the progress of an operation running on the worker.
class ProgressSource : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void progress(int iPercentage, QString strFileName);
};

struct stResults {
    int iData = -1;
    bool bData = false;
};

stResults run(E eEvent, JJobPayload payload)
{
    JProgressDialog dialog(eEvent, std::move(payload));
    dialog.showProgessDialog();
    stResults r;
    dialog.getResult(r.iData);
    dialog.getResult(r.bData);
    return r;
}
} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        dbm = new JDatabaseManager(this);
        QVERIFY(dbm->openDatabase());
    }

    void cleanupTestCase()
    {
        dbm->closeDatabase();
        dbm = nullptr;
    }

    // Each finish signal stores its result; an empty payload runs nothing and reports the default.
    void storedResults_data()
    {
        QTest::addColumn<E>("event");
        QTest::addColumn<bool>("withPayload");
        QTest::addColumn<int>("iData");
        QTest::addColumn<bool>("bData");
        QTest::newRow("copy list") << E::E_COPY_TARVOLIST_TO_DEVICE << true << -1 << false;
        QTest::newRow("copy list, null") << E::E_COPY_TARVOLIST_TO_DEVICE << false << -1 << true;
        QTest::newRow("save") << E::E_SAVE_TO_DEVICE << true << -1 << true;
        QTest::newRow("save, null") << E::E_SAVE_TO_DEVICE << false << -1 << false;
        QTest::newRow("loop only") << E::E_SAVE_TO_DEVICE_LOOP_ONLY << true << 7 << false;
        QTest::newRow("loop only, null") << E::E_SAVE_TO_DEVICE_LOOP_ONLY << false << 0 << false;
        QTest::newRow("read") << E::E_READ_FROM_DEVICE << true << -3 << false;
        QTest::newRow("create list") << E::E_CREATE_TARVOLIST << true << -1 << true;
        QTest::newRow("create list, null") << E::E_CREATE_TARVOLIST << false << -1 << false;
        QTest::newRow("device node") << E::E_CREATE_DEVICE_NODE << true << -1 << true;
        QTest::newRow("device node, null") << E::E_CREATE_DEVICE_NODE << false << -1 << false;
        QTest::newRow("synchronize, null") << E::E_SYNCHRONIZE << false << -1 << true;
        QTest::newRow("multiply") << E::E_MULTIPLY << true << 4 << false;
    }
    void storedResults()
    {
        QFETCH(E, event);
        QFETCH(bool, withPayload);
        QFETCH(int, iData);
        QFETCH(bool, bData);

        bool ran = false;
        ScopedOperation op(event, [&](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) {
            ran = true;
            out.iData = iData;
            out.bData = bData;
        });
        const stResults r = run(event, withPayload ? JJobPayload(std::make_shared<int>(0)) : JJobPayload());
        QCOMPARE(ran, withPayload);
        const JBgThread::stEventInfo* info = JBgThread::eventInfo(event);
        QVERIFY(info != nullptr);
        using F = JBgThread::E_FINISH;
        const bool intKind = info->eFinish == F::Integer;
        const bool boolKind = info->eFinish == F::Boolean || info->eFinish == F::BooleanText;
        QCOMPARE(r.iData, intKind ? iData : 0);
        QCOMPARE(r.bData, boolKind ? bData : false);
    }

    void workerRunsOnItsOwnThreadAndConnection()
    {
        Qt::HANDLE workerThread = nullptr;
        QString connection;
        int rows = -1;
        QPointer<JBgThread> worker;
        ScopedOperation op(E::E_MULTIPLY, [&](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) {
            workerThread = QThread::currentThreadId();
            connection = dbm->database().connectionName();
            QSqlQuery q;
            if (dbm->exec(JSqlStatement(QStringLiteral("SELECT COUNT(*) FROM loops")), q) && q.next())
                rows = q.value(0).toInt();
            out.iData = 1;
        });
        const auto payload = std::make_shared<int>(0);
        {
            JProgressDialog dialog(E::E_MULTIPLY, payload);
            worker = dialog.worker();
            dialog.showProgessDialog();
            int result = 0;
            dialog.getResult(result);
            QCOMPARE(result, 1);
        }
        QVERIFY(worker.isNull()); // released with its dialog
        QVERIFY(workerThread != nullptr && workerThread != QThread::currentThreadId());
        QVERIFY(connection != JDatabaseManager::kConnectionName);
        QCOMPARE(rows, 0);
        // The worker's connection ended with its thread.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList {JDatabaseManager::kConnectionName});
    }

    void progressIsRelayedWithTheItemName()
    {
        ProgressSource source;
        JBgThread::addProgressSource(&source);
        QSemaphore reported;
        QSemaphore go;
        ScopedOperation op(E::E_COPY_TARVOLIST_TO_DEVICE,
            [&](JBgThread& worker, const JJobPayload&, JBgThread::stOutcome& out) {
                worker.setCurrentItemName(QStringLiteral("Intro <2>"));
                Q_EMIT source.progress(40, QStringLiteral("ignored"));
                reported.release();
                go.acquire();
                // A copy of several loops counts them.
                worker.setCurrentItemCount(3, 8);
                Q_EMIT source.progress(50, QStringLiteral("ignored"));
                reported.release();
                go.acquire();
                out.bData = true;
            });
        const auto payload = std::make_shared<JBgThread::stWriteToPedal>();
        JProgressDialog dialog(E::E_COPY_TARVOLIST_TO_DEVICE, payload);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Copying to device"));
        QCOMPARE(dialog.textArea()->toPlainText(), QStringLiteral("Copying to device..."));
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(reported.tryAcquire(1, 10000));
            QTRY_COMPARE(dialog.progressBar()->value(), 40);
            QCOMPARE(dialog.textArea()->toPlainText(), QStringLiteral("Copying Intro <2> to device"));
            QVERIFY(dialog.textArea()->toHtml().contains(QStringLiteral("Intro &lt;2&gt;")));
            // A report without text moves only the bar.
            dialog.emitProgress(75);
            QTRY_COMPARE(dialog.progressBar()->value(), 75);
            QCOMPARE(dialog.textArea()->toPlainText(), QStringLiteral("Copying Intro <2> to device"));
            go.release();
            QVERIFY(reported.tryAcquire(1, 10000));
            QTRY_COMPARE(
                dialog.textArea()->toPlainText(), QStringLiteral("Copying Intro <2> to device (3 of 8)"));
            go.release();
        });
        dialog.showProgessDialog();
        bool result = false;
        dialog.getResult(result);
        QVERIFY(result);
        JBgThread::removeProgressSource(&source);
    }

    // A transfer's reports reach the dialog thinned out, but the first one and the end always do,
    // and a repeated figure never does.
    void throttleLetsTheEndsThrough()
    {
        ProgressThrottle throttle;
        QVERIFY(throttle.due(0));
        QVERIFY(!throttle.due(0));
        throttle.due(37); // passes or not, by the clock
        QVERIFY(throttle.due(100));
        QVERIFY(!throttle.due(100));
    }

    void errorTextGivesOperationFailedBox()
    {
        ScopedScriptedPrompter prompter;
        ScopedOperation op(
            E::E_COPY_TARVOLIST_TO_DEVICE, [](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) {
                out.bData = true;
                out.strText = QStringLiteral("Slot 3 could not be written.");
            });
        const auto payload = std::make_shared<JBgThread::stWriteToPedal>();
        QVERIFY(run(E::E_COPY_TARVOLIST_TO_DEVICE, payload).bData);
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().eKind, JPrompter::Kind::Warning);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Operation failed."));
        QCOMPARE(prompter->asked.first().strText, QStringLiteral("Slot 3 could not be written."));

        // A failure without text: no box, false stored.
        ScopedOperation save(E::E_SAVE_TO_DEVICE,
            [](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) { out.bData = false; });
        const auto savePayload = std::make_shared<JBgThread::stWriteToPedal>();
        QVERIFY(!run(E::E_SAVE_TO_DEVICE, savePayload).bData);
        QCOMPARE(prompter->asked.size(), 1);
    }

    void finishBeforeShown()
    {
        ScopedOperation op(E::E_READ_FROM_DEVICE,
            [](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) { out.iData = 5; });
        const auto payload = std::make_shared<JBgThread::stReadFromDevice>();
        JProgressDialog dialog(E::E_READ_FROM_DEVICE, payload);
        QTRY_VERIFY(dialog.isFinished()); // delivered while nobody showed the dialog yet
        dialog.showProgessDialog(); // returns at once instead of waiting for ever
        int result = 0;
        dialog.getResult(result);
        QCOMPARE(result, 5);
        QVERIFY(!dialog.isVisible());
    }

    void closeIgnoredWhileWorkerRuns()
    {
        QSemaphore started;
        QSemaphore go;
        ScopedOperation op(E::E_SYNCHRONIZE, [&](JBgThread&, const JJobPayload&, JBgThread::stOutcome& out) {
            started.release();
            go.acquire();
            out.bData = true;
        });
        const auto payload = std::make_shared<JBgThread::stSynchronize>();
        JProgressDialog dialog(E::E_SYNCHRONIZE, payload);
        bool stayedOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(started.tryAcquire(1, 10000));
            dialog.close();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stayedOpen = dialog.isVisible();
            go.release();
        });
        dialog.showProgessDialog();
        QVERIFY(stayedOpen);
        QVERIFY(!dialog.isVisible());
    }

    // A finish from outside (pedal removed, Cancel, emitFinished) while the operation runs asks
    // it to stop; the dialog stays up, and the caller gets control back only after the
    // operation has let go of the payload and the pedal.
    void dialogOutlastsItsOperation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::newRow("device removed") << QStringLiteral("removed") << false;
        QTest::newRow("cancel button") << QStringLiteral("cancel") << true;
        QTest::newRow("finished from outside") << QStringLiteral("finished") << true;
    }
    void dialogOutlastsItsOperation()
    {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QSemaphore started;
        QSemaphore looked;
        std::atomic_bool sawCancel {false};
        std::atomic_bool ended {false};
        ScopedOperation op(
            E::E_SYNCHRONIZE, [&](JBgThread& worker, const JJobPayload&, JBgThread::stOutcome& out) {
                started.release();
                QElapsedTimer waited;
                waited.start();
                while (!worker.isCancelRequested() && waited.elapsed() < 10000)
                    QThread::msleep(5);
                sawCancel = worker.cancelToken().isCancelRequested();
                // The step under way ends only after the dialog has been looked at.
                looked.tryAcquire(1, 10000);
                ended = true;
                out.bData = true;
            });
        const auto payload = std::make_shared<JBgThread::stSynchronize>();
        JProgressDialog dialog(E::E_SYNCHRONIZE, payload);
        bool stayedUp = false;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(started.tryAcquire(1, 10000));
            QVERIFY(dialog.cancelButton()->isVisible());
            if (how == QStringLiteral("removed"))
                dialog.onDeviceRemoved();
            else if (how == QStringLiteral("cancel"))
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            else
                dialog.emitFinished();
            // The operation has heard the request; the dialog has had every chance to close.
            QTRY_VERIFY_WITH_TIMEOUT(sawCancel.load(), 10000);
            QCoreApplication::processEvents();
            stayedUp = dialog.isVisible() && dialog.isOperationRunning();
            looked.release();
        });
        dialog.showProgessDialog();
        QVERIFY(ended);
        QVERIFY(sawCancel);
        QVERIFY(stayedUp);
        bool b = !result;
        dialog.getResult(b);
        QCOMPARE(b, result);
    }

    // A copy the user stopped ends in a box titled as stopped, with the information icon: what
    // was asked for happened.
    void stoppedCopyIsTitledStopped()
    {
        ScopedScriptedPrompter prompter;
        QSemaphore started;
        ScopedOperation op(E::E_COPY_TARVOLIST_TO_DEVICE,
            [&](JBgThread& worker, const JJobPayload&, JBgThread::stOutcome& out) {
                started.release();
                QElapsedTimer waited;
                waited.start();
                while (!worker.isCancelRequested() && waited.elapsed() < 10000)
                    QThread::msleep(5);
                out.bData = false;
                out.strText = QStringLiteral("Stopped before slot 3: slots 1 and 2 were written.");
            });
        const auto payload = std::make_shared<JBgThread::stWriteToPedal>();
        JProgressDialog dialog(E::E_COPY_TARVOLIST_TO_DEVICE, payload);
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(started.tryAcquire(1, 10000));
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        });
        dialog.showProgessDialog();
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Stopped"));
        QCOMPARE(prompter->asked.first().eKind, JPrompter::Kind::Information);
    }

    // A dialog opened over a table of a pane: the rest of the window is greyed while it runs, but
    // not the dialog's own Cancel button, which reaches the operation.
    // Cancel shows "Cancelling..." at once and keeps it while the operation still reports; the
    // keyboard focus is back on the table afterwards.
    void cancelOfADialogOverAPane()
    {
        JMainWindow window;
        auto* pane = new QWidget(&window);
        auto* table = new QLineEdit(pane);
        auto* other = new QLineEdit(&window);
        window.setCentralWidget(pane);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        QSemaphore started;
        QSemaphore cancelShown;
        std::atomic_bool sawCancel {false};
        ScopedOperation op(
            E::E_SYNCHRONIZE, [&](JBgThread& worker, const JJobPayload&, JBgThread::stOutcome& out) {
                started.release();
                QElapsedTimer waited;
                waited.start();
                while (!worker.isCancelRequested() && waited.elapsed() < 10000)
                    QThread::msleep(5);
                sawCancel = worker.isCancelRequested();
                // A slow line still reports before the operation reaches its next step.
                Q_EMIT worker.progress(50, QStringLiteral("Replacing 'Bass' on the pedal"));
                cancelShown.tryAcquire(1, 10000);
                out.bData = true;
            });
        const auto payload = std::make_shared<JBgThread::stSynchronize>();
        JProgressDialog dialog(E::E_SYNCHRONIZE, payload, table);
        bool cancelEnabled = false;
        bool otherGreyed = false;
        QString shownAfterCancel;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(started.tryAcquire(1, 10000));
            cancelEnabled = dialog.cancelButton()->isEnabled();
            otherGreyed = !other->isEnabled();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            shownAfterCancel = dialog.textArea()->toPlainText();
            QTRY_COMPARE(dialog.progressBar()->value(), 50);
            QCOMPARE(dialog.textArea()->toPlainText(), QStringLiteral("Cancelling..."));
            cancelShown.release();
        });
        dialog.showProgessDialog();
        QVERIFY(cancelEnabled);
        QVERIFY(otherGreyed);
        QVERIFY(sawCancel);
        QCOMPARE(shownAfterCancel, QStringLiteral("Cancelling..."));
        QVERIFY(other->isEnabled());
        // The widget the window gives the keyboard to whenever it is active.
        QTRY_COMPARE(window.focusWidget(), static_cast<QWidget*>(table));
    }

    // Greying the window for a step (an undo, a box) takes the keyboard from the focused table;
    // it comes back there, not to the next field that takes focus.
    void greyingGivesTheFocusBack()
    {
        JMainWindow window;
        auto* pane = new QWidget(&window);
        auto* table = new QLineEdit(pane);
        auto* search = new QLineEdit(&window);
        search->move(0, 40);
        window.setCentralWidget(pane);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        {
            const FocusKeeper focus;
            const QList<QPointer<QWidget>> greyed = window.greyContents(nullptr);
            QVERIFY(!table->isEnabled());
            shellservices::ungrey(greyed);
        }
        QCOMPARE(window.focusWidget(), static_cast<QWidget*>(table));
    }

    // An event whose operation was never plugged in fails with a text instead of reporting its
    // default result (a "success" for the list copy and the synchronization).
    // So does an operation handed a record of another kind than it works on: it does not run.
    void missingOperationFails_data()
    {
        QTest::addColumn<E>("event");
        QTest::addColumn<bool>("typedOperation");
        QTest::newRow("copy list") << E::E_COPY_TARVOLIST_TO_DEVICE << false;
        QTest::newRow("synchronize") << E::E_SYNCHRONIZE << false;
        QTest::newRow("multiply") << E::E_MULTIPLY << false;
        QTest::newRow("copy list, record of another kind") << E::E_COPY_TARVOLIST_TO_DEVICE << true;
        QTest::newRow("multiply, record of another kind") << E::E_MULTIPLY << true;
    }
    void missingOperationFails()
    {
        QFETCH(E, event);
        QFETCH(bool, typedOperation);
        ScopedScriptedPrompter prompter;
        bool ran = false;
        ScopedOperation op(event,
            typedOperation ? JBgThread::typed<JBgThread::stMultiplyLoop>(
                [&](JBgThread&, JBgThread::stMultiplyLoop&, JBgThread::stOutcome& out) {
                    ran = true;
                    out.bData = true;
                })
                           : JBgThread::Operation());
        const auto payload = std::make_shared<int>(0);
        JProgressDialog dialog(event, payload);
        dialog.showProgessDialog();
        bool b = true;
        int i = -1;
        dialog.getResult(b);
        dialog.getResult(i);
        QVERIFY(!b);
        QCOMPARE(i, 0);
        QCOMPARE(dialog.errorText(), JBgThread::notAvailableText());
        QCOMPARE(prompter->asked.size(), 1);
        QCOMPARE(prompter->asked.first().strTitle, QStringLiteral("Operation failed."));
        QCOMPARE(prompter->asked.first().strText, JBgThread::notAvailableText());
        QVERIFY(!ran);
    }

    // What a typed operation writes into its record is what the poster reads once the dialog
    // has returned, and the record outlives the worker's hold on it.
    void typedRecordCarriesResultsBack()
    {
        ScopedOperation op(E::E_MULTIPLY,
            JBgThread::typed<JBgThread::stMultiplyLoop>([](JBgThread&, JBgThread::stMultiplyLoop& multiply,
                                                            JBgThread::stOutcome& out) {
                multiply.strTargetPath = multiply.strSourcePath + QStringLiteral(".x%1").arg(multiply.iCount);
                out.iData = 0;
            }));
        const auto multiply = std::make_shared<JBgThread::stMultiplyLoop>();
        multiply->strSourcePath = QStringLiteral("/loops/a.wav");
        multiply->iCount = 3;
        {
            JProgressDialog dialog(E::E_MULTIPLY, multiply);
            dialog.showProgessDialog();
        }
        QCOMPARE(multiply->strTargetPath, QStringLiteral("/loops/a.wav.x3"));
        QCOMPARE(multiply.use_count(), 1);
    }

    void indicators_data()
    {
        QTest::addColumn<E>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("animation");
        QTest::newRow("1001") << E::E_COPY_TARVOLIST_TO_DEVICE << "Copying to device"
                              << "Copying to device..." << false;
        QTest::newRow("1002") << E::E_SAVE_TO_DEVICE << "Copying to device"
                              << "Copying to device..." << false;
        QTest::newRow("1003") << E::E_SAVE_TO_DEVICE_LOOP_ONLY << "Copying to device"
                              << "Updating loop..." << true;
        QTest::newRow("1004") << E::E_READ_FROM_DEVICE << "Reading loop from device"
                              << "Reading loop from device..." << false;
        QTest::newRow("1005") << E::E_CREATE_TARVOLIST << "Creating TarvoList"
                              << "Creating TarvoList..." << true;
        QTest::newRow("1006") << E::E_CREATE_DEVICE_NODE << "Connecting to device"
                              << "Connecting to device..." << true;
        QTest::newRow("1007") << E::E_SYNCHRONIZE << "Synchronize"
                              << "Synchronizing..." << true;
        QTest::newRow("1008") << E::E_MULTIPLY << "Multiplying"
                              << "Multiplying loop..." << false;
        QTest::newRow("1009") << E::E_NORMALIZE << "Normalizing/Attenuating"
                              << "Normalizing/Attenuating loop..." << false;
        QTest::newRow("1010") << E::E_UPDATE_FIRMWARE << "Updating Firmware"
                              << "" << false;
    }
    // Every event's dialog ends with its operation (here: no payload); the idle worker is
    // stopped with the dialog.
    void indicators()
    {
        QFETCH(E, event);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, animation);
        QPointer<JBgThread> worker;
        {
            JProgressDialog dialog(event, nullptr);
            worker = dialog.worker();
            QCOMPARE(dialog.windowTitle(), title);
            QCOMPARE(dialog.textArea()->toPlainText(), text);
            QCOMPARE(dialog.size(), QSize(400, 150));
            QTimer::singleShot(0, &dialog, [&] {
                // An operation plugged in for the event may end, with no payload, before the
                // first turn of the loop: then there is no dialog on screen left to look at.
                if (!dialog.isVisible())
                    return;
                QCOMPARE(dialog.progressBar()->isVisible(), !animation);
                QCOMPARE(
                    dialog.animationLabel() != nullptr && dialog.animationLabel()->isVisible(), animation);
                if (animation)
                    QCOMPARE(dialog.movie()->state(), QMovie::Running);
            });
            dialog.showProgessDialog();
            QCOMPARE(dialog.result(), 0);
            QTRY_VERIFY(worker->isFinished()); // no idle worker waits for the dialog's end
        }
        QVERIFY(worker.isNull());
    }

    void resultsBeforeAnyFinish()
    {
        JProgressDialog dialog(E::E_UPDATE_FIRMWARE, nullptr);
        int i = -1;
        bool b = true;
        dialog.getResult(i);
        dialog.getResult(b);
        QCOMPARE(i, 0);
        QVERIFY(!b);
    }
};

LOOPDESK_GUI_TEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
