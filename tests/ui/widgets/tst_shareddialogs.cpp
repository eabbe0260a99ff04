/*
 * Tests the shared dialog widgets and the dialog prompter. They check that a box whose parent is
 * deleted while it runs goes away with it, that JMessageBox ignores keys, and how JPromptDialog
 * orders, sizes and records its buttons and choices. They also check the answers the real prompter
 * returns, that long texts are shown whole, that JTextEdit grows, and the title bars' sizes. Tests
 * that open a modal dialog first post a zero-delay single-shot timer; it fires inside the dialog's
 * own event loop, looks at the active modal widget, checks it and clicks a button, so the blocking
 * call returns with that answer. clickInModalSoon does this for a button found by its text.
 */
#include "support/testenv.h"
#include "ui/prompt/jprompter.h"
#include "ui/widgets/jcontentviewtitlebar.h"
#include "ui/widgets/jdockwindowtitlebar.h"
#include "ui/widgets/jmessagebox.h"
#include "ui/widgets/jpromptdialog.h"
#include "ui/widgets/jtextedit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// Clicks the push button with `text` of the modal dialog that is about to run.
void clickInModalSoon(const QString& text)
{
    // The timer only fires once the dialog's modal loop is processing events; QVERIFY and QFAIL
    // inside it record a failure and leave only this lambda.
    QTimer::singleShot(0, qApp, [text] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        // The first button whose text matches exactly is clicked.
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + text));
    });
}
} // namespace

class TestSharedDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A box whose parent is destroyed while it runs goes with it; the answer is "closed".
    void boxOutlivedByItsParent_data()
    {
        // 0 is a plain message, 1 a key-proof message and 2 a prompt with buttons.
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("key-proof message") << 1;
        QTest::newRow("prompt") << 2;
    }
    void boxOutlivedByItsParent()
    {
        QFETCH(int, kind);
        JDialogPrompter prompter;
        // Made on the heap because the timer below deletes it.
        auto* parent = new QWidget();
        parent->show();
        // Becomes null when the parent is deleted, which the end of the test checks.
        QPointer<QWidget> guard(parent);
        // Runs inside the box's modal loop.
        QTimer::singleShot(0, parent, [parent] {
            QVERIFY(QApplication::activeModalWidget() != nullptr);
            delete parent;
        });
        if (kind == 2) {
            JPrompter::stPrompt p;
            p.strText = QStringLiteral("Replace?");
            p.lstButtons = QStringList {QStringLiteral("Yes"), QStringLiteral("No")};
            // -1 means that no button was chosen.
            QCOMPARE(prompter.prompt(parent, p).iButton, -1);
        } else {
            JPrompter::stMessage m;
            m.strText = QStringLiteral("Renamed.");
            m.bKeyProof = kind == 1;
            // A message whose box went away answers NoButton.
            QCOMPARE(prompter.message(parent, m), QMessageBox::NoButton);
        }
        QVERIFY(guard.isNull());
    }

    void messageBoxIgnoresKeys()
    {
        JMessageBox box(QMessageBox::Information, QString(), QStringLiteral("Renamed."), QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ok->setFocus();
        // Each key goes both to the box and to the focused OK button; the key's code is shown in
        // hex on failure.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(&box, key);
            QTest::keyClick(ok, key);
            QVERIFY2(box.isVisible(), qPrintable(QString::number(key, 16)));
        }
        // Only a mouse click closes the box, and the click is recorded.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.clickedButton(), ok);
    }

    void promptDialogOrderAndRecording()
    {
        JPromptDialog dialog;
        dialog.setIcon(QMessageBox::Warning);
        dialog.setText(QStringLiteral("Do you want to replace it?"));
        QVERIFY(!dialog.iconLabel()->pixmap().isNull());
        // Passing true makes Keep the choice that is checked at first.
        QAbstractButton* keep = dialog.addChoice(QStringLiteral("Keep"), true);
        QAbstractButton* drop = dialog.addChoice(QStringLiteral("Drop"));
        QAbstractButton* no = dialog.insertPushButton(QStringLiteral("No"));
        QAbstractButton* yes = dialog.insertPushButton(QStringLiteral("Yes"));
        QAbstractButton* longer = dialog.insertPushButton(QStringLiteral("Keep Slot As It Is"));
        QAbstractButton* history = dialog.insertPushButton(QStringLiteral("Show in History"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A short label gets the width of 80 pixels.
        QCOMPARE(no->width(), 80);
        // Every label whole, whatever its length.
        for (QAbstractButton* button : {no, yes, longer, history})
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        // Yes, inserted after No, must stand to the left of No.
        QVERIFY(yes->geometry().right() < no->geometry().left());
        QCOMPARE(dialog.checkedChoice(), keep);
        drop->click();
        QCOMPARE(dialog.checkedChoice(), drop);
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(dialog.clickedButton(), yes);
        QVERIFY(!dialog.isVisible());

        // A dialog closed without a click records no button.
        JPromptDialog closed;
        closed.insertPushButton(QStringLiteral("Yes"));
        closed.show();
        closed.close();
        QVERIFY(closed.clickedButton() == nullptr);
    }

    void defaultPrompterShowsRealDialogs()
    {
        // The buttons stand in the order given and the answer names the one clicked.
        JDialogPrompter real;
        JPrompter::stPrompt prompt;
        prompt.eIcon = QMessageBox::Question;
        prompt.strText = QStringLiteral("Are you sure you want to delete this file?");
        prompt.lstButtons = {QStringLiteral("Yes"), QStringLiteral("No")};
        // iCheckedChoice 1 checks "b" when the dialog opens.
        prompt.lstChoices = {QStringLiteral("a"), QStringLiteral("b")};
        prompt.iCheckedChoice = 1;
        QTimer::singleShot(0, qApp, [] {
            auto* dialog = qobject_cast<JPromptDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            // Exactly two push buttons, one for each entry of lstButtons.
            const auto buttons = dialog->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 2);
            // The buttons are told apart by their text, since the order of findChildren is not
            // relied on.
            QPushButton* yes = buttons.at(0)->text() == QStringLiteral("Yes") ? buttons.at(0) : buttons.at(1);
            QPushButton* no = yes == buttons.at(0) ? buttons.at(1) : buttons.at(0);
            QVERIFY(yes->geometry().right() < no->geometry().left());
            QTest::mouseClick(no, Qt::LeftButton);
        });
        const JPrompter::stPromptAnswer answer = real.prompt(nullptr, prompt);
        // iButton is the index in lstButtons, so clicking No gives 1; iChoice stays 1 because the
        // choice was never changed.
        QCOMPARE(answer.iButton, 1);
        QCOMPARE(answer.iChoice, 1);

        JPrompter::stMessage message;
        message.strText = QStringLiteral("There is already a loop with same name in your Library.");
        message.bKeyProof = true;
        clickInModalSoon(QStringLiteral("OK"));
        // A key-proof message clicked with OK answers QMessageBox::Ok.
        QCOMPARE(real.message(nullptr, message), QMessageBox::Ok);
    }

    // A long text, with a folder path no line can break, is shown whole in every kind of box:
    // the text label holds all its lines at the width it got, and nothing of it is cut off by the
    // box's edges.
    void longTextsShownWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString question = QStringLiteral(
            "Do you want to replace the files of the loops? No saves the results as new loops.");
        const QString unplugged = QStringLiteral(
            "Copying the list 'Friday Gig - Blue Note' stopped at slot 7: the pedal went away while "
            "slot 7 of the internal memory was being written; its old loop is kept in snapshot "
            "20261213-120749-271 (/home/someone/.local/share/Loopdesk/Snapshots/20261213-120749-271/"
            "tarvo-kiro-zr-0123456789abcdef0123456789abcdef/Internal/Patch07). Slots 8 to 20 were not "
            "written. Connect the pedal again: the slot is put right from the snapshot when you choose.");
        // Thirty lines joined with <br>, more than a box shows in its text.
        QStringList slots;
        for (int slot = 1; slot <= 30; ++slot)
            slots << QStringLiteral("slot %1 (Loop %1): the pedal did not answer").arg(slot);
        const QString many
            = QStringLiteral("These slots were not written:<br>") + slots.join(QStringLiteral("<br>"));
        // Each of the three texts runs in each of the three kinds, nine rows in all.
        for (const auto& [name, text] :
            {std::pair {"question", question}, {"unplugged", unplugged}, {"30 lines", many}}) {
            QTest::newRow(qPrintable(QStringLiteral("message, %1").arg(QLatin1String(name)))) << 0 << text;
            QTest::newRow(qPrintable(QStringLiteral("key-proof message, %1").arg(QLatin1String(name))))
                << 1 << text;
            QTest::newRow(qPrintable(QStringLiteral("prompt, %1").arg(QLatin1String(name)))) << 2 << text;
        }
    }
    void longTextsShownWhole()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Looked at inside the modal loop, answered there whatever is found, judged after it.
        QString problem = QStringLiteral("the box did not run");
        QString details;
        QTimer::singleShot(0, qApp, [&problem, &details] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr)
                return;
            if (!QTest::qWaitForWindowExposed(box))
                problem = QStringLiteral("the box was never shown");
            // qt_msgbox_label is the object name QMessageBox gives its text label; a prompt dialog
            // hands out its own label.
            QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (auto* prompt = qobject_cast<JPromptDialog*>(box))
                label = prompt->textLabel();
            // A box was found and shown, so the starting problem no longer holds.
            if (problem == QStringLiteral("the box did not run"))
                problem.clear();
            // A window system settles a window's size after it is shown: wait for it.
            for (int waited = 0;
                 label != nullptr && waited < 2000 && label->height() < label->heightForWidth(label->width());
                 waited += 20)
                QTest::qWait(20);
            // An earlier problem is kept as it is.
            if (!problem.isEmpty()) {
            } else if (label == nullptr) {
                problem = QStringLiteral("no text label");
            } else {
                // The label's rectangle in the box's coordinates, to compare with the box's own
                // rectangle.
                const QRect inBox(label->mapTo(box, QPoint(0, 0)), label->size());
                if (label->height() < label->heightForWidth(label->width()))
                    problem = QStringLiteral("%1 px high, %2 needed")
                                  .arg(label->height())
                                  .arg(label->heightForWidth(label->width()));
                else if (!box->rect().contains(inBox))
                    problem = QStringLiteral("the text leaves the box");
            }
            // Taken before the click below closes the box.
            if (auto* message = qobject_cast<QMessageBox*>(box))
                details = message->detailedText();
            // The first visible push button closes the box whatever kind it is, so the blocking
            // call returns.
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && qobject_cast<QPushButton*>(b) != nullptr) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            }
        });
        JDialogPrompter real;
        if (kind == 2) {
            JPrompter::stPrompt p;
            p.strText = text;
            p.lstButtons = QStringList {QStringLiteral("Yes"), QStringLiteral("No")};
            real.prompt(nullptr, p);
        } else {
            JPrompter::stMessage m;
            m.eKind = JPrompter::Kind::Warning;
            m.strText = text;
            m.bKeyProof = kind == 1;
            real.message(nullptr, m);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // What a message box cannot show in its lines is in its details, as plain text.
        if (kind != 2 && text.count(QStringLiteral("<br>")) > 20)
            QVERIFY2(details.endsWith(QStringLiteral("slot 30 (Loop 30): the pedal did not answer")),
                qPrintable(details));
        else
            QVERIFY(details.isEmpty());
    }

    void textEditGrowsWithItsText()
    {
        JTextEdit text(QStringLiteral("short"));
        // A fixed width makes the long text wrap, so the height has to grow.
        text.setFixedWidth(120);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        QVERIFY(text.isReadOnly());
        QCOMPARE(text.frameWidth(), 0);
        const int before = text.minimumHeight();
        text.setPlainText(QString(400, QLatin1Char('x'))); // no spaces: wraps anywhere
        // More than three times the starting height shows that it grew with the wrapped lines.
        QTRY_VERIFY(text.minimumHeight() > 3 * before);
    }

    void titleBars()
    {
        JDockWindowTitlebar dock(nullptr, QStringLiteral("Resource"));
        // The dock title bar has a fixed size hint of 230 by 20.
        QCOMPARE(dock.sizeHint(), QSize(230, 20));
        QCOMPARE(dock.titleLabel()->text(), QStringLiteral("Resource"));
        QVERIFY(dock.findChild<QLabel*>(QStringLiteral("JDockWindowTitleImage")) != nullptr);
        dock.resize(300, 24);
        dock.show();
        // The inner widget follows the title bar's size once it is shown.
        QTRY_COMPARE(dock.inner()->size(), QSize(300, 24));

        JContentViewTitleBar content;
        QCOMPARE(content.minimumSizeHint(), QSize(100, 20));
        // The content title bar's inner widget has the object name JDockWindowTitleBar.
        QCOMPARE(content.inner()->objectName(), QStringLiteral("JDockWindowTitleBar"));
        auto* label = new QLabel(QStringLiteral("Library"));
        content.addCustomSpacing(5);
        content.addCustomWidget(label);
        content.addCustomStretch();
        // Widgets added to the content title bar are put into its inner widget.
        QCOMPARE(label->parentWidget(), content.inner());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestSharedDialogs)
#include "tst_shareddialogs.moc"
