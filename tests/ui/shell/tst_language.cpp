/*
 * Checks the uilanguage functions against the catalogues the build ships and against widgets that
 * show translated text. Each slot installs a language before it builds widgets. cleanup puts
 * English back after every slot, so no slot depends on the order the slots run in. install returns
 * false for a code with no catalogue. resolve turns a chosen code into the code that is shown.
 */
#include "core/uilanguage.h"
#include "support/testenv.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/worker/jprogressdialog.h"

#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The window's language, with the catalogues the build compiled, under LANG=de_DE.UTF-8 (set for
// this test): the system's language is taken when nothing is chosen, a choice wins when its
// catalogue is there, and the window's and Qt's own texts then read in it.
class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every slot, failed ones too, so the next slot starts from English even when
    // windowTextsFollow stopped while German or Spanish was installed.
    void cleanup() { uilanguage::install(QStringLiteral("en")); }

    void catalogues()
    {
        // QCOMPARE checks order as well as content: English first, then German, then Spanish.
        QCOMPARE(uilanguage::available(), QStringList({"en", "de", "es"}));
        QCOMPARE(uilanguage::nativeName(QStringLiteral("de")), QStringLiteral("Deutsch"));
        QCOMPARE(uilanguage::nativeName(QStringLiteral("es")), QStringLiteral("Español"));
        // A code with no compiled catalogue is refused, and the "fr" row of resolve expects the
        // system's language in its place.
        QVERIFY(!uilanguage::install(QStringLiteral("fr")));
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        // An empty choice falls back to the system's language, which is German under the LANG this
        // test sets.
        QTest::newRow("nothing chosen: the system's") << ""
                                                      << "de";
        QTest::newRow("chosen") << "es"
                                << "es";
        // An explicit English choice is kept, even though the system's German also has a
        // catalogue.
        QTest::newRow("English chosen on a German system") << "en"
                                                           << "en";
        QTest::newRow("no catalogue: the system's") << "fr"
                                                    << "de";
    }
    void resolve()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QCOMPARE(uilanguage::resolve(chosen), shown);
    }

    void windowTextsFollow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de";
        QTest::newRow("Spanish") << "es";
    }
    void windowTextsFollow()
    {
        QFETCH(QString, code);
        // The dialog and button box are built only after install succeeds, so they are made while
        // the chosen language is active.
        QVERIFY(uilanguage::install(code));
        {
            // The dialog lives only in this block, so it is destroyed before the toolbar is built.
            const JProgressDialog dialog(JBgThread::E_MULTIPLY, nullptr);
            QVERIFY(!dialog.windowTitle().isEmpty());
            // Differing from the English title shows that a translation was used, and the failure
            // message prints the title actually shown.
            QVERIFY2(dialog.windowTitle() != QStringLiteral("Multiplying"), qPrintable(dialog.windowTitle()));
            QVERIFY(dialog.cancelButton()->text() != QStringLiteral("Cancel"));
        }
        // Qt's own buttons too, from its catalogue.
        const QDialogButtonBox box(QDialogButtonBox::Cancel);
        // The English text carries the mnemonic ampersand, so the comparison is with "&Cancel".
        QVERIFY2(box.button(QDialogButtonBox::Cancel)->text() != QStringLiteral("&Cancel"),
            qPrintable(box.button(QDialogButtonBox::Cancel)->text()));

        // The menu buttons take the width of their translated words ("&Bearbeiten").
        QMainWindow window;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        for (QMenu* menu : {bar->fileMenu(), bar->editMenu(), bar->viewMenu(), bar->helpMenu()}) {
            const QPushButton* button = bar->menuButton(menu);
            QString words = button->text();
            words.remove(QLatin1Char('&'));
            // The ampersand is not drawn, so it is removed before measuring; the words must fit
            // strictly inside the button.
            QVERIFY2(button->fontMetrics().horizontalAdvance(words) < button->width(), qPrintable(words));
        }

        // Switching back proves the texts follow in both directions: a dialog made now must read
        // the English title again.
        QVERIFY(uilanguage::install(QStringLiteral("en")));
        const JProgressDialog english(JBgThread::E_MULTIPLY, nullptr);
        QCOMPARE(english.windowTitle(), QStringLiteral("Multiplying"));
    }
};

LOOPDESK_GUI_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
