/*
 * Builds the preferences dialog and edits a copy of the CSettings singleton's values, m_values,
 * which goes back to the singleton and to storage only when accepted. Each control's signal
 * changes m_values, marks the dialog modified and, where needed, calls updateDialog, which writes
 * m_values back into the controls. While it does so, m_bUpdating makes the change handlers ignore
 * the signals their own updates raise. The firmware check and the library move each wait in an
 * event loop with OK/Cancel and the other long actions disabled. A QPointer guard covers the
 * dialog being deleted meanwhile, and reject does nothing while either runs. The groups sit in a
 * scroll area whose height is capped by the screen, so the buttons stay visible.
 */
#include "ui/settings/csettingsdlg.h"

#include "core/logging.h"
#include "core/paths.h"
#include "core/uilanguage.h"
#include "library/librarymove.h"
#include "ui/prompt/jprompter.h"
#include "ui/update/cfirmwareupdate.h"
#include "update/csettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// A field and what belongs beside it, at their natural widths at the left of the row. A layout,
// not a widget: the controls stay siblings of their label, where a screen reader looks for it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch after the widgets keeps them at their natural width and pushes the free space to
    // the right.
    layout->addStretch(1);
    return layout;
}

// Fields keep their natural width but for those made to stretch (the folder fields).
QFormLayout* form(QGroupBox* pGroup)
{
    auto* layout = new QFormLayout(pGroup);
    // Only fields whose size policy expands, such as the read-only folder line edits, take the
    // row's extra width.
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return layout;
}

// The groups, whole where the screen has room for them; where it has not (a big scale factor on a
// small screen) they scroll, and the buttons under them stay in view.
class GroupsArea : public QScrollArea {
public:
    GroupsArea()
    {
        // A control reached by its Alt key comes into view as one reached by Tab does.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
            // The connection uses this area as its context, so it ends when the area is destroyed.
            // Only focus landing inside the scrolled page scrolls.
            if (pNow != nullptr && widget() != nullptr && widget()->isAncestorOf(pNow))
                ensureWidgetVisible(pNow);
        });
    }

    // What the dialog needs besides this area, in height: its buttons, margins and title bar.
    int iReserve = 0;

    QSize sizeHint() const override
    {
        const QSize content = widget()->sizeHint();
        const int frame = 2 * frameWidth();
        // The height is capped by the room the screen leaves. Content 900 pixels tall with 700 of
        // room asks for 700.
        const int height = std::min(content.height(), room());
        // The vertical bar's width is added only when the height was capped, since only then does
        // the bar appear.
        const int bar = height < content.height() ? verticalScrollBar()->sizeHint().width() : 0;
        return {content.width() + bar + frame, height + frame};
    }

    // Never less than the screen allows: a window sized by itself takes at most two thirds of it.
    QSize minimumSizeHint() const override
    {
        const int frame = 2 * frameWidth();
        // Uses the content's preferred height, capped like sizeHint, so the dialog cannot shrink
        // to a height where the groups scroll needlessly; only the width falls back to the
        // content's minimum.
        const int height = std::min(widget()->sizeHint().height(), room());
        const int bar = height < widget()->sizeHint().height() ? verticalScrollBar()->sizeHint().width() : 0;
        return {widget()->minimumSizeHint().width() + bar + frame, height + frame};
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // The groups changed (a row shown or hidden): the dialog asks this area's size again.
        if (pWatched == widget() && pEvent->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The base class still handles its own events for the page.
        return QScrollArea::eventFilter(pWatched, pEvent);
    }

private:
    int room() const
    {
        const QScreen* pScreen = screen();
        // Screen height minus what the dialog needs besides this area and the frame, never below
        // 0. An available height of 1040 with a reserve of 120 and no frame leaves 920; with no
        // screen there is no cap.
        return pScreen != nullptr
            ? std::max(pScreen->availableGeometry().height() - iReserve - 2 * frameWidth(), 0)
            : QWIDGETSIZE_MAX;
    }
};

