#include "ui/waveform/jwaveform.h"

#include <QFileInfo>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
const QColor kWaveColour(25, 137, 237);
const QColor kPositionColour(240, 240, 240);
constexpr int kMargin = 2;
} // namespace

JWaveform::JWaveform(QWidget* pParent)
    : QWidget(pParent)
    , m_pWatcher(new QFutureWatcher<std::shared_ptr<const stEnvelope>>(this))
{
    connect(m_pWatcher, &QFutureWatcherBase::finished, this, &JWaveform::onComputed);
}

JWaveform::~JWaveform()
{
    // The computation only touches its own values; wait so that it does not outlive the program.
    m_pWatcher->waitForFinished();
}

void JWaveform::setCurrentSource(QString strFilePath)
{
    m_strPath = strFilePath;
    m_pEnvelope.reset();
    m_dFraction = -1.0;
    if (!strFilePath.isEmpty() && QFileInfo(strFilePath).isFile()) {
        if (auto hit = envelope::lookup(strFilePath)) {
            m_pEnvelope = hit;
            Q_EMIT overviewReady();
        } else if (!m_pWatcher->isRunning()) {
            m_strComputing = strFilePath;
            m_pWatcher->setFuture(QtConcurrent::run(&envelope::cached, strFilePath));
        }
        // Otherwise one computation runs already; onComputed starts this file's after it.
    } else if (!strFilePath.isEmpty()) {
        qDebug("No file");
    }
    update();
}

void JWaveform::onComputed()
{
    const QString computed = m_strComputing;
    m_strComputing.clear();
    if (computed != m_strPath) {
        // The user moved on while it ran; the result stays in the cache for a return.
        if (!m_strPath.isEmpty() && m_pEnvelope == nullptr && QFileInfo(m_strPath).isFile())
            setCurrentSource(m_strPath);
        return;
    }
    m_pEnvelope = m_pWatcher->result();
    Q_EMIT overviewReady();
    update();
}

void JWaveform::setPlayPosition(qint64 iPositionMs, qint64 iDurationMs)
{
    const double fraction
        = iDurationMs > 0 ? static_cast<double>(iPositionMs) / static_cast<double>(iDurationMs) : -1.0;
    if (fraction == m_dFraction)
        return;
    m_dFraction = fraction;
    update();
}

void JWaveform::paintEvent(QPaintEvent*)
{
    if (m_pEnvelope == nullptr || m_pEnvelope->isEmpty())
        return;
    QPainter painter(this);
    const int columns = width() - 2 * kMargin;
    if (columns <= 0)
        return;
    const stEnvelope& env = *m_pEnvelope;
    // One lane per channel (mono and stereo; a file with more channels shows its first two).
    const int lanes = std::min(env.iChannels, 2);
    const double laneHeight = static_cast<double>(height()) / lanes;
    painter.setPen(kWaveColour);
    QList<QLine> lines;
    lines.reserve(columns * lanes);
    for (int lane = 0; lane < lanes; ++lane) {
        const double middle = laneHeight * lane + laneHeight / 2.0;
        const double half = laneHeight / 2.0;
        for (int x = 0; x < columns; ++x) {
            float lo = 0.0F;
            float hi = 0.0F;
            env.column(lane, x, columns, lo, hi);
            // Sample values grow upwards; at least one pixel so silence still shows a line.
            const int top = static_cast<int>(std::floor(middle - static_cast<double>(hi) * half));
            const int bottom = static_cast<int>(std::ceil(middle - static_cast<double>(lo) * half)) - 1;
            lines.append(QLine(x + kMargin, top, x + kMargin, std::max(top, bottom)));
        }
    }
    painter.drawLines(lines);
    if (m_dFraction >= 0.0) {
        const int x = kMargin + static_cast<int>(std::lround(std::min(m_dFraction, 1.0) * (columns - 1)));
        painter.setPen(kPositionColour);
        painter.drawLine(x, 0, x, height() - 1);
    }
}
