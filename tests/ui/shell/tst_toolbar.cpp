/*
 * Exercises JToolbar on its own and inside JMainWindow. The data-driven actions slot checks, for
 * every menu and tool action, its text, its getAction number, its shortcuts, the object name of
 * its tool button and whether triggering it emits actionTriggered with that action. Other slots
 * cover the start state and left-to-right order of the tool row, the painted background, the
 * synchronize slot, help links, the search field, and the main window's handling of the options
 * pane, layout restore, About and Ctrl+Q. Each slot parents a new toolbar to a local window, so
 * the toolbar is deleted with that window, and calls initializeUIComponents before looking
 * anything up. Slots that open links or prompts use a ScopedScriptedPrompter, which records the
 * links and prompts so they can be checked.
 */
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/shell/jmainwindow.h"
#include "ui/shell/jsplashscreen.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/toolbar/jtoolbar.h"

#include "core/logging.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {
// Depth-first search by exact text, ampersand included. It looks through each action's submenu
// before moving to the next action, returns the first match, and returns nullptr when nothing
// matches.
QAction* findAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions) {
        if (a->text() == text)
            return a;
        // Submenu actions such as "&Attenuate" and "&Multiply" lead to their entries, so
        // "Attenuate by &3dB" and "&2x" are found only through this recursion.
        if (a->menu() != nullptr) {
            if (QAction* inner = findAction(a->menu()->actions(), text))
                return inner;
        }
    }
    return nullptr;
}

// Searches the tool row first and then the File, Edit, View and Help menus, so when two actions
// share a text, the one on the tool row is returned.
QAction* findAction(JToolbar& bar, const QString& text)
{
    QList<QAction*> all = bar.actions();
    for (QMenu* menu : {bar.fileMenu(), bar.editMenu(), bar.viewMenu(), bar.helpMenu()})
        all += menu->actions();
    return findAction(all, text);
}

// With bAll set, returns every platform binding of the standard key. Otherwise it returns only the
// primary binding, which the single-key QKeySequence constructor takes.
QList<QKeySequence> keys(QKeySequence::StandardKey key, bool bAll)
{
    if (bAll)
        return QKeySequence::keyBindings(key);
    const QKeySequence first(key);
    // A platform with no binding for the key yields an empty list rather than a list holding one
    // empty sequence, which is what an action without that shortcut reports.
    return first.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence> {first};
}

// Counts what reaches the toolbar's own synchronize slot through its connections.
class CountingToolbar : public JToolbar {
public:
    using JToolbar::JToolbar;
    // Counts the calls that reach the slot through the toolbar's connections.
    int iSynchronize = 0;
    // The slot is virtual, so a connection made to the base slot calls this override. A count of 1
    // therefore shows that the trigger is wired to the slot.
    void onClickSynchronize() override
    {
        ++iSynchronize;
        // Calls the base so the toolbar's own handling still runs and actionTriggered is still
        // emitted.
        JToolbar::onClickSynchronize();
    }
};
} // namespace