QLineEdit* folderField(const QString& strObjectName, const QString& strAccessibleName)
{
    auto* field = new QLineEdit;
    field->setObjectName(strObjectName);
    // Read-only: the folders are shown here and only changed by moving the library.
    field->setReadOnly(true);
    field->setAccessibleName(strAccessibleName);
    // At least 40 average characters wide, so a typical path shows without a scroll.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 40);
    return field;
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
    connect(m_pMoveLibraryButton, &QPushButton::clicked, this, &CSettingsDlg::moveLibrary);
    connect(
        m_pVerifyWritesComboBox, &QComboBox::currentIndexChanged, this, &CSettingsDlg::changeVerifyWrites);
    connect(m_pNewLoopsComboBox, &QComboBox::currentIndexChanged, this, &CSettingsDlg::changeNewLoopsPlay);
    connect(m_pSnapshotSetsSpinBox, &QSpinBox::valueChanged, this, &CSettingsDlg::changeSnapshotLimits);
    connect(m_pSnapshotSizeSpinBox, &QSpinBox::valueChanged, this, &CSettingsDlg::changeSnapshotLimits);

    // The settings are read again before their copy is taken, so the dialog starts from what is
    // stored.
    CSettings::instance()->readSettings();
    extractSettings();
    // Reset after the copy, so a Cancel with no edit closes without asking.
    m_bModified = false;
    // The controls are filled with m_updating set, so their change signals do not mark the dialog
    // modified.
    updateDialog();
}

CSettingsDlg::~CSettingsDlg() = default;

