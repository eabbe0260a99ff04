#pragma once

#include "core/stdevicedata.h"
#include "ui/waveform/jplayer.h"

#include <QDockWidget>

class JWaveFormSeekbarWidget;
class JShellServices;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

// The strip along the top of the window: the selected loop's waveform, its slot number and name,
// previous / play / next, repeat, seek and volume with mute. It follows the content pane's
// selection and fetches a pedal loop into the temporary folder before playing it.
class JWaveformView : public QDockWidget {
    Q_OBJECT
public:
    // Without `pServices` the pane uses the running window's.
    JWaveformView(const QString& strTitle, QWidget* pParent = nullptr, Qt::WindowFlags flags = {},
        JShellServices* pServices = nullptr);
    ~JWaveformView() override;

    void initializeUIComponents();

    JPlayer* player() const { return m_pPlayer; }
    JWaveFormSeekbarWidget* seekBar() const { return m_pSeekBar; }
    QLabel* positionLabel() const { return m_pPositionLabel; }
    QLabel* totalLabel() const { return m_pTotalLabel; }
    QLabel* nameLabel() const { return m_pNameLabel; }
    QPushButton* playButton() const { return m_pPlayButton; }
    QPushButton* previousButton() const { return m_pPreviousButton; }
    QPushButton* nextButton() const { return m_pNextButton; }
    QToolButton* repeatButton() const { return m_pRepeatButton; }
    QToolButton* muteButton() const { return m_pMuteButton; }
    QSlider* volumeSlider() const { return m_pVolumeSlider; }

Q_SIGNALS:
    void forwardClicked();
    void backwardClicked();

public Q_SLOTS:
    void updateTime();
    void playPause();
    // `pLoopDetails` is read during the call only.
    void setCurrentSource(stDeviceData* pLoopDetails, bool bInDevice);
    void onMutedChanged(bool bMuted);

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private Q_SLOTS:
    void stateChanged(JPlayer::E_STATE eNew, JPlayer::E_STATE eOld);

private:
    void resetDisplay();
    // The loop named as one that cannot be played, nothing loaded.
    void showUnplayable(const stLoop& loop);
    // The shell's parent for the pane's boxes.
    QWidget* dialogParent() const;
    QString fetchPedalLoop(const stDeviceData& details, const stLoop& loop, const QString& strDevicePath);

    JShellServices* m_pServices = nullptr;
    JPlayer* m_pPlayer = nullptr;
    // Size and time of the file the player was given, to tell new audio under the same name.
    QString m_strLoadedStamp;
    qint64 m_iExpectedMs = 0; // the loaded loop's length as its row gives it
    QLabel* m_pPositionLabel = nullptr;
    QLabel* m_pTotalLabel = nullptr;
    QLabel* m_pNameLabel = nullptr;
    JWaveFormSeekbarWidget* m_pSeekBar = nullptr;
    QPushButton* m_pPreviousButton = nullptr;
    QPushButton* m_pPlayButton = nullptr;
    QPushButton* m_pNextButton = nullptr;
    QToolButton* m_pRepeatButton = nullptr;
    QToolButton* m_pMuteButton = nullptr;
    QSlider* m_pVolumeSlider = nullptr;
};

// The one pane of the program, set by its constructor.
extern JWaveformView* pWaveformView;
