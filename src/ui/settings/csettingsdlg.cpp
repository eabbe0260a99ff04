#include "ui/settings/csettingsdlg.h"

#include "core/logging.h"
#include "ui/prompt/jprompter.h"
#include "ui/update/cfirmwareupdate.h"
#include "update/csettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {
constexpr int kWidth = 535;
constexpr int kHeight = 502; // the usual 357, and the group for writes to the pedal
constexpr int kLabelX = 20;
constexpr int kFieldX = 175;
constexpr int kLabelWidth = 150;

QLabel* label(const QString& strText, QWidget* pParent, int iY)
{
    auto* l = new QLabel(strText, pParent);
    l->setGeometry(kLabelX, iY, kLabelWidth, 26);
    return l;
}

QGroupBox* group(const QString& strTitle, QWidget* pParent, int iY, int iHeight)
{
    auto* g = new QGroupBox(strTitle, pParent);
    g->setGeometry(20, iY, kWidth - 40, iHeight);
    return g;
}
} // namespace

CSettingsDlg::CSettingsDlg(QWidget* pParent)
    : QDialog(pParent)
{
    J_TRACE();
    buildLayout();
    connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &CSettingsDlg::onAccept);
    connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &CSettingsDlg::onReject);
    connect(m_pFirmwareUpdateButton, &QPushButton::clicked, this, &CSettingsDlg::checkForFirmwareUpdate);
    connect(m_pAutoSyncButton, &QPushButton::clicked, this, &CSettingsDlg::autoSyncOnOff);
    connect(m_pAutoBackupButton, &QPushButton::clicked, this, &CSettingsDlg::autoBackupOnOff);
    connect(m_pLanguageComboBox, &QComboBox::currentIndexChanged, this, &CSettingsDlg::changeLanguage);
    connect(m_pManualRadioButton, &QRadioButton::clicked, this, &CSettingsDlg::setManualUpdate);
    connect(m_pStartupRadioButton, &QRadioButton::clicked, this, &CSettingsDlg::setStartupUpdate);
    connect(m_pResetButton, &QPushButton::clicked, this, &CSettingsDlg::resetToDefaults);
    connect(
        m_pVerifyWritesComboBox, &QComboBox::currentIndexChanged, this, &CSettingsDlg::changeVerifyWrites);
    connect(m_pSnapshotSetsSpinBox, &QSpinBox::valueChanged, this, &CSettingsDlg::changeSnapshotLimits);
    connect(m_pSnapshotSizeSpinBox, &QSpinBox::valueChanged, this, &CSettingsDlg::changeSnapshotLimits);

    CSettings::instance()->readSettings();
    extractSettings();
    m_bModified = false;
    updateDialog();
}

CSettingsDlg::~CSettingsDlg() = default;

