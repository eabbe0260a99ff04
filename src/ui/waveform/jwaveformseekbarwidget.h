/*
 * The pane's waveform with its seek slider; both getters hand out child widgets for direct use.
 */
#pragma once

#include <QWidget>

class JPlayer;
class JWaveform;
class QSlider;

// The waveform with the seek slider under it, both following the player's position.
class JWaveFormSeekbarWidget : public QWidget {
    Q_OBJECT
public:
    // The player is connected at construction and read on every position change.
    JWaveFormSeekbarWidget(JPlayer* pPlayer, QWidget* pParent = nullptr);

    void setCurrentSource(const QString& strPath);
    void hideSeekSlider(bool bHide);
    bool isSeekSliderHidden() const;

    JWaveform* waveform() const { return m_pWaveform; }
    QSlider* seekSlider() const { return m_pSeekSlider; }

private:
    void onPosition(qint64 iPositionMs);
    void onDuration(qint64 iDurationMs);

    JPlayer* m_pPlayer;
    JWaveform* m_pWaveform = nullptr;
    QSlider* m_pSeekSlider = nullptr;
};
