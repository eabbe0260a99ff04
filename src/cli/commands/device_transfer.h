#pragma once

#include "cli/progressbar.h"
#include "device/pedalstore.h"

// A progress bar on standard error (when it is a terminal) fed by a transfer's byte counts.
class TransferProgress {
public:
    explicit TransferProgress(const QString& strLabel)
        : m_bar(strLabel)
    {
    }
    pedalstore::Progress callback()
    {
        return [this](qint64 iDone, qint64 iTotal) {
            m_bar.update(iTotal > 0 ? static_cast<double>(iDone) / static_cast<double>(iTotal) : 1.0);
        };
    }
    void finish() { m_bar.finish(); }

private:
    CliProgressBar m_bar;
};