CSettingsDlg* CSettingsDlg::openDialog(QWidget* pParent)
{
    auto* dialog = new CSettingsDlg(pParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
    return dialog;
}

void CSettingsDlg::buildLayout()
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Preferences"));
    setFixedSize(kWidth, kHeight);

    QGroupBox* firmware = group(tr("Firmware Update"), this, 15, 75);
    label(tr("Check At Startup:"), firmware, 32);
    m_pStartupRadioButton = new QRadioButton(tr("Yes"), firmware);
    m_pStartupRadioButton->setObjectName(QStringLiteral("startupRadioButton"));
    m_pStartupRadioButton->setGeometry(kFieldX, 32, 60, 26);
    m_pManualRadioButton = new QRadioButton(tr("No"), firmware);
    m_pManualRadioButton->setObjectName(QStringLiteral("manualRadioButton"));
    m_pManualRadioButton->setGeometry(kFieldX + 70, 32, 60, 26);
    auto* startup = new QButtonGroup(firmware);
    startup->addButton(m_pStartupRadioButton);
    startup->addButton(m_pManualRadioButton);
    m_pFirmwareUpdateButton = new QPushButton(tr("Check Now"), firmware);
    m_pFirmwareUpdateButton->setObjectName(QStringLiteral("firmwareUpdateButton"));
    m_pFirmwareUpdateButton->setGeometry(345, 30, 125, 30);
    m_pFirmwareUpdateButton->setAutoDefault(false);

    QGroupBox* sync = group(tr("Device Synchronization"), this, 100, 70);
    label(tr("Auto Synchronize:"), sync, 30);
    m_pAutoSyncButton = new QPushButton(sync);
    m_pAutoSyncButton->setObjectName(QStringLiteral("autoSyncButton"));
    m_pAutoSyncButton->setGeometry(kFieldX, 28, 80, 30);
    m_pAutoSyncButton->setAutoDefault(false);

    QGroupBox* ui = group(tr("Interface"), this, 180, 70);
    label(tr("Language:"), ui, 30);
    m_pLanguageComboBox = new QComboBox(ui);
    m_pLanguageComboBox->setObjectName(QStringLiteral("languageComboBox"));
    m_pLanguageComboBox->setToolTip(tr("Select language"));
    m_pLanguageComboBox->addItem(tr("English"));
    m_pLanguageComboBox->setGeometry(kFieldX, 30, 180, 28);

    QGroupBox* writes = group(tr("Writing To The Pedal"), this, 260, 175);
    label(tr("Verify writes:"), writes, 30);
    m_pVerifyWritesComboBox = new QComboBox(writes);
    m_pVerifyWritesComboBox->setObjectName(QStringLiteral("verifyWritesComboBox"));
    m_pVerifyWritesComboBox->setToolTip(tr("How a loop written to the pedal is checked"));
    // Items in the order of E_VERIFY_WRITES.
    m_pVerifyWritesComboBox->addItem(tr("Full (read back)"));
    m_pVerifyWritesComboBox->addItem(tr("Size only"));
    m_pVerifyWritesComboBox->addItem(tr("None"));
    m_pVerifyWritesComboBox->setGeometry(kFieldX, 30, 180, 28);
    label(tr("Snapshots kept:"), writes, 65);
    m_pSnapshotSetsSpinBox = new QSpinBox(writes);
    m_pSnapshotSetsSpinBox->setObjectName(QStringLiteral("snapshotSetsSpinBox"));
    m_pSnapshotSetsSpinBox->setToolTip(
        tr("Copies of pedal slots kept from before they were changed; as many backups are kept besides"));
    m_pSnapshotSetsSpinBox->setRange(CSettings::kMinSnapshotSets, CSettings::kMaxSnapshotSets);
    m_pSnapshotSetsSpinBox->setGeometry(kFieldX, 65, 100, 28);
    label(tr("Snapshot space:"), writes, 100);
    m_pSnapshotSizeSpinBox = new QSpinBox(writes);
    m_pSnapshotSizeSpinBox->setObjectName(QStringLiteral("snapshotSizeSpinBox"));
    m_pSnapshotSizeSpinBox->setToolTip(
        tr("The most disk space the snapshots may take; the backups may take as much besides"));
    m_pSnapshotSizeSpinBox->setRange(CSettings::kMinSnapshotMiB, CSettings::kMaxSnapshotMiB);
    m_pSnapshotSizeSpinBox->setSuffix(tr(" MB"));
    m_pSnapshotSizeSpinBox->setGeometry(kFieldX, 100, 130, 28);
    label(tr("Daily backup:"), writes, 135);
    m_pAutoBackupButton = new QPushButton(writes);
    m_pAutoBackupButton->setObjectName(QStringLiteral("autoBackupButton"));
    m_pAutoBackupButton->setToolTip(tr("Backs up the pedal at its first connection of a day"));
    m_pAutoBackupButton->setGeometry(kFieldX, 133, 80, 30);
    m_pAutoBackupButton->setAutoDefault(false);

    m_pResetButton = new QPushButton(tr("Reset To Defaults"), this);
    m_pResetButton->setObjectName(QStringLiteral("resetButton"));
    m_pResetButton->setGeometry(20, kHeight - 50, 150, 32);
    m_pResetButton->setAutoDefault(false);
    m_pButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pButtonBox->setObjectName(QStringLiteral("buttonBox"));
    m_pButtonBox->setGeometry(kWidth - 220, kHeight - 50, 200, 32);
}

void CSettingsDlg::extractSettings()
{
    const CSettings& s = *CSettings::instance();
    m_values = {s.bAutoSync, s.iLanguage, s.bManualUpdate, s.bPreserveLoop, s.eVerifyWrites, s.iSnapshotSets,
        s.iSnapshotMiB, s.bAutoBackup};
}