CSettingsDlg* CSettingsDlg::openDialog(QWidget* pParent)
{
    // Modal, but show() returns at once. The dialog deletes itself when closed, so the returned
    // pointer is valid only until then.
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

    // Every control has a label naming it, which gives it its Alt key and its name for a screen
    // reader; the labels of all groups share one width so that the fields line up.
    QList<QLabel*> labels;
    // Each label gets its control as buddy, so the & in its text becomes the control's Alt key,
    // and every label is kept for the common width below.
    const auto label = [&labels](const QString& strText, QWidget* pBuddy) {
        auto* l = new QLabel(strText);
        l->setBuddy(pBuddy);
        labels << l;
        return l;
    };

    auto* firmware = new QGroupBox(tr("Firmware Update"));
    firmware->setObjectName(QStringLiteral("firmwareGroup"));
    m_pStartupRadioButton = new QRadioButton(tr("Yes"));
    m_pStartupRadioButton->setObjectName(QStringLiteral("startupRadioButton"));
    m_pStartupRadioButton->setAccessibleName(tr("Check at startup: yes"));
    m_pManualRadioButton = new QRadioButton(tr("No"));
    m_pManualRadioButton->setObjectName(QStringLiteral("manualRadioButton"));
    m_pManualRadioButton->setAccessibleName(tr("Check at startup: no"));
    // The button group is exclusive and owned by the firmware group, so Yes and No uncheck each
    // other.
    auto* startup = new QButtonGroup(firmware);
    startup->addButton(m_pStartupRadioButton);
    startup->addButton(m_pManualRadioButton);
    m_pFirmwareUpdateButton = new QPushButton(tr("Check &Now"));
    m_pFirmwareUpdateButton->setObjectName(QStringLiteral("firmwareUpdateButton"));
    m_pFirmwareUpdateButton->setAutoDefault(false);
    // The Alt key of "Check At Startup" goes to the Yes radio, the first of the row.
    form(firmware)->addRow(label(tr("Check At &Startup:"), m_pStartupRadioButton),
        row({m_pStartupRadioButton, m_pManualRadioButton, m_pFirmwareUpdateButton}));

    auto* sync = new QGroupBox(tr("Device Synchronization"));
    sync->setObjectName(QStringLiteral("syncGroup"));
    m_pAutoSyncButton = new QPushButton;
    m_pAutoSyncButton->setObjectName(QStringLiteral("autoSyncButton"));
    m_pAutoSyncButton->setAccessibleName(tr("Auto synchronize"));
    m_pAutoSyncButton->setAutoDefault(false);
    form(sync)->addRow(label(tr("&Auto Synchronize:"), m_pAutoSyncButton), m_pAutoSyncButton);

    auto* ui = new QGroupBox(tr("Interface"));
    ui->setObjectName(QStringLiteral("interfaceGroup"));
    m_pLanguageComboBox = new QComboBox;
    m_pLanguageComboBox->setObjectName(QStringLiteral("languageComboBox"));
    m_pLanguageComboBox->setToolTip(tr("Select language"));
    // The system's language first (what a missing choice means), then every installed one by its
    // own name. Applies at the next start: the window's texts are made once.
    m_pLanguageComboBox->addItem(
        tr("As the system (%1)").arg(uilanguage::nativeName(uilanguage::resolve(QString()))), QString());
    for (const QString& code : uilanguage::available())
        m_pLanguageComboBox->addItem(uilanguage::nativeName(code), code);
    m_pLanguageComboBox->setWhatsThis(tr("The language of the window, from the next start."));
    form(ui)->addRow(label(tr("&Language:"), m_pLanguageComboBox), m_pLanguageComboBox);

    auto* writes = new QGroupBox(tr("Writing To The Pedal"));
    writes->setObjectName(QStringLiteral("writesGroup"));
    QFormLayout* writesForm = form(writes);
    m_pVerifyWritesComboBox = new QComboBox;
    m_pVerifyWritesComboBox->setObjectName(QStringLiteral("verifyWritesComboBox"));
    m_pVerifyWritesComboBox->setToolTip(tr("How a loop written to the pedal is checked"));
    // Items in the order of E_VERIFY_WRITES.
    m_pVerifyWritesComboBox->addItem(tr("Full (read back)"));
    m_pVerifyWritesComboBox->addItem(tr("Size only"));
    m_pVerifyWritesComboBox->addItem(tr("None"));
    writesForm->addRow(label(tr("&Verify writes:"), m_pVerifyWritesComboBox), m_pVerifyWritesComboBox);
    m_pNewLoopsComboBox = new QComboBox;
    m_pNewLoopsComboBox->setObjectName(QStringLiteral("newLoopsComboBox"));
    m_pNewLoopsComboBox->setToolTip(tr("How a loop made from an audio file plays on the pedal; a loop's own "
                                       "setting can be changed in the Options pane"));
    // Items in the order of the stored flag: once (false), looped (true).
    m_pNewLoopsComboBox->addItem(tr("Once"));
    m_pNewLoopsComboBox->addItem(tr("In a loop"));
    writesForm->addRow(label(tr("New loops pla&y:"), m_pNewLoopsComboBox), m_pNewLoopsComboBox);
    m_pSnapshotSetsSpinBox = new QSpinBox;
    m_pSnapshotSetsSpinBox->setObjectName(QStringLiteral("snapshotSetsSpinBox"));
    m_pSnapshotSetsSpinBox->setToolTip(
        tr("Copies of pedal slots kept from before they were changed; as many backups are kept besides"));
    // The spin boxes clamp to the limits CSettings gives, so m_values only ever holds values in
    // range.
    m_pSnapshotSetsSpinBox->setRange(CSettings::kMinSnapshotSets, CSettings::kMaxSnapshotSets);
    writesForm->addRow(label(tr("Snapshots &kept:"), m_pSnapshotSetsSpinBox), m_pSnapshotSetsSpinBox);
    m_pSnapshotSizeSpinBox = new QSpinBox;
    m_pSnapshotSizeSpinBox->setObjectName(QStringLiteral("snapshotSizeSpinBox"));
    m_pSnapshotSizeSpinBox->setToolTip(
        tr("The most disk space the snapshots may take; the backups may take as much besides"));
    m_pSnapshotSizeSpinBox->setRange(CSettings::kMinSnapshotMiB, CSettings::kMaxSnapshotMiB);
    m_pSnapshotSizeSpinBox->setSuffix(tr(" MB"));
    writesForm->addRow(label(tr("Snapshot s&pace:"), m_pSnapshotSizeSpinBox), m_pSnapshotSizeSpinBox);
    m_pAutoBackupButton = new QPushButton;
    m_pAutoBackupButton->setObjectName(QStringLiteral("autoBackupButton"));
    m_pAutoBackupButton->setToolTip(tr("Backs up the pedal at its first connection of a day"));
    m_pAutoBackupButton->setAccessibleName(tr("Daily backup"));
    m_pAutoBackupButton->setAutoDefault(false);
    writesForm->addRow(label(tr("&Daily backup:"), m_pAutoBackupButton), m_pAutoBackupButton);

    auto* library = new QGroupBox(tr("Library"));
    library->setObjectName(QStringLiteral("libraryGroup"));
    m_pLibraryForm = form(library);
    m_pLibraryFolderEdit = folderField(QStringLiteral("libraryFolderEdit"), tr("Library folder"));
    m_pLibraryForm->addRow(label(tr("&Folder:"), m_pLibraryFolderEdit), m_pLibraryFolderEdit);
    m_pLibraryNextEdit
        = folderField(QStringLiteral("libraryNextEdit"), tr("Library folder from the next start"));
    m_pLibraryForm->addRow(label(tr("From the ne&xt start:"), m_pLibraryNextEdit), m_pLibraryNextEdit);
    m_pMoveLibraryButton = new QPushButton(tr("&Move the library to …"));
    m_pMoveLibraryButton->setObjectName(QStringLiteral("moveLibraryButton"));
    m_pMoveLibraryButton->setToolTip(tr("Copies the library to another folder and uses it there from the "
                                        "next start; the old folder is kept"));
    m_pMoveLibraryButton->setAutoDefault(false);
    // The empty label puts the move button under the fields.
    m_pLibraryForm->addRow(QString(), m_pMoveLibraryButton);
    // Before anything measures the group: a row hidden later would count until the next layout.
    showLibraryFolders();

    m_pResetButton = new QPushButton(tr("&Reset To Defaults"));
    m_pResetButton->setObjectName(QStringLiteral("resetButton"));
    m_pResetButton->setAutoDefault(false);
    m_pButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pButtonBox->setObjectName(QStringLiteral("buttonBox"));

    // All labels of every group get the widest label's width, so fields line up across the groups.
    int labelWidth = 0;
    for (const QLabel* l : std::as_const(labels))
        labelWidth = std::max(labelWidth, l->sizeHint().width());
    for (QLabel* l : std::as_const(labels))
        l->setMinimumWidth(labelWidth);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pResetButton);
    buttons->addStretch(1);
    buttons->addWidget(m_pButtonBox);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The groups appear in this order, top to bottom; the stretch after them keeps them at the top
    // when the area is taller.
    for (QGroupBox* group : {firmware, sync, ui, writes, library})
        pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    auto* groups = new GroupsArea;
    groups->setObjectName(QStringLiteral("groupsArea"));
    groups->setFrameShape(QFrame::NoFrame);
    // No stop for Tab: a control that takes the focus is scrolled into view.
    groups->setFocusPolicy(Qt::NoFocus);
    groups->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page follows the area's width; with the horizontal bar off, only vertical scrolling is
    // left.
    groups->setWidgetResizable(true);
    groups->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groups, 1);
    layout->addLayout(buttons);
    const QMargins margins = layout->contentsMargins();
    // The height the dialog needs besides the groups: the button row, the spacing above it, the
    // outer margins and a title bar. room() subtracts this from the screen's height.
    groups->iReserve = buttons->sizeHint().height() + layout->spacing() + margins.top() + margins.bottom()
        + style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // As big as its contents need, wider on request (a long folder name), never smaller.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void CSettingsDlg::showLibraryFolders()
{
    // The folder in use now and the one recorded for the next start.
    const QString current = paths::libraryFolder();
    const QString recorded = paths::recordedLibraryFolder();
    m_pLibraryFolderEdit->setText(QDir::toNativeSeparators(current));
    // The cursor goes to 0 so that a long path shows its start, not its end.
    m_pLibraryFolderEdit->setCursorPosition(0);
    m_pLibraryNextEdit->setText(QDir::toNativeSeparators(recorded));
    m_pLibraryNextEdit->setCursorPosition(0);
    // Only a move this run made differs: the next start opens what was recorded.
    m_pLibraryForm->setRowVisible(m_pLibraryNextEdit, !recorded.isEmpty() && recorded != current);
}

