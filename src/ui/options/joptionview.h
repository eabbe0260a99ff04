#pragma once

#include "core/stdevicedata.h"
#include "ui/options/optionid.h"

#include <QDockWidget>
#include <QPointer>

#include <optional>

class JShellServices;
class JDatabaseManager;
class JTempoCandidateList;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QUndoStack;

// The right-hand pane with the selected loop's playback options: rhythm guide, stop mode, tempo
// (with the tempos at which the loop is whole bars), time signature, single or looped playback
// and reverse. Every change is one JOptionViewCommand on the undo stack.
class JOptionView : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMinTempo = 40;
    static constexpr int kMaxTempo = 240;
    static constexpr int kMaxBeatsPerMeasure = 16;

    // Made on the first call (title, parent, flags, the window's services); later calls return
    // the same pane.
    static JOptionView* instance(const QString& strTitle = QString(), QWidget* pParent = nullptr,
        Qt::WindowFlags flags = {}, JShellServices* pServices = nullptr);
    // The pane, or null before the first instance() and after it was destroyed.
    static JOptionView* existing() { return m_pInstance; }
    ~JOptionView() override;

    // Changes go onto this stack; without one the pane shows options but makes no command.
    void setUndoStack(QUndoStack* pStack);

    // The held copy's loop follows a command's change of one option.
    void updateDeviceData(const E_OPTION_VIEW_ID& eOption, const QString& strText, const int& iNumber);
    // After a command set the widgets: the values a new choice is compared with follow them.
    void rememberShownValues();
    // The shown loop's patch identity after a command gave it a new one (or the old one back),
    // so that the next change remembers the right one to restore.
    void setHeldPatchGuid(const QString& strGuid);
    // Whether the pane shows that loop now (the row id and where it lives).
    bool isShowing(int iLibraryId, bool bInDevice) const;
    static void generateUuid(QString& strUuid);

    QWidget* mainWidget() const { return m_pMainWidget; }
    QComboBox* rhythmCombo() const { return m_pRhythm; }
    QButtonGroup* stopModeGroup() const { return m_pStopGroup; }
    QButtonGroup* repeatGroup() const { return m_pRepeatGroup; }
    QPushButton* reverseButton() const { return m_pReverse; }
    QLineEdit* tempoField() const { return m_pTempo; }
    QSpinBox* timeSignatureField() const { return m_pTimeSig; }
    JTempoCandidateList* tempoCandidates() const { return m_pCandidates; }
    const std::optional<stDeviceData>& heldData() const { return m_held; }
    // Horizontal or vertical, or none before the first placement.
    Qt::Orientation arrangement() const { return m_eArrangement; }
    bool isArranged() const { return m_pMainWidget != nullptr; }

public Q_SLOTS:
    // `pLoopDetails` is copied; the pane never keeps the pointer.
    void updateUIComponents(stDeviceData* pLoopDetails, bool bIsInDevice);
    void rhythmComboBoxChanged(int iIndex);
    void stopModeButtonClicked(int iIndex);
    void repeatModeButtonClicked(int iIndex);
    void reverseButtonClicked(bool bChecked);
    void timeSignatureValueChanged(int iValue);
    void nativeTempoChanged();
    // A tempo picked from the candidates, as if typed.
    void tempoPicked(int iBpm);
    void dockLocationChanged(Qt::DockWidgetArea area);
    void hideAndShow();

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    JOptionView(const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices);
    // The library of the loops shown (the window's; the process's for a pane made alone).
    JDatabaseManager* library() const;
    void buildWidgets();
    void buildHorizontal();
    void buildVertical();
    void resetWidgets();
    // The loop a command would change, or null when the pane holds no single loop.
    const stLoop* changeableLoop() const;
    // Pushes a command for one option, with a fresh patch identity where the loop has one.
    void pushChange(QObject* pWidget, E_OPTION_VIEW_ID eOption, int iOld, int iNew,
        const QString& strNewText = QString(), const QString& strOldText = QString());
    void setTempoText(const QString& strText);
    QString candidateFile(const stLoop& loop) const;

    static JOptionView* m_pInstance;

    JShellServices* m_pServices = nullptr;
    QPointer<QUndoStack> m_pUndoStack;
    std::optional<stDeviceData> m_held;
    bool m_bInDevice = false;
    int m_iLibraryId = -1;
    int m_iLastRhythm = 0;
    int m_iLastStopMode = 0;
    int m_iLastRepeat = 0;
    bool m_bLastReverse = false;
    int m_iLastTimeSig = 0;
    QString m_strTempo;
    Qt::Orientation m_eArrangement = Qt::Vertical;

    QWidget* m_pMainWidget = nullptr;
    QComboBox* m_pRhythm = nullptr;
    QRadioButton* m_pFinish = nullptr;
    QRadioButton* m_pFade = nullptr;
    QRadioButton* m_pInstant = nullptr;
    QButtonGroup* m_pStopGroup = nullptr;
    QLineEdit* m_pTempo = nullptr;
    QSpinBox* m_pTimeSig = nullptr;
    QPushButton* m_pSingle = nullptr;
    QPushButton* m_pLoop = nullptr;
    QButtonGroup* m_pRepeatGroup = nullptr;
    QPushButton* m_pReverse = nullptr;
    JTempoCandidateList* m_pCandidates = nullptr;
    QWidget* m_pRhythmRow = nullptr;
    QWidget* m_pStopRow = nullptr;
    QWidget* m_pTempoRow = nullptr;
    QWidget* m_pTimeSigRow = nullptr;
    QWidget* m_pRepeatRow = nullptr;
    QWidget* m_pReverseRow = nullptr;
};
