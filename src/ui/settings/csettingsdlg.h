#pragma once

#include "device/safeslotwrite.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The modal "Preferences" dialog. It edits a working copy of the preferences; they reach the
// store only through OK, or through Yes when Cancel asks whether to keep the changes.
class CSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSettingsDlg(QWidget* pParent = nullptr);
    ~CSettingsDlg() override;

    // The working copy, in the order of CSettings.
    struct stValues {
        bool bAutoSync = false;
        qint32 iLanguage = 0;
        bool bManualUpdate = false;
        bool bPreserveLoop = false;
        E_VERIFY_WRITES eVerifyWrites = E_VERIFY_FULL;
        qint32 iSnapshotSets = 0;
        qint32 iSnapshotMiB = 0;
        bool bAutoBackup = false;
        QString strUiLanguage; // "de"; empty: the system's
        bool bNewLoopsLoop = false;
    };
    const stValues& values() const { return m_values; }
    bool isModified() const { return m_bModified; }

    // Opens a fresh dialog over the main window without blocking; it deletes itself when closed.
    static CSettingsDlg* openDialog(QWidget* pParent);

public Q_SLOTS:
    void onAccept();
    void onReject();
    void checkForFirmwareUpdate();
    void autoSyncOnOff();
    void autoBackupOnOff();
    void preserveOnOff();
    void changeLanguage();
    void setManualUpdate();
    void setStartupUpdate();
    void resetToDefaults();
    void updateDialog();
    void extractSettings();
    void changeVerifyWrites();
    void changeNewLoopsPlay();
    void changeSnapshotLimits();
    // Asks for a folder and moves the library there (copied and checked; used from the next
    // start); says how it went.
    void moveLibrary();

protected:
    void reject() override;

private:
    void buildLayout();
    void showLibraryFolders();
    void modified();
    void store();

    stValues m_values;
    bool m_bModified = false;
    bool m_bUpdating = false; // updateDialog is setting the controls: no edit of the user's
    bool m_bChecking = false; // "Check Now" runs
    bool m_bMoving = false; // the library is being moved
    QRadioButton* m_pStartupRadioButton = nullptr;
    QRadioButton* m_pManualRadioButton = nullptr;
    QPushButton* m_pFirmwareUpdateButton = nullptr;
    QPushButton* m_pAutoSyncButton = nullptr;
    QPushButton* m_pAutoBackupButton = nullptr;
    QComboBox* m_pLanguageComboBox = nullptr;
    QComboBox* m_pVerifyWritesComboBox = nullptr;
    QComboBox* m_pNewLoopsComboBox = nullptr;
    QSpinBox* m_pSnapshotSetsSpinBox = nullptr;
    QSpinBox* m_pSnapshotSizeSpinBox = nullptr;
    QFormLayout* m_pLibraryForm = nullptr;
    QLineEdit* m_pLibraryFolderEdit = nullptr;
    QLineEdit* m_pLibraryNextEdit = nullptr;
    QPushButton* m_pMoveLibraryButton = nullptr;
    QPushButton* m_pResetButton = nullptr;
    QDialogButtonBox* m_pButtonBox = nullptr;
};
