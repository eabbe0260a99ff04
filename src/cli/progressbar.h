#pragma once

#include <QString>

// A progress bar on standard error, drawn only when standard error is a terminal and the command
// is not --quiet.
class CliProgressBar {
public:
    explicit CliProgressBar(QString strLabel);
    ~CliProgressBar();
    CliProgressBar(const CliProgressBar&) = delete;
    CliProgressBar& operator=(const CliProgressBar&) = delete;

    // `fraction` in 0..1.
    void update(double fraction);
    void finish();

private:
    QString m_strLabel;
    bool m_bEnabled = false;
    bool m_bFinished = false;
    int m_iLastPermille = -1;
};