void CSettingsDlg::extractSettings()
{
    // Copies the singleton's values into m_values by position, so the order here must follow the
    // members of m_values' type.
    const CSettings& s = *CSettings::instance();
    m_values = {s.bAutoSync, s.iLanguage, s.bManualUpdate, s.bPreserveLoop, s.eVerifyWrites, s.iSnapshotSets,
        s.iSnapshotMiB, s.bAutoBackup, s.strUiLanguage, s.bNewLoopsLoop};
}

void CSettingsDlg::updateDialog()
{
    // The flag makes the change handlers return early, so filling the controls does not count as
    // an edit.
    m_bUpdating = true;
    // findData gives -1 for a code no longer offered; that falls to index 0, the system's
    // language.
    m_pLanguageComboBox->setCurrentIndex(std::max(0, m_pLanguageComboBox->findData(m_values.strUiLanguage)));
    m_pManualRadioButton->setChecked(m_values.bManualUpdate);
    m_pStartupRadioButton->setChecked(!m_values.bManualUpdate);
    m_pAutoSyncButton->setText(m_values.bAutoSync ? tr("On") : tr("Off"));
    m_pAutoBackupButton->setText(m_values.bAutoBackup ? tr("On") : tr("Off"));
    m_pVerifyWritesComboBox->setCurrentIndex(int(m_values.eVerifyWrites));
    m_pNewLoopsComboBox->setCurrentIndex(m_values.bNewLoopsLoop ? 1 : 0);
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
    // The button shows On or Off; each click flips the value and updateDialog relabels it.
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
    const QString code = m_pLanguageComboBox->currentData().toString();
    // A negative index happens only with no current item. Picking the language already held
    // changes nothing and marks nothing.
    if (m_pLanguageComboBox->currentIndex() < 0 || code == m_values.strUiLanguage)
        return;
    m_values.strUiLanguage = code;
    modified();
    updateDialog();
}

