#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

class QAudioOutput;

// The media player of the waveform pane: QMediaPlayer and its audio output, with the player's
// playback state, media status and errors folded into the one state the pane reacts to. Both are
// made when the first loop is loaded: opening the sound system takes a second on some machines,
// and the window should not wait for it at start.
class JPlayer : public QObject {
    Q_OBJECT
public:
    enum E_STATE { E_LOADING, E_STOPPED, E_PAUSED, E_PLAYING, E_BUFFERING, E_ERROR };

    explicit JPlayer(QObject* pParent = nullptr);

    // Null until the first loop was loaded.
    QMediaPlayer* mediaPlayer() const { return m_pPlayer; }
    QAudioOutput* audioOutput() const { return m_pOutput; }
    E_STATE state() const { return m_eState; }
    // A missing or undecodable file: the pane disables its buttons until the next state.
    bool isFatalError() const { return m_bFatal; }
    QString errorString() const { return m_pPlayer != nullptr ? m_pPlayer->errorString() : QString(); }

    // The loaded file's path, empty when nothing was ever loaded.
    QString currentFile() const
    {
        return m_pPlayer != nullptr ? m_pPlayer->source().toLocalFile() : QString();
    }
    bool hasSource() const { return m_pPlayer != nullptr && !m_pPlayer->source().isEmpty(); }
    void setSource(const QString& strPath);

    bool isPlaying() const
    {
        return m_pPlayer != nullptr && m_pPlayer->playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const { return m_pPlayer != nullptr ? m_pPlayer->position() : 0; }
    qint64 duration() const { return m_pPlayer != nullptr ? m_pPlayer->duration() : 0; }
    // Whether the source given last has been read far enough to know its length; before that
    // the player may still report the previous source's.
    bool isSourceLoaded() const
    {
        if (m_pPlayer == nullptr)
            return false;
        const QMediaPlayer::MediaStatus status = m_pPlayer->mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
            || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }
    // Plays the loop round and round instead of once.
    void setRepeat(bool bRepeat);
    bool repeats() const { return m_bRepeat; }

    // Kept here and handed to the output once there is one. Volume 0..1.
    float volume() const { return m_fVolume; }
    void setVolume(float fVolume);
    bool isMuted() const { return m_bMuted; }
    void setMuted(bool bMuted);

public Q_SLOTS:
    void play();
    void pause();
    void stop();
    void seek(qint64 iPositionMs);

Q_SIGNALS:
    void stateChanged(JPlayer::E_STATE eNew, JPlayer::E_STATE eOld);
    void positionChanged(qint64 iPositionMs);
    void durationChanged(qint64 iDurationMs);
    // The end of the file was reached (not sent while repeating).
    void finished();
    void mutedChanged(bool bMuted);

private:
    void update();
    void setState(E_STATE eState);
    // Makes the player and its output on first need.
    void ensurePlayer();

    QMediaPlayer* m_pPlayer = nullptr;
    QAudioOutput* m_pOutput = nullptr;
    E_STATE m_eState = E_STOPPED;
    bool m_bFatal = false;
    bool m_bError = false;
    bool m_bRepeat = false;
    float m_fVolume = 1.0F;
    bool m_bMuted = false;
};
