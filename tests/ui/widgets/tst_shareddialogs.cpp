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
    QTimer::singleShot(0, qApp, [text] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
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
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("key-proof message") << 1;
        QTest::newRow("prompt") << 2;
    }
    void boxOutlivedByItsParent()
    {
        QFETCH(int, kind);
        JDialogPrompter prompter;
        auto* parent = new QWidget();
        parent->show();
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
            QCOMPARE(prompter.prompt(parent, p).iButton, -1);
        } else {
            JPrompter::stMessage m;
            m.strText = QStringLiteral("Renamed.");
            m.bKeyProof = kind == 1;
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
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(&box, key);
            QTest::keyClick(ok, key);
            QVERIFY2(box.isVisible(), qPrintable(QString::number(key, 16)));
        }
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
        QAbstractButton* keep = dialog.addChoice(QStringLiteral("Keep"), true);
        QAbstractButton* drop = dialog.addChoice(QStringLiteral("Drop"));
        QAbstractButton* no = dialog.insertPushButton(QStringLiteral("No"));
        QAbstractButton* yes = dialog.insertPushButton(QStringLiteral("Yes"));
        QCOMPARE(no->width(), 80);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(yes->geometry().right() < no->geometry().left());
        QCOMPARE(dialog.checkedChoice(), keep);
        drop->click();
        QCOMPARE(dialog.checkedChoice(), drop);
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(dialog.clickedButton(), yes);
        QVERIFY(!dialog.isVisible());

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
        prompt.lstChoices = {QStringLiteral("a"), QStringLiteral("b")};
        prompt.iCheckedChoice = 1;
        QTimer::singleShot(0, qApp, [] {
            auto* dialog = qobject_cast<JPromptDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            const auto buttons = dialog->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 2);
            QPushButton* yes = buttons.at(0)->text() == QStringLiteral("Yes") ? buttons.at(0) : buttons.at(1);
            QPushButton* no = yes == buttons.at(0) ? buttons.at(1) : buttons.at(0);
            QVERIFY(yes->geometry().right() < no->geometry().left());
            QTest::mouseClick(no, Qt::LeftButton);
        });
        const JPrompter::stPromptAnswer answer = real.prompt(nullptr, prompt);
        QCOMPARE(answer.iButton, 1);
        QCOMPARE(answer.iChoice, 1);

        JPrompter::stMessage message;
        message.strText = QStringLiteral("There is already a loop with same name in your Library.");
        message.bKeyProof = true;
        clickInModalSoon(QStringLiteral("OK"));
        QCOMPARE(real.message(nullptr, message), QMessageBox::Ok);
    }

    void textEditGrowsWithItsText()
    {
        JTextEdit text(QStringLiteral("short"));
        text.setFixedWidth(120);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        QVERIFY(text.isReadOnly());
        QCOMPARE(text.frameWidth(), 0);
        const int before = text.minimumHeight();
        text.setPlainText(QString(400, QLatin1Char('x'))); // no spaces: wraps anywhere
        QTRY_VERIFY(text.minimumHeight() > 3 * before);
    }

    void titleBars()
    {
        JDockWindowTitlebar dock(nullptr, QStringLiteral("Resource"));
        QCOMPARE(dock.sizeHint(), QSize(230, 20));
        QCOMPARE(dock.titleLabel()->text(), QStringLiteral("Resource"));
        QVERIFY(dock.findChild<QLabel*>(QStringLiteral("JDockWindowTitleImage")) != nullptr);
        dock.resize(300, 24);
        dock.show();
        QTRY_COMPARE(dock.inner()->size(), QSize(300, 24));

        JContentViewTitleBar content;
        QCOMPARE(content.minimumSizeHint(), QSize(100, 20));
        QCOMPARE(content.inner()->objectName(), QStringLiteral("JDockWindowTitleBar"));
        auto* label = new QLabel(QStringLiteral("Library"));
        content.addCustomSpacing(5);
        content.addCustomWidget(label);
        content.addCustomStretch();
        QCOMPARE(label->parentWidget(), content.inner());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestSharedDialogs)
#include "tst_shareddialogs.moc"