void CSettingsDlg::updateDialog()
{
    m_bUpdating = true;
    m_pLanguageComboBox->setCurrentIndex(m_values.iLanguage);
    m_pManualRadioButton->setChecked(m_values.bManualUpdate);
    m_pStartupRadioButton->setChecked(!m_values.bManualUpdate);
    m_pAutoSyncButton->setText(m_values.bAutoSync ? tr("On") : tr("Off"));
    m_pAutoBackupButton->setText(m_values.bAutoBackup ? tr("On") : tr("Off"));
    m_pVerifyWritesComboBox->setCurrentIndex(int(m_values.eVerifyWrites));
    m_pSnapshotSetsSpinBox->setValue(m_values.iSnapshotSets);
    m_pSnapshotSizeSpinBox->setValue(m_values.iSnapshotMiB);
    m_bUpdating = false;
}

void CSettingsDlg::modified()
{
    m_bModified = true;
}

void CSettingsDlg::setManualUpdate()
{
    m_values.bManualUpdate = true;
    modified();
    updateDialog();
}

void CSettingsDlg::setStartupUpdate()
{
    m_values.bManualUpdate = false;
    modified();
    updateDialog();
}

void CSettingsDlg::autoSyncOnOff()
{
    m_values.bAutoSync = !m_values.bAutoSync;
    modified();
    updateDialog();
}

void CSettingsDlg::autoBackupOnOff()
{
    m_values.bAutoBackup = !m_values.bAutoBackup;
    modified();
    updateDialog();
}

void CSettingsDlg::preserveOnOff()
{
    m_values.bPreserveLoop = !m_values.bPreserveLoop;
    modified();
    updateDialog();
}

void CSettingsDlg::changeLanguage()
{
    if (m_bUpdating)
        return;
    const int index = m_pLanguageComboBox->currentIndex();
    if (index < 0 || index == m_values.iLanguage)
        return;
    m_values.iLanguage = index;
    modified();
    updateDialog();
}

void CSettingsDlg::changeVerifyWrites()
{
    if (m_bUpdating)
        return;
    m_values.eVerifyWrites = E_VERIFY_WRITES(m_pVerifyWritesComboBox->currentIndex());
    modified();
}

void CSettingsDlg::changeSnapshotLimits()
{
    if (m_bUpdating)
        return;
    m_values.iSnapshotSets = m_pSnapshotSetsSpinBox->value();
    m_values.iSnapshotMiB = m_pSnapshotSizeSpinBox->value();
    modified();
}

void CSettingsDlg::resetToDefaults()
{
    CSettings::instance()->resetToDefaults();
    extractSettings();
    updateDialog();
    modified();
}

void CSettingsDlg::checkForFirmwareUpdate()
{
    J_TRACE();
    // The check waits in an event loop of its own: the dialog must not end under it.
    const QPointer<CSettingsDlg> guard(this);
    m_bChecking = true;
    m_pButtonBox->setEnabled(false);
    m_pFirmwareUpdateButton->setEnabled(false);
    CFirmwareUpdate updater(this);
    updater.update();
    if (guard.isNull())
        return;
    m_bChecking = false;
    m_pButtonBox->setEnabled(true);
    m_pFirmwareUpdateButton->setEnabled(true);
}

void CSettingsDlg::store()
{
    CSettings& s = *CSettings::instance();
    s.bAutoSync = m_values.bAutoSync;
    s.iLanguage = m_values.iLanguage;
    s.bManualUpdate = m_values.bManualUpdate;
    s.bPreserveLoop = m_values.bPreserveLoop;
    s.eVerifyWrites = m_values.eVerifyWrites;
    s.iSnapshotSets = m_values.iSnapshotSets;
    s.iSnapshotMiB = m_values.iSnapshotMiB;
    s.bAutoBackup = m_values.bAutoBackup;
    s.writeSettings();
}

void CSettingsDlg::onAccept()
{
    J_TRACE();
    store();
    accept();
}

void CSettingsDlg::onReject()
{
    J_TRACE();
    if (!m_bModified) {
        QDialog::reject();
        return;
    }
    JPrompter::stMessage message;
    message.eKind = JPrompter::Kind::Question;
    message.strTitle = tr("Preferences");
    message.strText = tr("Preferences were modified?");
    message.strInformativeText
        = tr("Changes were made to the Preferences. Do you wish to keep these changes?");
    message.buttons = QMessageBox::Yes | QMessageBox::No;
    message.defaultButton = QMessageBox::Yes;
    if (JPrompter::instance().message(this, message) == QMessageBox::Yes) {
        onAccept();
        return;
    }
    QDialog::reject();
}

void CSettingsDlg::reject()
{
    // Escape and the window's close button ask as Cancel does; not while a check runs.
    if (m_bChecking)
        return;
    onReject();
}
