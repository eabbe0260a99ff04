/*
 * Drives the preferences dialog as a user would: it clicks controls, presses the button box, and
 * reads back what reached the QSettings store, the CSettings accessors and writesettings. init
 * clears the store, drops the CSettings instance and forgets any kept library folder before every
 * test, so no stored value carries over. Questions the dialog asks go to a ScopedScriptedPrompter,
 * which records them and answers from queues filled before the dialog is built. Later tests show
 * the dialog on screen with bigger fonts or a doubling translator, then check its geometry, Tab
 * order, mnemonics and accessible names. The last test moves the library folder.
 */
#include "core/paths.h"
#include "support/httpserver.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "support/timing.h"
#include "ui/settings/csettingsdlg.h"
#include "ui/shell/jmainwindow.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/writesettings.h"
#include "update/csettings.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {
// Reads one key under the "Settings/" group, using the same organization and application names
// that init clears. An absent key gives an invalid QVariant, which is what the "No" rows of
// cancelAfterChanges expect.
QVariant stored(const QString& strKey)
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"))
        .value(QStringLiteral("Settings/") + strKey);
}

// Finds a descendant of the dialog by type and object name, searching recursively. qFatal ends the
// whole run when it is missing, so callers can use the pointer without checking it.
template <typename T> T* child(const QDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no %s", name);
    return widget;
}

// Clicks one standard button of the dialog's "buttonBox", which goes through the dialog's own
// accept or reject handling rather than calling accept() directly.
void press(const QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
}

// A translation with every text of the dialog about twice as long, as some languages make them.
class LongerTexts : public QTranslator {
public:
    // No file is loaded, so the texts come only from translate(); reporting non-empty keeps the
    // translator counted as holding translations.
    bool isEmpty() const override { return false; }
    // Only texts of the CSettingsDlg context are changed. A text containing '%' returns an empty
    // string, meaning untranslated, because a doubled copy would repeat its placeholders for
    // arg().
    QString translate(const char* szContext, const char* szSource, const char*, int) const override
    {
        const QString text = QString::fromUtf8(szSource);
        if (qstrcmp(szContext, "CSettingsDlg") != 0 || text.contains(QLatin1Char('%')))
            return QString();
        // The copy drops '&' so only one mnemonic remains. For example, "&Language:" becomes
        // "&Language: Language:".
        return text + QLatin1Char(' ') + QString(text).remove(QLatin1Char('&'));
    }
};

