#pragma once

#include <QElapsedTimer>
#include <QString>

// A progress bar on standard error, drawn only when standard error is a terminal and the command
// is not --quiet. After a second it also says the time left and, when it is fed bytes, the rate.
class CliProgressBar {
public:
    explicit CliProgressBar(QString strLabel);
    ~CliProgressBar();
    CliProgressBar(const CliProgressBar&) = delete;
    CliProgressBar& operator=(const CliProgressBar&) = delete;

    // `fraction` in 0..1.
    void update(double fraction);
    // Bytes moved of `iTotal`: the fraction, and the rate from them.
    void updateBytes(qint64 iDone, qint64 iTotal);
    // What is being done now, shown after the label ("Slot 3 (checking)"); drawn at once.
    void setPhase(const QString& strPhase);
    void finish();

    // "1.4 MB/s"
    static QString rateText(double bytesPerSecond);
    // "0:42", "12:05", "1:02:09"
    static QString durationText(qint64 iSeconds);

private:
    void draw(double fraction, qint64 iBytes);

    QString m_strLabel;
    QString m_strPhase;
    double m_lastFraction = 0.0;
    qint64 m_iLastBytes = -1;
    bool m_bEnabled = false;
    bool m_bFinished = false;
    int m_iLastPermille = -1;
    qint64 m_iLastDrawMs = -1;
    QElapsedTimer m_clock;
};