void CSettingsDlg::changeVerifyWrites()
{
    if (m_bUpdating)
        return;
    // The combo's index is the enum value, by the item order set in buildLayout.
    m_values.eVerifyWrites = E_VERIFY_WRITES(m_pVerifyWritesComboBox->currentIndex());
    modified();
}

void CSettingsDlg::changeNewLoopsPlay()
{
    if (m_bUpdating)
        return;
    m_values.bNewLoopsLoop = m_pNewLoopsComboBox->currentIndex() == 1;
    modified();
}

void CSettingsDlg::changeSnapshotLimits()
{
    if (m_bUpdating)
        return;
    // Both spin boxes share this handler, so both values are read on any change.
    m_values.iSnapshotSets = m_pSnapshotSetsSpinBox->value();
    m_values.iSnapshotMiB = m_pSnapshotSizeSpinBox->value();
    modified();
}

void CSettingsDlg::resetToDefaults()
{
    // Resets the singleton itself, not only the dialog's copy, then takes the copy again from it.
    CSettings::instance()->resetToDefaults();
    extractSettings();
    updateDialog();
    // Marked modified after updateDialog, which would not mark it, so that Cancel still asks.
    modified();
}

void CSettingsDlg::checkForFirmwareUpdate()
{
    J_TRACE();
    // The check waits in an event loop of its own: the dialog must not end under it.
    const QPointer<CSettingsDlg> guard(this);
    // While this is set, reject does nothing. Disabling the buttons keeps OK, Cancel and the move
    // from starting during the check.
    m_bChecking = true;
    m_pButtonBox->setEnabled(false);
    m_pFirmwareUpdateButton->setEnabled(false);
    m_pMoveLibraryButton->setEnabled(false);
    // The updater is a local, destroyed when this method returns.
    CFirmwareUpdate updater(this);
    updater.update();
    // The dialog may have been deleted while the check waited, e.g. closed with its parent. Then
    // no member may be touched.
    if (guard.isNull())
        return;
    m_bChecking = false;
    m_pButtonBox->setEnabled(true);
    m_pFirmwareUpdateButton->setEnabled(true);
    m_pMoveLibraryButton->setEnabled(true);
}

