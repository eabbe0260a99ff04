#include "support/httpserver.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/timing.h"
#include "ui/settings/csettingsdlg.h"
#include "ui/shell/jmainwindow.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/writesettings.h"
#include "update/csettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

namespace {
QVariant stored(const QString& strKey)
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR"))
        .value(QStringLiteral("Settings/") + strKey);
}

template <typename T> T* child(const QDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no %s", name);
    return widget;
}

void press(const QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
}
} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Loopdesk ZR")).clear();
        CSettings::destroyInstance();
    }

    void firstRunShowsTheDefaults()
    {
        ScopedScriptedPrompter prompter;
        prompter->strict = true;
        CSettingsDlg dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("settingsDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QVERIFY(child<QRadioButton>(dialog, "startupRadioButton")->isChecked());
        QVERIFY(!child<QRadioButton>(dialog, "manualRadioButton")->isChecked());
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("Off"));
        QCOMPARE(child<QComboBox>(dialog, "languageComboBox")->currentText(), QStringLiteral("English"));
        QCOMPARE(child<QComboBox>(dialog, "verifyWritesComboBox")->currentIndex(), int(E_VERIFY_FULL));
        QCOMPARE(child<QSpinBox>(dialog, "snapshotSetsSpinBox")->value(), 50);
        QCOMPARE(child<QSpinBox>(dialog, "snapshotSizeSpinBox")->value(), 2048);
        QVERIFY(!dialog.values().bPreserveLoop); // a missing key reads as off
        QVERIFY(!dialog.isModified());
        // Cancel without a change closes without a question.
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(prompter->asked.isEmpty());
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
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("On"));
        child<QPushButton>(dialog, "resetButton")->click();
        QCOMPARE(child<QPushButton>(dialog, "autoSyncButton")->text(), QStringLiteral("Off"));
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(stored(QStringLiteral("PreserveLoop")), QVariant(true));
        QCOMPARE(stored(QStringLiteral("AutoSync")), QVariant(false));
        QCOMPARE(stored(QStringLiteral("ManualUpdate")), QVariant(false));
        QCOMPARE(stored(QStringLiteral("Language")), QVariant(0));
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_FULL);
    }

    void cancelAfterChanges_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QVariant>("expected");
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
        QCOMPARE(dialog.result(), int(answer == QMessageBox::Yes ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(stored(QStringLiteral("AutoSync")), expected);
    }

    void writesSettingsReachTheStore()
    {
        CSettingsDlg dialog;
        child<QComboBox>(dialog, "verifyWritesComboBox")->setCurrentIndex(int(E_VERIFY_SIZE_ONLY));
        child<QSpinBox>(dialog, "snapshotSetsSpinBox")->setValue(12);
        child<QSpinBox>(dialog, "snapshotSizeSpinBox")->setValue(512);
        QVERIFY(dialog.isModified());
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(CSettings::storedVerifyWrites(), E_VERIFY_SIZE_ONLY);
        QCOMPARE(CSettings::storedSnapshotSets(), 12);
        QCOMPARE(CSettings::storedSnapshotBytes(), qint64(512) * 1024 * 1024);
        // What the program's writes to the pedal then use.
        QCOMPARE(writesettings::verifyMode(), E_VERIFY_SIZE_ONLY);
        // The next dialog shows what was stored.
        CSettingsDlg again;
        QCOMPARE(child<QComboBox>(again, "verifyWritesComboBox")->currentIndex(), int(E_VERIFY_SIZE_ONLY));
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
            CSettingsDlg dialog;
            if (chooseNo)
                QTest::mouseClick(child<QRadioButton>(dialog, "manualRadioButton"), Qt::LeftButton);
            press(dialog, QDialogButtonBox::Ok);
        }
        QCOMPARE(stored(QStringLiteral("ManualUpdate")), QVariant(chooseNo));

        HttpServer server;
        QVERIFY(server.start());
        server.serve(QStringLiteral("/cat.xml"), {200, "<Config/>", "text/xml"});
        const QByteArray previous = qgetenv("LOOPDESK_UPDATE_URL");
        qputenv("LOOPDESK_UPDATE_URL", server.url(QStringLiteral("/cat.xml")).toString().toUtf8());
        ScopedScriptedPrompter prompter;
        statusline::show(QString());
        {
            JMainWindow window;
            stDeviceData device;
            device.strDeviceId = QStringLiteral("/dev/null");
            window.onDeviceDetected(device);
            window.onDeviceDetected(device); // a second detection in the same run
            QTRY_COMPARE(server.requests().size(), catalogueReads);
            QTest::qWait(testtiming::scaled(300)); // no later read either
            QCOMPARE(server.requests().size(), catalogueReads);
            // No pedal answered who-am-I: the check says so on the status line, not in a box.
            QVERIFY(prompter->asked.isEmpty());
            QCOMPARE(statusline::last().startsWith(QStringLiteral("Firmware check not possible")),
                catalogueReads == 1);
        }
        qputenv("LOOPDESK_UPDATE_URL", previous);
    }
};

LOOPDESK_GUI_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
