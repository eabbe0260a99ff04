#pragma once

#include "cli/progressbar.h"
#include "device/pedalstore.h"

#include <QList>
#include <QString>

#include <functional>

// A progress bar on standard error (when it is a terminal) fed by a transfer's byte counts.
class TransferProgress {
public:
    explicit TransferProgress(const QString& strLabel)
        : m_bar(strLabel)
    {
    }
    pedalstore::Progress callback()
    {
        return [this](qint64 iDone, qint64 iTotal) { m_bar.updateBytes(iDone, iTotal); };
    }
    void finish() { m_bar.finish(); }

private:
    CliProgressBar m_bar;
};

// A progress bar fed by a pedal write, which says per slot how much of it was sent: each slot
// weighs what it sends (`lstBytes`, one per item, from the plan), so that the bar shows bytes, a
// rate and the time left. Without sizes the slots weigh the same.
class WriteProgress {
public:
    WriteProgress(const QString& strLabel, QList<qint64> lstBytes)
        : m_bar(strLabel)
        , m_lstBytes(std::move(lstBytes))
    {
        for (const qint64 bytes : std::as_const(m_lstBytes))
            m_iTotal += bytes;
    }
    // For pedalwrite::stHooks::progress.
    std::function<void(int, int, int, const QString&, int)> hook()
    {
        return [this](int iItem, int iItems, int, const QString&, int iPercent) {
            if (m_iTotal <= 0 || iItem >= m_lstBytes.size()) {
                m_bar.update((iItem + iPercent / 100.0) / std::max(1, iItems));
                return;
            }
            qint64 done = 0;
            for (int i = 0; i < iItem; ++i)
                done += m_lstBytes.at(i);
            m_bar.updateBytes(done + m_lstBytes.at(iItem) * iPercent / 100, m_iTotal);
        };
    }
    void finish() { m_bar.finish(); }

private:
    CliProgressBar m_bar;
    QList<qint64> m_lstBytes;
    qint64 m_iTotal = 0;
};
