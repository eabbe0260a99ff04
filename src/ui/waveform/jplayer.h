#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

class QAudioOutput;

// The media player of the waveform pane: QMediaPlayer and its audio output, with the player's
// playback state, media status and errors folded into the one state the pane reacts to.
class JPlayer : public QObject {
    Q_OBJECT
public:
    enum E_STATE { E_LOADING, E_STOPPED, E_PAUSED, E_PLAYING, E_BUFFERING, E_ERROR };

    explicit JPlayer(QObject* pParent = nullptr);

    QMediaPlayer* mediaPlayer() const { return m_pPlayer; }
    QAudioOutput* audioOutput() const { return m_pOutput; }
    E_STATE state() const { return m_eState; }
    // A missing or undecodable file: the pane disables its buttons until the next state.
    bool isFatalError() const { return m_bFatal; }
    QString errorString() const { return m_pPlayer->errorString(); }

    // The loaded file's path, empty when nothing was ever loaded.
    QString currentFile() const { return m_pPlayer->source().toLocalFile(); }
    bool hasSource() const { return !m_pPlayer->source().isEmpty(); }
    void setSource(const QString& strPath);

    bool isPlaying() const { return m_pPlayer->playbackState() == QMediaPlayer::PlayingState; }
    qint64 position() const { return m_pPlayer->position(); }
    qint64 duration() const { return m_pPlayer->duration(); }
    // Whether the source given last has been read far enough to know its length; before that
    // the player may still report the previous source's.
    bool isSourceLoaded() const
    {
        const QMediaPlayer::MediaStatus status = m_pPlayer->mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
            || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }
    // Plays the loop round and round instead of once.
    void setRepeat(bool bRepeat);
    bool repeats() const { return m_pPlayer->loops() == QMediaPlayer::Infinite; }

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

private:
    void update();
    void setState(E_STATE eState);

    QMediaPlayer* m_pPlayer = nullptr;
    QAudioOutput* m_pOutput = nullptr;
    E_STATE m_eState = E_STOPPED;
    bool m_bFatal = false;
    bool m_bError = false;
};
