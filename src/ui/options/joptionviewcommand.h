#pragma once

#include "core/stdevicedata.h"
#include "ui/options/optionid.h"

#include <QPointer>
#include <QString>
#include <QUndoCommand>

class JDatabaseManager;
class QAbstractButton;
class QButtonGroup;

// One change of a loop's option made in the options pane: the pane's widget, the loop's row in
// the library and, for a loop on a pedal, the slot's patch or phrase description follow the new
// value on redo and the old one on undo. A library or pedal loop changed here gets a fresh patch
// identity, which undo gives back.
class JOptionViewCommand : public QUndoCommand {
public:
    // `pDeviceData` is copied; its loop list holds the one loop changed.
    JOptionViewCommand(JDatabaseManager& library, QObject* pWidget, E_OPTION_VIEW_ID eOption,
        const int& iOldValue, const int& iNewValue, const int& iLibraryId, const stDeviceData* pDeviceData,
        bool bInDevice, QUndoCommand* pParent = nullptr);
    ~JOptionViewCommand() override;

    void redo() override;
    void undo() override;

    void setUuid(const QString& strNewUuid, const QString& strOldUuid);
    void setTextForTempo(const QString& strNewText, const QString& strOldText);

    // The option as the Edit menu names it ("stop mode").
    static QString optionName(E_OPTION_VIEW_ID eOption);

    // The texts the library holds for the stop-mode and repeat buttons (ids 1..5).
    static QString buttonText(int iId);

private:
    void apply(bool bRedo);
    // The pedal slot's row as it is now (see looprows::currentPedalSlotRow).
    void findRow();
    void applyRhythm(bool bRedo);
    void applyReverse(bool bRedo);
    void applyStopOrRepeat(bool bRedo);
    void applyTempo(bool bRedo);
    void applyTimeSignature(bool bRedo);
    // The row update, with the new or old patch identity of a library loop.
    void writeRow(QStringList lstColumns, QVariantList lstValues, const QString& strUuid);
    // The pedal's slot description follows the changed loop, with the patch identity given.
    void writeToPedal(stLoop loop, const QString& strUuid, bool bPhrase);
    // The pane shows this command's loop (a command may run after another loop was selected).
    bool paneShowsLoop() const;

    JDatabaseManager& m_library;
    QPointer<QObject> m_pWidget;
    stDeviceData m_data;
    int m_iOldValue = 0;
    int m_iNewValue = 0;
    int m_iLibraryId = -1;
    E_OPTION_VIEW_ID m_eOption;
    bool m_bInDevice = false;
    QString m_strNewTempo;
    QString m_strOldTempo;
    QString m_strNewUuid;
    QString m_strOldUuid;
    // The rhythm or stop mode as the row held it, which undo writes back even when no entry of
    // the pane stood for it.
    QString m_strOldStoredText;
};