class TestToolbar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Data for the actions slot. Each row's text is also its row name; the &2x to &8x rows are
    // added in a loop.
    void actions_data()
    {
        using KS = QKeySequence;
        QTest::addColumn<QString>("text");
        // A type of 0 skips the getAction comparison. Submenu holders, Exit, Undo, Redo and both
        // help links have no number in this table.
        QTest::addColumn<int>("type"); // getAction value, 0 when the action has none
        QTest::addColumn<QList<QKeySequence>>("shortcuts");
        QTest::addColumn<QString>("objectName"); // of its toolbar button; empty when it has none
        // mapped tells whether triggering the action emits actionTriggered exactly once, with the
        // action as its argument.
        QTest::addColumn<bool>("mapped");
        const QList<KS> none;
        auto row = [](const char* text, int type, const QList<KS>& shortcuts, const char* name, bool mapped) {
            QTest::newRow(text) << QString::fromUtf8(text) << type << shortcuts << QString::fromUtf8(name)
                                << mapped;
        };
        row("&Add To Library...", 8, {KS(Qt::CTRL | Qt::Key_I)}, "JToolbarWidgetAddToLibAction", true);
        row("&Export Loop...", 9, none, "JToolbarWidgetExportAction", true);
        row("&Convert File...", 10, none, "", true);
        row("Norma&lize", 11, none, "", true);
        // The Attenuate and Multiply submenu holders have no number and emit nothing when
        // triggered; their entries do.
        row("&Attenuate", 0, none, "", false);
        row("Attenuate by &3dB", 12, none, "", true);
        row("Attenuate by &6dB", 13, none, "", true);
        row("&Multiply", 0, none, "", false);
        // The loop gives "&2x" to "&8x" the numbers 12 + i, so 14 to 20: for example, i = 5 gives
        // "&5x" with 17.
        for (int i = 2; i <= 8; ++i)
            QTest::newRow(qPrintable(QStringLiteral("&%1x").arg(i)))
                << QStringLiteral("&%1x").arg(i) << 12 + i << none << QString() << true;
        // Exit emits no actionTriggered; mainWindowReactions checks that Ctrl+Q quits through
        // closeApp.
        row("E&xit", 0, {KS(Qt::CTRL | Qt::Key_Q)}, "", false);
        // Undo and Redo must carry every platform binding, while Cut, Copy, Paste, Delete,
        // Preferences and Help carry only the primary one.
        row("&Undo", 0, keys(KS::Undo, true), "JToolbarWidgetUndoAction", false);
        row("&Redo", 0, keys(KS::Redo, true), "JToolbarWidgetRedoAction", false);
        row("C&ut", 4, keys(KS::Cut, false), "JToolbarWidgetCutAction", true);
        row("&Copy", 3, keys(KS::Copy, false), "JToolbarWidgetCopyAction", true);
        row("&Paste", 5, keys(KS::Paste, false), "JToolbarWidgetPasteAction", true);
        row("&Delete", 2, keys(KS::Delete, false), "JToolbarWidgetDeleteAction", true);
        row("Pre&ferences", 6, keys(KS::Preferences, false), "JToolbarWidgetPrefAction", true);
        row("&Options", 22, {KS(Qt::CTRL | Qt::Key_O)}, "JToolbarWidgetDetailsPaneAction", true);
        row("&Restore Default Layout", 21, {KS(Qt::CTRL | Qt::Key_R)}, "", true);
        // The help link and the manuals link emit actionTriggered but have no number;
        // helpLinksGoThroughTheSeam checks the links they open.
        row("Loopdesk ZR &Help", 0, keys(KS::HelpContents, false), "JToolbarWidgetHelpAction", true);
        row("&Tarvo User Manuals", 0, none, "", true);
        row("&About Loopdesk ZR", 26, none, "", true);
        // KS::keyBindings(KS::New) gives every binding for New, the same list as keys(KS::New,
        // true).
        row("Add New TarvoList", 1, KS::keyBindings(KS::New), "JToolbarWidgetNewAction", true);
        row("Duplicate TarvoList", 7, none, "JToolbarWidgetDuplicateAction", true);
        row("Synchronize", 27, none, "JToolbarWidgetSyncAction", true);
        row("Single View", 29, none, "JToolbarWidgetSingleViewAction", true);
        row("Split View", 30, none, "JToolbarWidgetSplitViewAction", true);
        // Device Details has number 28 but emits nothing; startStateAndToolRowOrder checks that it
        // starts hidden.
        row("Device Details", 28, none, "", false);
    }
    void actions()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QList<QKeySequence>, shortcuts);
        QFETCH(QString, objectName);
        QFETCH(bool, mapped);

        // The help rows open links when triggered, so the prompter must be in place before any
        // action fires.
        ScopedScriptedPrompter prompter; // help links go to the seam, not a browser
        QWidget window;
        QUndoStack stack;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        // This slot alone passes an undo stack; the other slots call the overload without one.
        bar->initializeUIComponents(&stack);

        QAction* action = findAction(*bar, text);
        QVERIFY2(action != nullptr, qPrintable(text));
        // Rows with type 0 skip this check, because those actions have no number in the table.
        if (type != 0)
            QCOMPARE(bar->getAction(type), action);
        QCOMPARE(action->shortcuts(), shortcuts);
        QWidget* button = bar->widgetForAction(action);
        // Rows with an empty name accept either no tool button or a button whose object name is
        // empty.
        QCOMPARE(button != nullptr ? button->objectName() : QString(), objectName);

        QSignalSpy triggered(bar, &JToolbar::actionTriggered);
        action->trigger();
        // spy.first().first() is the first argument of the first emission, which must be the
        // action object itself.
        QCOMPARE(triggered.size(), mapped ? 1 : 0);
        if (mapped)
            QCOMPARE(triggered.first().first().value<QObject*>(), action);
    }

    void startStateAndToolRowOrder()
    {
        QWidget window;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Numbers outside the table, such as 0, 23 to 25, 35, -1 and 1011, return nullptr rather
        // than some action.
        for (int v : {0, 23, 24, 25, 35, -1, 1011})
            QVERIFY2(bar->getAction(v) == nullptr, qPrintable(QString::number(v)));
        QVERIFY(!bar->getAction(JToolbar::E_ACTION_DEVICE_DETAILS)->isVisible());
        QVERIFY(bar->getAction(JToolbar::E_ACTION_SINGLE_VIEW)->isChecked());
        QVERIFY(!bar->getAction(JToolbar::E_ACTION_SPLIT_VIEW)->isChecked());
        // Options is checkable and starts unchecked; mainWindowReactions ties its checked state to
        // the options pane.
        QVERIFY(bar->getAction(JToolbar::E_ACTION_OPTIONS)->isCheckable());
        QVERIFY(!bar->getAction(JToolbar::E_ACTION_OPTIONS)->isChecked());
        QCOMPARE(bar->searchField()->text(), QString());
        QCOMPARE(bar->searchField()->placeholderText(), QStringLiteral("Search"));
        QCOMPARE(bar->searchField()->maximumWidth(), 120);

        // The tool row, left to right: named widgets, separators ("|") and the rest ("-").
        QStringList row;
        // Each entry becomes "|" for a separator, "search" for the search field, the object name
        // of a named widget, or "-" for anything else. The search test comes first because the
        // field is matched by identity, not by name.
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            if (a->isSeparator())
                row << QStringLiteral("|");
            else if (w == bar->searchField())
                row << QStringLiteral("search");
            else if (w != nullptr && !w->objectName().isEmpty())
                row << w->objectName();
            else
                row << QStringLiteral("-");
        }
        // The list has 32 entries: a leading "-" before the logo button, and two trailing "-"
        // after the search field.
        const QStringList expected
            = {"-", "JToolbarPushButtonLogo", "JToolbarPushButtonFile", "JToolbarPushButtonEdit",
                "JToolbarPushButtonView", "JToolbarPushButtonHelp", "JToolbarWidgetNewAction",
                "JToolbarWidgetDuplicateAction", "JToolbarWidgetAddToLibAction", "JToolbarWidgetExportAction",
                "|", "JToolbarWidgetUndoAction", "JToolbarWidgetRedoAction", "|", "JToolbarWidgetCutAction",
                "JToolbarWidgetCopyAction", "JToolbarWidgetPasteAction", "JToolbarWidgetDeleteAction", "|",
                "JToolbarWidgetSyncAction", "JToolbarWidgetDetailsPaneAction", "|",
                "JToolbarWidgetPrefAction", "JToolbarWidgetHelpAction", "|", "JToolbarWidgetSingleViewAction",
                "JToolbarWidgetSplitViewAction", "|", "JToolbarWidgetSpacer", "search", "-", "-"};
        QCOMPARE(row, expected);
        // These widths hold with English texts; tst_language checks that translated menu words
        // still fit their buttons.
        QCOMPARE(bar->menuButton(bar->fileMenu())->width(), 40);
        QCOMPARE(bar->menuButton(bar->viewMenu())->width(), 52);

        // Every tool icon is compiled in.
        for (QAction* a : bar->actions()) {
            // Only visible actions whose widget is a QToolButton are checked, so the hidden Device
            // Details is skipped. Every non-separator action here must have a widget.
            if (!a->isSeparator() && bar->widgetForAction(a)->inherits("QToolButton") && a->isVisible())
                QVERIFY2(!a->icon().isNull() && !a->icon().pixmap(24).isNull(), qPrintable(a->text()));
        }
    }

    // The bar is sized to 1200 by kHeight and shown, so the grabbed image holds what is really
    // painted.
    void backgroundPainting()
    {
        QWidget window;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        bar->setGeometry(0, 0, 1200, JToolbar::kHeight);
        window.resize(1200, JToolbar::kHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = bar->grab().toImage();
        const int y = bar->height() / 2;
        // Solid black behind the menu buttons, the painted bar from the Help button on.
        QCOMPARE(image.pixelColor(2, y), QColor(Qt::black));
        const QWidget* spacer = bar->findChild<QWidget*>(QStringLiteral("JToolbarWidgetSpacer"));
        // The spacer's centre is sampled because it lies past the Help button, on the painted part
        // of the bar.
        const QColor middle = image.pixelColor(spacer->geometry().center());
        QVERIFY(middle != QColor(Qt::black));
        // QColor lightness runs from 0 to 255; the 20 to 120 window excludes pure black and light
        // greys.
        QVERIFY(middle.lightness() > 20 && middle.lightness() < 120); // dark bar, light icons stand out
        // Two pixels from the right end the bar is still painted, so the painting reaches the full
        // width.
        const QColor rightEnd = image.pixelColor(bar->width() - 2, y);
        QVERIFY(rightEnd != QColor(Qt::black));
    }

    // One trigger must reach both the overridden slot and actionTriggered, each exactly once.
    void synchronizeReachesSlotAndListeners()
    {
        QWidget window;
        auto* bar = new CountingToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        QSignalSpy triggered(bar, &JToolbar::actionTriggered);
        bar->getAction(JToolbar::E_ACTION_SYNCHRONIZE)->trigger();
        QCOMPARE(bar->iSynchronize, 1);
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(triggered.first().first().value<QObject*>(), bar->getAction(JToolbar::E_ACTION_SYNCHRONIZE));
    }

    // Only the help and manuals actions open links; About is triggered as well to show it adds
    // none, so exactly two are recorded.
    void helpLinksGoThroughTheSeam()
    {
        ScopedScriptedPrompter prompter;
        QWidget window;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        bar->helpAction()->trigger();
        bar->manualsAction()->trigger();
        bar->getAction(JToolbar::E_ACTION_ABOUT)->trigger(); // not a link
        QCOMPARE(prompter->openedUrls.size(), 2);
        // Only paths are compared exactly. The hosts need only be equal and non-empty.
        QCOMPARE(prompter->openedUrls.at(0).path(), QStringLiteral("/webhelp/loopdesk_zr/index.htm"));
        QCOMPARE(prompter->openedUrls.at(1).path(), QStringLiteral("/en-US/product_families/loopers-delay"));
        QCOMPARE(prompter->openedUrls.at(0).host(), prompter->openedUrls.at(1).host());
        QVERIFY(!prompter->openedUrls.at(0).host().isEmpty());

        // Without a web browser, F1 says where the help is instead of doing nothing.
        prompter->bBrowser = false;
        // With no browser, the help action asks one question, and its text must contain the help
        // link recorded above.
        bar->helpAction()->trigger();
        QCOMPARE(prompter->asked.size(), 1);
        QVERIFY2(prompter->asked.first().strText.contains(prompter->openedUrls.at(0).toString()),
            qPrintable(prompter->asked.first().strText));
    }

    // The prompt is never content: focus changes leave the field as it is, and an undo after a
    // reset cannot bring the word "Search" (or an old search) back as a filter. Ctrl+F reaches it.
    void searchFieldFocus()
    {
        // The window is shown and made active so that key clicks sent to it reach the shortcut and
        // focus handling.
        QWidget window;
        auto* bar = new JToolbar(QStringLiteral("Toolbar"), &window);
        bar->initializeUIComponents();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        JLineEdit* field = bar->searchField();
        QSignalSpy search(bar, &JToolbar::searchTextEdited);

        // Ctrl+F is sent to the window, not to the field, so the focus must come from the
        // shortcut.
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("drum"));
        QCOMPARE(field->text(), QStringLiteral("drum"));
        // searchTextEdited carries the text after each edit; the last emission holds the whole
        // word.
        QCOMPARE(search.last().first().toString(), QStringLiteral("drum"));

        field->resetField();
        QCOMPARE(field->text(), QString());
        // The edit count is taken after the reset. A following Ctrl+Z must neither change the text
        // nor emit an edit.
        const qsizetype edits = search.size();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString());
        QCOMPARE(search.size(), edits);
        QCOMPARE(field->placeholderText(), QStringLiteral("Search"));
    }

    // The window lives in an inner block, so the check after it sees pToolBarMain once the window
    // and its toolbar are gone.
    void mainWindowReactions()
    {
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            window.initialize();
            // Ends the splash timer at once, so the later About check sees the splash that About
            // opens.
            window.finishSplashTimer();
            JToolbar* bar = window.toolbar();
            // pToolBarMain must point at the window's toolbar while the window exists.
            QCOMPARE(pToolBarMain, bar);
            QCOMPARE(bar->objectName(), QStringLiteral("JMainWindowToolBarTop"));
            QVERIFY(!bar->isMovable());
            QDockWidget* resources = window.resourceDock();
            QDockWidget* options = window.optionDock();
            QAction* optionsAction = bar->getAction(JToolbar::E_ACTION_OPTIONS);

            // Each trigger toggles both the checked state and the options pane: the first shows
            // the pane, the second hides it.
            optionsAction->trigger();
            QVERIFY(optionsAction->isChecked());
            QVERIFY(options->isVisible());
            optionsAction->trigger();
            QVERIFY(!options->isVisible());

            // Restore after the resource pane was floated and moved right and the options shown.
            window.addDockWidget(Qt::RightDockWidgetArea, resources);
            // Before the restore, the resource pane is moved to the right, floated, and the
            // options pane is shown, so the restore has three things to undo.
            resources->setFloating(true);
            optionsAction->trigger();
            QVERIFY(options->isVisible());
            // Restore docks the resource pane back on the left and shows it, hides the options
            // pane, and clears the Options check.
            bar->getAction(JToolbar::E_ACTION_RESTORE_LAYOUT)->trigger();
            QVERIFY(!resources->isFloating());
            QCOMPARE(window.dockWidgetArea(resources), Qt::LeftDockWidgetArea);
            QVERIFY(resources->isVisible());
            QVERIFY(!options->isVisible());
            QVERIFY(!optionsAction->isChecked());

            // About: the splash with the about text, not on top, naming program and version.
            bar->getAction(JToolbar::E_ACTION_ABOUT)->trigger();
            QVERIFY(window.splash() != nullptr);
            QVERIFY(!window.splash()->isStartup());
            QVERIFY(!(window.splash()->windowFlags() & Qt::WindowStaysOnTopHint));
            const QString about = window.splash()->label()->text();
            QVERIFY2(about.contains(QStringLiteral("Loopdesk ZR")), qPrintable(about));
            QVERIFY2(about.contains(QStringLiteral(LOOPDESK_VERSION)), qPrintable(about));
            window.splash()->close();

            // Ctrl+Q closes the window through closeApp and appExit.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QSignalSpy closeApp(bar, &JToolbar::closeApp);
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
            // Exactly one closeApp emission must occur, and the window must be hidden afterwards.
            QCOMPARE(closeApp.size(), 1);
            QVERIFY(!window.isVisible());
        }
        QVERIFY(pToolBarMain == nullptr);
        // Removes the jlog message handler before the slot ends.
        jlog::uninstallMessageHandler();
    }
};

LOOPDESK_GUI_TEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
