#pragma once

#include "core/stdevicedata.h"

#include <QWidget>

class JDatabaseManager;
class JSynchDialogWidget;
class QCheckBox;
class QLabel;
class QPushButton;

// The contents of the "Synchronize Library" dialog: an explanation, one check box and table per
// pedal memory, and OK and Cancel. OK and Cancel end the dialog that holds the widget; what OK
// applies is read from the tables afterwards.
class JSynchMainDialogWidget : public QWidget {
    Q_OBJECT
public:
    // Offers the pedal's loops against what `library` holds.
    JSynchMainDialogWidget(QWidget* pParent, JDatabaseManager& library);
    ~JSynchMainDialogWidget() override;

    // Either listing may be null (no card, or a memory never read).
    void initializeUIComponents(const stDeviceData* pInternal, const stDeviceData* pExternal);

    JSynchDialogWidget* internalTable() const { return m_pInternal; }
    JSynchDialogWidget* externalTable() const { return m_pExternal; }
    QCheckBox* internalBox() const { return m_pInternalBox; }
    QCheckBox* externalBox() const { return m_pExternalBox; }
    QPushButton* okButton() const { return m_pOk; }
    QPushButton* cancelButton() const { return m_pCancel; }

Q_SIGNALS:
    // A loop was renamed on the pedal from one of the tables.
    void loopRenamed();

public Q_SLOTS:
    void onClickOk();
    void onClickCancel();
    void onDisableIntOrExtButton(bool bDisable, bool bIsInternal);

private:
    void done(int iResult);

    QLabel* m_pLabel = nullptr;
    QCheckBox* m_pInternalBox = nullptr;
    QCheckBox* m_pExternalBox = nullptr;
    JSynchDialogWidget* m_pInternal = nullptr;
    JDatabaseManager& m_library;
    JSynchDialogWidget* m_pExternal = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