void CSettingsDlg::moveLibrary()
{
    J_TRACE();
    const QString from = paths::libraryFolder();
    JPrompter::stFileRequest request;
    request.eMode = JPrompter::stFileRequest::Mode::ExistingFolder;
    request.strCaption = tr("Move the Library To (an Empty Folder)");
    // The folder dialog opens in the folder that holds the current library.
    request.strFolder = QFileInfo(from).path();
    const QStringList chosen = JPrompter::instance().files(this, request);
    // An empty answer means the user cancelled the folder dialog.
    if (chosen.isEmpty())
        return;
    const QString to = chosen.first();

    // The copy runs on a thread of its own; this one shows how far it got and takes a Cancel.
    const QPointer<CSettingsDlg> guard(this);
    m_bMoving = true;
    m_pButtonBox->setEnabled(false);
    m_pMoveLibraryButton->setEnabled(false);
    m_pFirmwareUpdateButton->setEnabled(false);
    librarymove::stOptions options;
    // The progress counters are shared between the worker, which fills them, and the timer below,
    // which reads them.
    options.pProgress = std::make_shared<librarymove::stProgress>();
    const std::shared_ptr<librarymove::stProgress> progress = options.pProgress;
    const JCancelToken cancel = options.cancel;
    QFutureWatcher<librarymove::stResult> watcher;
    // The lambda copies from, to and options, so the worker keeps its own copies while this method
    // waits.
    watcher.setFuture(QtConcurrent::run([=] { return librarymove::move(from, to, options); }));
    // A QPointer, because the bar is a child of this dialog and goes with it if the dialog is
    // deleted during the wait.
    const QPointer<QProgressDialog> bar = new QProgressDialog(
        tr("Copying the library to %1 …").arg(QDir::toNativeSeparators(to)), tr("Cancel"), 0, 1000, this);
    bar->setWindowTitle(tr("Move the Library"));
    bar->setWindowModality(Qt::WindowModal);
    // The bar shows only when the copy takes longer than half a second.
    bar->setMinimumDuration(500);
    // Reaching the maximum neither hides nor resets the bar; it is deleted explicitly after the
    // wait.
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    // Cancel only asks the worker to stop; the wait below still lasts until the worker returns.
    connect(bar, &QProgressDialog::canceled, bar, [cancel] { cancel.requestCancel(); });
    QTimer tick;
    connect(&tick, &QTimer::timeout, bar, [bar, progress] {
        const qint64 total = progress->iTotal.load();
        // Per mille done: 250 of 1000 units gives 250, and a total still 0 gives 0. The product is
        // taken in 64 bits before dividing.
        bar->setValue(total > 0 ? static_cast<int>(progress->iDone.load() * 1000 / total) : 0);
    });
    tick.start(100);
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<librarymove::stResult>::finished, &loop, &QEventLoop::quit);
    // The loop is entered only while the copy still runs; a copy already finished skips it.
    if (!watcher.isFinished())
        loop.exec();
    tick.stop();
    // Deleting through the QPointer is a no-op when the bar is already gone.
    delete bar.data();
    // The watcher has finished here, so its result is at hand without waiting.
    const librarymove::stResult result = watcher.result();
    if (guard.isNull())
        return;
    m_bMoving = false;
    m_pButtonBox->setEnabled(true);
    m_pMoveLibraryButton->setEnabled(true);
    m_pFirmwareUpdateButton->setEnabled(true);
    // The move may have recorded a new folder, which makes the "From the next start" row appear.
    showLibraryFolders();

    JPrompter::stMessage message;
    message.strTitle = tr("Move the Library");
    if (result.bOk) {
        message.eKind = JPrompter::Kind::Information;
        message.strText = tr("The library was copied to %1 and checked. Restart Loopdesk to use it there.")
                              .arg(QDir::toNativeSeparators(result.strTo));
        message.strInformativeText
            = tr("Until then Loopdesk goes on with the library in %1, and what changes before the restart "
                 "stays there. That folder is kept: remove it once you are satisfied with the library in "
                 "its new place.")
                  .arg(QDir::toNativeSeparators(result.strFrom));
    } else {
        // A stopped move shows no message.
        if (cancel.isCancelRequested())
            return; // the user stopped it and knows
        message.eKind = JPrompter::Kind::Warning;
        message.strText = tr("The library was not moved. %1").arg(result.strError);
        message.strInformativeText
            = tr("Loopdesk goes on with the library in %1, unchanged.").arg(QDir::toNativeSeparators(from));
    }
    JPrompter::instance().message(this, message);
}

void CSettingsDlg::store()
{
    CSettings& s = *CSettings::instance();
    // Every value of the copy goes back to the singleton; writeSettings then stores them.
    s.bAutoSync = m_values.bAutoSync;
    s.iLanguage = m_values.iLanguage;
    s.bManualUpdate = m_values.bManualUpdate;
    s.bPreserveLoop = m_values.bPreserveLoop;
    s.eVerifyWrites = m_values.eVerifyWrites;
    s.iSnapshotSets = m_values.iSnapshotSets;
    s.iSnapshotMiB = m_values.iSnapshotMiB;
    s.bAutoBackup = m_values.bAutoBackup;
    s.strUiLanguage = m_values.strUiLanguage;
    s.bNewLoopsLoop = m_values.bNewLoopsLoop;
    s.writeSettings();
}

void CSettingsDlg::onAccept()
{
    J_TRACE();
    // Stored before accept, because accept closes the dialog and, with WA_DeleteOnClose, deletes
    // it.
    store();
    accept();
}

void CSettingsDlg::onReject()
{
    J_TRACE();
    // Unchanged preferences close without a question.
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
    // Yes saves and closes through onAccept; No closes and drops the edits.
    if (JPrompter::instance().message(this, message) == QMessageBox::Yes) {
        onAccept();
        return;
    }
    QDialog::reject();
}

void CSettingsDlg::reject()
{
    // Escape and the window's close button ask as Cancel does; not while a check or a move runs.
    if (m_bChecking || m_bMoving)
        return;
    // Escape and the close button take the same path as the Cancel button, including the question
    // about changes.
    onReject();
}