// Removes mnemonic markers, because they are drawn as an underline rather than as characters, so
// width checks measure the text as seen.
QString shown(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The controls Tab reaches, in the order it reaches them.
QList<QWidget*> tabChain(QDialog& dialog)
{
    QList<QWidget*> chain;
    // Walks the focus chain from the dialog until it comes back round to the dialog.
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
        // Keeps only controls Tab can stop on. A widget with a focus proxy is skipped, since its
        // proxy takes the focus.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dialog) && w->isEnabled()
            && w->focusProxy() == nullptr)
            chain << w;
    }
    return chain;
}
} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and before every data row.
    void init()
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).clear();
        // Without this, CSettings could keep values read by an earlier test instead of rereading
        // the cleared store.
        CSettings::destroyInstance();
        // An empty path forgets any library folder that moveTheLibrary kept for this run.
        paths::keepLibraryFolderForThisRun(QString());
    }

    void firstRunShowsTheDefaults()
    {
        ScopedScriptedPrompter prompter;
        // Each test that sets strict scripts exactly the questions it expects, and checks them
        // afterwards through asked.
        prompter->strict = true;
        CSettingsDlg dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("settingsDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QVERIFY(child<QRadioButton>(dialog, "startupRadioButton")->isChecked());
        QVERIFY(!child<QRadioButton>(dialog, "manualRadioButton")->isChecked());
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("Off"));
        // Nothing chosen: the system's language (the test runs in English).
        QCOMPARE(child<QComboBox>(dialog, "languageComboBox")->currentText(),
            QStringLiteral("As the system (English)"));
        QCOMPARE(child<QComboBox>(dialog, "verifyWritesComboBox")->currentIndex(), int(E_VERIFY_FULL));
        QCOMPARE(child<QSpinBox>(dialog, "snapshotSetsSpinBox")->value(), 50);
        QCOMPARE(child<QSpinBox>(dialog, "snapshotSizeSpinBox")->value(), 2048);
        QVERIFY(!dialog.values().bPreserveLoop); // a missing key reads as off
        QVERIFY(!dialog.isModified());
        // Cancel without a change closes without a question.
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(prompter->asked.isEmpty());
        // Cancelling with no change writes nothing at all, not even defaults.
        QVERIFY(QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).allKeys().isEmpty());
    }

    void resetToDefaultsThenOkStoresEverything()
    {
        {
            QSettings s(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"));
            s.setValue(QStringLiteral("Settings/AutoSync"), true);
            s.setValue(QStringLiteral("Settings/VerifyWrites"), QStringLiteral("none"));
        }
        CSettingsDlg dialog;
        // The button text reflects the stored AutoSync, so a later "Off" can only come from the
        // reset.
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("On"));
        child<QPushButton>(dialog, "resetButton")->click();
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("Off"));
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // PreserveLoop reads as off when missing, yet reset stores it as on. OK then writes every
        // key, changed or not.
        QCOMPARE(stored(QStringLiteral("PreserveLoop")), QVariant(true));
        QCOMPARE(stored(QStringLiteral("AutoSync")), QVariant(false));
        QCOMPARE(stored(QStringLiteral("ManualUpdate")), QVariant(false));
        QCOMPARE(stored(QStringLiteral("Language")), QVariant(0));
        // VerifyWrites is compared through CSettings because it is stored as a string such as
        // "none", not as the enum value.
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_FULL);
    }

    void cancelAfterChanges_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QVariant>("expected");
        // Toggling twice brings the button back to "Off", yet the dialog still counts as modified
        // and asks. With "No" the key stays absent.
        QTest::newRow("twice, No") << 2 << QMessageBox::No << QVariant();
        QTest::newRow("once, No") << 1 << QMessageBox::No << QVariant();
        QTest::newRow("once, Yes") << 1 << QMessageBox::Yes << QVariant(true);
    }
    void cancelAfterChanges()
    {
        QFETCH(int, toggles);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QVariant, expected);
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // Queued before the dialog exists, so the one question at Cancel takes this answer.
        prompter->answers.enqueue(answer);
        CSettingsDlg dialog;
        for (int i = 0; i < toggles; ++i)
            child<QPushButton>(dialog, "autoSyncButton")->click();
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(prompter->asked.size(), 1);
        const JPrompter::stMessage& asked = prompter->asked.first();
        QCOMPARE(asked.strText, QStringLiteral("Preferences were modified?"));
        QCOMPARE(asked.strInformativeText,
            QStringLiteral("Changes were made to the Preferences. Do you wish to keep these changes?"));
        QCOMPARE(asked.defaultButton, QMessageBox::Yes);
        // "Yes" turns Cancel into an accept that stores the change, giving AutoSync true after one
        // toggle.
        QCOMPARE(dialog.result(), int(answer == QMessageBox::Yes ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(stored(QStringLiteral("AutoSync")), expected);
    }

    // The installed languages by their own names; the choice is stored by code for the next
    // start, and "Language" keeps the index other versions read.
    void languageChoiceIsStored()
    {
        CSettingsDlg dialog;
        auto* languages = child<QComboBox>(dialog, "languageComboBox");
        QStringList names;
        // Item 0 is the "As the system" entry, so the installed names start at index 1.
        for (int i = 1; i < languages->count(); ++i)
            names << languages->itemText(i);
        QCOMPARE(names, QStringList({"English", "Deutsch", "Español"}));
        languages->setCurrentIndex(languages->findText(QStringLiteral("Deutsch")));
        QVERIFY(dialog.isModified());
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(CSettings::storedUiLanguage(), QStringLiteral("de"));
        // Choosing Deutsch stores the code "de" while "Language" stays 0.
        QCOMPARE(stored(QStringLiteral("Language")), QVariant(0));
        CSettingsDlg again;
        QCOMPARE(child<QComboBox>(again, "languageComboBox")->currentText(), QStringLiteral("Deutsch"));
        // A new dialog selects the stored language and does not count that selection as a change.
        QVERIFY(!again.isModified());
    }

    void writesSettingsReachTheStore()
    {
        CSettingsDlg dialog;
        // The combo's indices follow the E_VERIFY values, so an index stands for a mode.
        child<QComboBox>(dialog, "verifyWritesComboBox")->setCurrentIndex(int(E_VERIFY_SIZE_ONLY));
        child<QSpinBox>(dialog, "snapshotSetsSpinBox")->setValue(12);
        child<QSpinBox>(dialog, "snapshotSizeSpinBox")->setValue(512);
        QCOMPARE(child<QComboBox>(dialog, "newLoopsComboBox")->currentIndex(), 0); // once, as before
        child<QComboBox>(dialog, "newLoopsComboBox")->setCurrentIndex(1);
        QVERIFY(dialog.isModified());
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_SIZE_ONLY);
        QCOMPARE(CSettings::storedSnapshotSets(), 12);
        // The spin box is in MiB: 512 gives 536870912 bytes. qint64 matters for large values,
        // since the default 2048 MiB would be 2147483648, one past INT_MAX.
        QCOMPARE(CSettings::storedSnapshotBytes(), qint64(512) * 1024 * 1024);
        // What the program's writes to the pedal then use.
        QCOMPARE(writesettings::verifyMode(), E_VERIFY_SIZE_ONLY);
        // Index 1 of the new-loops combo is what sets bNewLoopsLoop in the settings used for pedal
        // writes.
        QVERIFY(writesettings::pedalSettings(QString(), nullptr).bNewLoopsLoop);
        // The next dialog shows what was stored.
        CSettingsDlg again;
        QCOMPARE(child<QComboBox>(again, "verifyWritesComboBox")->currentIndex(), int(E_VERIFY_SIZE_ONLY));
        QCOMPARE(child<QComboBox>(again, "newLoopsComboBox")->currentIndex(), 1);
        QVERIFY(!again.isModified());
    }

    // "No" under "Check At Startup:" is stored as ManualUpdate, and then a detection starts no
    // check; without it only the first detection of a run reads the catalogue.
    void checkAtStartup_data()
    {
        QTest::addColumn<bool>("chooseNo");
        QTest::addColumn<int>("catalogueReads");
        QTest::newRow("Yes") << false << 1;
        QTest::newRow("No") << true << 0;
    }
    void checkAtStartup()
    {
        QFETCH(bool, chooseNo);
        QFETCH(int, catalogueReads);
        {
            // The scope destroys the dialog before the store is read and before the main window
            // reads the setting.
            CSettingsDlg dialog;
            // Clicked where it is shown, as a user clicks it.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // Only the "No" row clicks; the "Yes" row keeps the default startup choice checked.
            if (chooseNo)
                QTest::mouseClick(child<QRadioButton>(dialog, "manualRadioButton"), Qt::LeftButton);
            press(dialog, QDialogButtonBox::Ok);
        }
        QCOMPARE(stored(QStringLiteral("ManualUpdate")), QVariant(chooseNo));

        // A local server stands in for the catalogue, and the environment variable points the
        // update check at it. The previous value is restored at the end.
        HttpServer server;
        QVERIFY(server.start());
        server.serve(QStringLiteral("/cat.xml"), {200, "<Config/>", "text/xml"});
        const QByteArray previous = qgetenv("LOOPDESK_UPDATE_URL");
        qputenv("LOOPDESK_UPDATE_URL", server.url(QStringLiteral("/cat.xml")).toString().toUtf8());
        ScopedScriptedPrompter prompter;
        // Clears the status line so that last() can only show what this run's check wrote.
        statusline::show(QString());
        {
            JMainWindow window;
            stDeviceData device;
            device.strDeviceId = QStringLiteral("/dev/null");
            window.onDeviceDetected(device);
            // Expects at most one catalogue read in total, so a repeated detection must not start
            // another check.
            window.onDeviceDetected(device); // a second detection in the same run
            // Waits until the count matches. In the "No" row it matches at once, so the following
            // wait is what catches a late read.
            QTRY_COMPARE(server.requests().size(), catalogueReads);
            QTest::qWait(testtiming::scaled(300)); // no later read either
            QCOMPARE(server.requests().size(), catalogueReads);
            // No pedal answered who-am-I: the check says so on the status line, not in a box.
            QVERIFY(prompter->asked.isEmpty());
            // With /dev/null as the device, nothing answers. The check reports this on the status
            // line only when a read took place.
            QCOMPARE(statusline::last().startsWith(QStringLiteral("Firmware check not possible")),
                catalogueReads == 1);
        }
        qputenv("LOOPDESK_UPDATE_URL", previous);
    }

    // Laid out, every text is seen whole, every control gets the room it asks for and nothing is
    // cut off at a side: with the usual font, a bigger one and longer translations. Where the
    // screen is too short for the groups, they scroll and the dialog's buttons stay in view.
    void textsFitTheirControls_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::addColumn<bool>("longerTexts");
        QTest::newRow("usual font") << 1.0 << false;
        QTest::newRow("font 1.5 times") << 1.5 << false;
        QTest::newRow("font twice") << 2.0 << false;
        QTest::newRow("longer texts") << 1.0 << true;
    }
    void textsFitTheirControls()
    {
        QFETCH(qreal, fontScale);
        QFETCH(bool, longerTexts);
        const QFont usual = QApplication::font();
        LongerTexts translation;
        // The guard restores the font and removes the translator even when a failed QVERIFY
        // returns early.
        const auto restore = qScopeGuard([&] {
            QApplication::setFont(usual);
            QCoreApplication::removeTranslator(&translation);
        });
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * fontScale);
        QApplication::setFont(font);
        if (longerTexts)
            QCoreApplication::installTranslator(&translation);
        CSettingsDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog must never grow taller than the screen's usable height, whatever the font.
        QVERIFY(dialog.height() <= dialog.screen()->availableGeometry().height());
        const auto* groups = child<QScrollArea>(dialog, "groupsArea");
        // Only at the usual font must the scroll area be exactly as tall as its page; bigger fonts
        // may scroll.
        if (fontScale == 1.0) { // as big as its contents: no scrolling, no gap
            QVERIFY(!groups->verticalScrollBar()->isVisible());
            QCOMPARE(groups->height(), groups->widget()->sizeHint().height());
        }
        // The buttons lie outside the scrolling page, and each must sit wholly inside the dialog
        // so it stays reachable.
        for (const char* button : {"buttonBox", "resetButton"}) {
            const QWidget* w = child<QWidget>(dialog, button);
            QVERIFY(dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size())));
        }
        int checked = 0;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Hidden widgets and separate windows, such as combo popups, have no place in the
            // dialog's layout.
            if (!w->isVisibleTo(&dialog) || w->isWindow())
                continue;
            const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                           : w->objectName();
            // Within the page that scrolls, or within the dialog.
            const QWidget* page = groups->widget()->isAncestorOf(w) ? groups->widget() : &dialog;
            const QRect where(w->mapTo(page, QPoint(0, 0)), w->size());
            QVERIFY2(page->rect().contains(where), qPrintable(name));
            // No page control may reach past the viewport's width, since nothing scrolls sideways.
            // Widgets directly in the dialog are exempt.
            QVERIFY2(where.right() < groups->viewport()->width() || page == &dialog, qPrintable(name));
            QString text;
            int room = w->width();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
                // For a label, contentsRect leaves out margins and frame, giving the width the
                // text can actually use.
                room = label->contentsRect().width();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
                // Buttons must get their full size hint. Other controls without text need only
                // their minimum size hint when it is valid.
                QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(name));
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                text = group->title();
            } else if (w->minimumSizeHint().isValid()) {
                QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(name));
            }
            // Empty text measures zero and passes, so only labels, buttons and group titles are
            // really tested here.
            QVERIFY2(w->fontMetrics().horizontalAdvance(shown(text)) <= room,
                qPrintable(QStringLiteral("%1: '%2' in %3 pixels").arg(name, text).arg(room)));
            checked += text.isEmpty() ? 0 : 1;
        }
        // Counts only widgets with text, so an empty or wrongly built dialog cannot pass.
        QVERIFY(checked >= 20); // the dialog was looked at, not an empty one
    }

    // Tab goes down the dialog; each label's Alt key reaches its control and brings it into view,
    // no key is taken twice, and a screen reader has a name for every control.
    void keyboardAndScreenReaderReachEveryControl_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("usual font") << 1.0;
        QTest::newRow("font too big for the screen") << 3.0;
    }
    void keyboardAndScreenReaderReachEveryControl()
    {
        QFETCH(qreal, fontScale);
        const QFont usual = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * fontScale);
        QApplication::setFont(font);
        CSettingsDlg dialog;
        dialog.show();
        // Waits for the dialog to be active, not just exposed, because the key presses below go to
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const auto* groups = child<QScrollArea>(dialog, "groupsArea");
        // At three times the font the groups no longer fit and must scroll; at the usual size they
        // must not.
        QCOMPARE(groups->verticalScrollBar()->isVisible(), fontScale > 1.0);
        // Where a control is, the groups unscrolled: the buttons under them come last.
        const auto place = [&](const QWidget* w) {
            const QWidget* page = groups->widget();
            // A widget outside the page is placed below it by shifting its origin down by the page
            // height. A button at dialog y 400 under a 600-pixel page gets y 1000, after every
            // grouped control.
            return page->isAncestorOf(w) ? QRect(w->mapTo(page, QPoint(0, 0)), w->size())
                                         : QRect(w->mapTo(&dialog, QPoint(0, page->height())), w->size());
        };
        const QList<QWidget*> chain = tabChain(dialog);
        QVERIFY(chain.size() >= 13);
        for (qsizetype i = 1; i < chain.size(); ++i) {
            const QRect before = place(chain.at(i - 1));
            const QRect after = place(chain.at(i));
            // A control counts as on the same row when its centre falls within the previous
            // control's height; such a control must lie further right. Otherwise it must start
            // below the previous one.
            const bool sameRow = after.center().y() >= before.top() && after.center().y() <= before.bottom();
            QVERIFY2(sameRow ? after.left() > before.left() : after.top() > before.bottom(),
                qPrintable(chain.at(i)->objectName()));
        }
        for (QWidget* w : chain) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            QVERIFY(accessible != nullptr);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        }

        QStringList keys;
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            keys << QKeySequence::mnemonic(button->text()).toString();
        int buddies = 0;
        // Bottom up, so that each control has to be scrolled to.
        QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        std::sort(
            labels.begin(), labels.end(), [&](QLabel* a, QLabel* b) { return place(a).y() > place(b).y(); });
        for (const QLabel* label : std::as_const(labels)) {
            if (label->buddy() == nullptr)
                continue;
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            // Every label with a buddy must carry a mnemonic, even when its buddy is hidden.
            QVERIFY2(!key.isEmpty(), qPrintable(label->text()));
            keys << key.toString();
            // A hidden buddy's key still counts for duplicates but cannot take focus, so it is not
            // pressed.
            if (!label->buddy()->isVisibleTo(&dialog))
                continue;
            QTest::keySequence(&dialog, key);
            QCOMPARE(QApplication::focusWidget(), label->buddy());
            const QRect seen(label->buddy()->mapTo(groups->viewport(), QPoint(0, 0)), label->buddy()->size());
            // The buddy must lie wholly inside the viewport, which proves the scroll area brought
            // it into view.
            QVERIFY2(groups->viewport()->rect().contains(seen), qPrintable(label->buddy()->objectName()));
            ++buddies;
        }
        QVERIFY(buddies >= 8);
        keys.removeAll(QString());
        // The set is only smaller than the list when some key appears twice.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    }

    // "Move the library to …" asks for a folder through the prompter, moves the library there
    // and says so, naming the folder kept; a folder it refuses leaves everything as it was.
    void moveTheLibrary_data()
    {
        QTest::addColumn<bool>("targetEmpty");
        QTest::newRow("into an empty folder") << true;
        QTest::newRow("into a folder with files") << false;
    }
    void moveTheLibrary()
    {
        QFETCH(bool, targetEmpty);
        // Captured before the move; the guard then forgets the kept folder and deletes this path.
        const QString library = paths::libraryFolder();
        const auto removeLibrary = qScopeGuard([&] {
            paths::keepLibraryFolderForThisRun(QString());
            QDir(library).removeRecursively();
        });
        // Gives the library a file, so that a move can be seen at the target.
        testfiles::put(paths::libraryAudioFolder() + QStringLiteral("/Loop.wav"), testfiles::pedalWav(100));
        QTemporaryDir elsewhere;
        if (!targetEmpty)
            testfiles::put(elsewhere.filePath(QStringLiteral("notes.txt")), "mine");
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        // The folder answer serves the folder request, and Ok serves the single message that
        // follows.
        prompter->fileAnswers.enqueue({elsewhere.path()});
        prompter->answers.enqueue(QMessageBox::Ok);
        CSettingsDlg dialog;
        QVERIFY(!child<QLineEdit>(dialog, "libraryNextEdit")->isVisibleTo(&dialog));
        child<QPushButton>(dialog, "moveLibraryButton")->click();

        QCOMPARE(prompter->fileRequests.size(), 1);
        QCOMPARE(prompter->fileRequests.first().eMode, JPrompter::stFileRequest::Mode::ExistingFolder);
        QCOMPARE(prompter->asked.size(), 1);
        const JPrompter::stMessage& told = prompter->asked.first();
        // On success the message names the target. A non-empty target is refused with a warning
        // that says "not empty".
        QVERIFY2(told.strText.contains(targetEmpty ? elsewhere.path() : QStringLiteral("not empty")),
            qPrintable(told.strText));
        QVERIFY2(told.strInformativeText.contains(library), qPrintable(told.strInformativeText));
        QCOMPARE(told.eKind, targetEmpty ? JPrompter::Kind::Information : JPrompter::Kind::Warning);
        // A folder is recorded only for a move that succeeded; a refusal leaves the record empty.
        QCOMPARE(paths::recordedLibraryFolder(), targetEmpty ? elsewhere.path() : QString());
        // The folder in use for this run is unchanged; a successful move shows the next folder in
        // a separate edit.
        QCOMPARE(child<QLineEdit>(dialog, "libraryFolderEdit")->text(), library);
        QCOMPARE(child<QLineEdit>(dialog, "libraryNextEdit")->isVisibleTo(&dialog), targetEmpty);
        // The library lands in a "Library" subfolder of the chosen folder.
        QCOMPARE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("Library/Loop.wav"))), targetEmpty);
        // Moving is not a preference: the dialog has nothing to store for it.
        QVERIFY(!dialog.isModified());
    }
};

LOOPDESK_GUI_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
