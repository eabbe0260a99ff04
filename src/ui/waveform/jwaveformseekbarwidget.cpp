/*
 * Stacks the waveform over a seek slider whose range follows the player's duration and whose value
 * follows its position, both in milliseconds. Only the user's moves of the slider seek, because
 * every change made in code runs with the slider's signals blocked.
 */
#include "ui/waveform/jwaveformseekbarwidget.h"

#include "ui/waveform/jplayer.h"
#include "ui/waveform/jwaveform.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

JWaveFormSeekbarWidget::JWaveFormSeekbarWidget(JPlayer* pPlayer, QWidget* pParent)
    : QWidget(pParent)
    , m_pPlayer(pPlayer)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pWaveform = new JWaveform(this);
    m_pWaveform->setObjectName(QStringLiteral("JWaveform"));
    m_pWaveform->setCurrentSource(QString());
    m_pWaveform->setMinimumHeight(30);
    m_pWaveform->setMinimumWidth(200);

    m_pSeekSlider = new QSlider(Qt::Horizontal, this);
    m_pSeekSlider->setObjectName(QStringLiteral("JWaveformSeekSlider"));
    m_pSeekSlider->setPageStep(1);
    // The range stays empty until the player reports a duration.
    m_pSeekSlider->setRange(0, 0);
    m_pSeekSlider->setFixedHeight(14);

    layout->addWidget(m_pWaveform, 1);
    layout->addSpacing(4);
    layout->addWidget(m_pSeekSlider);

    connect(m_pPlayer, &JPlayer::positionChanged, this, &JWaveFormSeekbarWidget::onPosition);
    connect(m_pPlayer, &JPlayer::durationChanged, this, &JWaveFormSeekbarWidget::onDuration);
    // Only the user's moves seek; the player's own progress is set with signals blocked.
    connect(
        m_pSeekSlider, &QSlider::valueChanged, m_pPlayer, [this](int iValue) { m_pPlayer->seek(iValue); });
}

void JWaveFormSeekbarWidget::setCurrentSource(const QString& strPath)
{
    m_pWaveform->setCurrentSource(strPath);
    // Blocked so that going back to 0 does not seek the player.
    const QSignalBlocker block(m_pSeekSlider);
    m_pSeekSlider->setValue(0);
}

void JWaveFormSeekbarWidget::hideSeekSlider(bool bHide)
{
    m_pSeekSlider->setHidden(bHide);
}

bool JWaveFormSeekbarWidget::isSeekSliderHidden() const
{
    return m_pSeekSlider->isHidden();
}

void JWaveFormSeekbarWidget::onPosition(qint64 iPositionMs)
{
    // Skipped while the user holds the handle, so a drag is not pulled back; the waveform line
    // still moves.
    if (!m_pSeekSlider->isSliderDown()) {
        const QSignalBlocker block(m_pSeekSlider);
        m_pSeekSlider->setValue(static_cast<int>(iPositionMs));
    }
    m_pWaveform->setPlayPosition(iPositionMs, m_pPlayer->duration());
}

void JWaveFormSeekbarWidget::onDuration(qint64 iDurationMs)
{
    const QSignalBlocker block(m_pSeekSlider);
    // A duration of 90000 ms gives the range 0..90000.
    m_pSeekSlider->setRange(0, static_cast<int>(iDurationMs));
}
