#pragma once

#include "audio/envelope.h"

#include <QFutureWatcher>
#include <QWidget>

#include <memory>

// Draws the envelope of a file (minimum and maximum per column, one lane per channel) and the
// play position over it. The overview is computed off the GUI thread once per file; paints and
// resizes only read it.
class JWaveform : public QWidget {
    Q_OBJECT
public:
    explicit JWaveform(QWidget* pParent = nullptr);
    ~JWaveform() override;

    QString currentSource() const { return m_strPath; }
    // The overview being drawn, null while none is ready.
    std::shared_ptr<const stEnvelope> overview() const { return m_pEnvelope; }
    // Position of the line as a fraction of the loop, negative when hidden.
    double playFraction() const { return m_dFraction; }

public Q_SLOTS:
    // An empty path or a file that cannot be read clears the drawing.
    void setCurrentSource(QString strFilePath);
    void setPlayPosition(qint64 iPositionMs, qint64 iDurationMs);

Q_SIGNALS:
    // The overview of the current source is there (or it could not be read: then empty).
    void overviewReady();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void onComputed();

    QString m_strPath;
    std::shared_ptr<const stEnvelope> m_pEnvelope;
    QFutureWatcher<std::shared_ptr<const stEnvelope>>* m_pWatcher = nullptr;
    // The path the running computation was started for.
    QString m_strComputing;
    double m_dFraction = -1.0;
};
