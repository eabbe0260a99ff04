// What a screen reader meets: every control of the main window, its panes and its toolbar has a
// name (a button that shows only a picture, a slider, a field, an entry of the resource pane).
#include "core/logging.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "support/pedalsim.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "ui/content/jcontentview.h"
#include "ui/shell/jmainwindow.h"
#include "ui/tables/jtableview.h"
#include "ui/toolbar/jtoolbar.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Roles a user works with; a nameless one of these is read as "button" or "slider" and no more.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::ScrollBar:
    case QAccessible::ProgressBar:
        return true;
    default:
        return false;
    }
}

void walk(QAccessibleInterface* pNode, const QString& strPath, QStringList& nameless, int iDepth = 0)
{
    if (pNode == nullptr || iDepth > 40)
        return;
    const QAccessible::State state = pNode->state();
    if (state.invisible)
        return;
    const QString name = pNode->text(QAccessible::Name).trimmed();
    const QString here = strPath + QLatin1Char('/')
        + (pNode->object() ? QString::fromLatin1(pNode->object()->metaObject()->className())
                           : QStringLiteral("?"))
        + (pNode->object() && !pNode->object()->objectName().isEmpty()
                ? QLatin1Char('#') + pNode->object()->objectName()
                : QString());
    // So is anything the Tab key stops at (the resource pane's entries are plain widgets).
    const auto* widget = qobject_cast<const QWidget*>(pNode->object());
    const bool focusable = widget != nullptr && (widget->focusPolicy() & Qt::TabFocus) != 0;
    if ((isControl(pNode->role()) || focusable) && name.isEmpty())
        nameless << here;
    // A table's cells are its rows' words: the table's own name is what matters here.
    if (pNode->role() == QAccessible::Table || pNode->role() == QAccessible::Tree)
        return;
    for (int i = 0; i < pNode->childCount(); ++i)
        walk(pNode->child(i), here, nameless, iDepth + 1);
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName()
    {
        // A pedal with its memories and a list in the resource pane, the options pane open.
        QTemporaryDir sysfs;
        qputenv("LOOPDESK_SYSFS_ROOT", sysfs.path().toLocal8Bit());
        PedalSim pedal;
        QVERIFY2(pedal.start({QStringLiteral("--sysfs"), sysfs.path(), QStringLiteral("--seed-internal"),
                     QStringLiteral("1")}),
            qPrintable(pedal.errors()));
        ScopedScriptedPrompter prompter;
        QStringList nameless;
        {
            JMainWindow window;
            QSignalSpy detected(&window, &JMainWindow::deviceDetected);
            window.initialize();
            int key = -1;
            QVERIFY(listrows::createList(*dbm, key, 0, QStringLiteral("Friday"), {}));
            window.finishSplashTimer();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, 10000);
            QTest::qWait(200);
            window.toolbar()->getAction(JToolbar::E_ACTION_OPTIONS)->trigger(); // the options pane too
            walk(QAccessible::queryAccessibleInterface(&window), QString(), nameless);
            window.close();
        }
        jlog::uninstallMessageHandler();
        qunsetenv("LOOPDESK_SYSFS_ROOT");
        for (const QString& path : std::as_const(nameless))
            qWarning("no accessible name: %s", qPrintable(path));
        QVERIFY2(nameless.isEmpty(), "controls without an accessible name (listed above)");
    }

    // F6 moves the keyboard from pane to pane (the options pane only when open and usable),
    // Shift+F6 back; each pane gets it where it had it last.
    void f6CyclesThePanes()
    {
        ScopedScriptedPrompter prompter;
        {
            JMainWindow window;
            window.initialize();
            window.finishSplashTimer();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            const QList<QWidget*> panes = window.panes(); // resource, loops, options, player
            const auto paneOfFocus = [&panes]() -> int {
                const QWidget* focused = QApplication::focusWidget();
                for (int i = 0; i < panes.size(); ++i) {
                    if (focused != nullptr && (panes.at(i) == focused || panes.at(i)->isAncestorOf(focused)))
                        return i;
                }
                return -1;
            };
            JContentView::GetInstance()->activeView()->setFocus();
            QTRY_COMPARE(paneOfFocus(), 1);
            QList<int> visited;
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(&window, Qt::Key_F6);
                visited << paneOfFocus();
            }
            QCOMPARE(visited, (QList<int> {3, 0, 1}));
            QTest::keyClick(&window, Qt::Key_F6, Qt::ShiftModifier);
            QCOMPARE(paneOfFocus(), 0);
            window.close();
        }
        jlog::uninstallMessageHandler();
    }
};

LOOPDESK_GUI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
