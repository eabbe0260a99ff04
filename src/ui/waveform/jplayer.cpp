/*
 * Wraps a QMediaPlayer and QAudioOutput that are made on first need. Volume, mute and repeat wait
 * in fields until ensurePlayer applies them. update() and the error handler fold playback state,
 * media status and errors into one E_STATE, which is emitted only when it changes. An error holds
 * E_ERROR until setSource or play clears the flag.
 */
#include "ui/waveform/jplayer.h"

#include <QAudioOutput>

JPlayer::JPlayer(QObject* pParent)
    : QObject(pParent)
{
}

// Returns at the null check after the first call, so the connections below are never made twice.
void JPlayer::ensurePlayer()
{
    if (m_pPlayer != nullptr)
        return;
    m_pPlayer = new QMediaPlayer(this);
    m_pOutput = new QAudioOutput(this);
    m_pOutput->setVolume(m_fVolume);
    m_pOutput->setMuted(m_bMuted);
    m_pPlayer->setAudioOutput(m_pOutput);
    m_pPlayer->setLoops(m_bRepeat ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    connect(m_pPlayer, &QMediaPlayer::playbackStateChanged, this, &JPlayer::update);
    connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus eStatus) {
        if (eStatus == QMediaPlayer::EndOfMedia)
            Q_EMIT finished();
        update();
    });
    // After a decode error the player may still say it plays: the error decides.
    connect(
        m_pPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error eError, const QString&) {
            if (eError == QMediaPlayer::NoError)
                return;
            m_bError = true;
            // Only a missing resource or an unreadable format count as fatal; other errors leave
            // the pane's buttons usable.
            m_bFatal = eError == QMediaPlayer::ResourceError || eError == QMediaPlayer::FormatError;
            // Reported once per error, however often the status moves afterwards.
            const E_STATE old = m_eState;
            m_eState = E_ERROR;
            Q_EMIT stateChanged(E_ERROR, old);
        });
    connect(m_pPlayer, &QMediaPlayer::positionChanged, this, &JPlayer::positionChanged);
    connect(m_pPlayer, &QMediaPlayer::durationChanged, this, &JPlayer::durationChanged);
}

void JPlayer::setSource(const QString& strPath)
{
    // Clearing both flags lets update() fold states again. An empty path with no player yet makes
    // nothing.
    m_bError = false;
    m_bFatal = false;
    // Nothing to unload before anything was loaded.
    if (strPath.isEmpty() && m_pPlayer == nullptr)
        return;
    ensurePlayer();
    m_pPlayer->setSource(strPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(strPath));
    update();
}

void JPlayer::setRepeat(bool bRepeat)
{
    m_bRepeat = bRepeat;
    if (m_pPlayer != nullptr)
        m_pPlayer->setLoops(bRepeat ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void JPlayer::setVolume(float fVolume)
{
    m_fVolume = fVolume;
    if (m_pOutput != nullptr)
        m_pOutput->setVolume(fVolume);
}

void JPlayer::setMuted(bool bMuted)
{
    if (bMuted == m_bMuted)
        return;
    m_bMuted = bMuted;
    if (m_pOutput != nullptr)
        m_pOutput->setMuted(bMuted);
    Q_EMIT mutedChanged(bMuted);
}

void JPlayer::play()
{
    if (m_pPlayer == nullptr)
        return;
    m_bError = false;
    m_pPlayer->play();
}

void JPlayer::pause()
{
    if (m_pPlayer != nullptr)
        m_pPlayer->pause();
}

void JPlayer::stop()
{
    if (m_pPlayer != nullptr)
        m_pPlayer->stop();
}

void JPlayer::seek(qint64 iPositionMs)
{
    if (m_pPlayer != nullptr)
        m_pPlayer->setPosition(iPositionMs);
}

void JPlayer::update()
{
    // While an error stands, later status moves do not replace E_ERROR.
    if (m_bError || m_pPlayer == nullptr)
        return;
    if (m_pPlayer->mediaStatus() == QMediaPlayer::LoadingMedia) {
        setState(E_LOADING);
        return;
    }
    switch (m_pPlayer->playbackState()) {
    case QMediaPlayer::PlayingState:
        // A player that is playing but stalled is shown as buffering.
        setState(m_pPlayer->mediaStatus() == QMediaPlayer::StalledMedia ? E_BUFFERING : E_PLAYING);
        break;
    case QMediaPlayer::PausedState:
        setState(E_PAUSED);
        break;
    case QMediaPlayer::StoppedState:
        setState(E_STOPPED);
        break;
    }
}

// Setting the same state twice emits nothing.
void JPlayer::setState(E_STATE eState)
{
    if (eState == m_eState)
        return;
    const E_STATE old = m_eState;
    m_eState = eState;
    Q_EMIT stateChanged(eState, old);
}
