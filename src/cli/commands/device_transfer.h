#pragma once

#include "cli/progressbar.h"
#include "device/pedalstore.h"
#include "pedalwrite/pedalwrite.h"

#include <QList>
#include <QString>

#include <functional>

// "converting", "keeping the old loop", "writing", "checking", "putting the old loop back"
inline QString phaseWords(pedalwrite::E_PHASE ePhase)
{
    switch (ePhase) {
    case pedalwrite::E_PHASE::Converting:
        return QStringLiteral("converting");
    case pedalwrite::E_PHASE::KeepingOldLoop:
        return QStringLiteral("keeping the old loop");
    case pedalwrite::E_PHASE::Writing:
        return QStringLiteral("writing");
    case pedalwrite::E_PHASE::Checking:
        return QStringLiteral("checking");
    case pedalwrite::E_PHASE::PuttingBack:
        break;
    }
    return QStringLiteral("putting the old loop back");
}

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
    // The safe write's steps of each slot, shown after the label.
    SafeSlotWriter::StepHook steps()
    {
        return
            [this](SafeSlotWriter::E_STEP eStep) { m_bar.setPhase(phaseWords(pedalwrite::phaseOf(eStep))); };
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
    // The progress and the phase of each slot, for a pedal write.
    pedalwrite::stHooks hooks()
    {
        pedalwrite::stHooks hooks;
        hooks.progress = hook();
        hooks.phase = [this](int iItem, pedalwrite::E_PHASE ePhase) {
            const QString words = phaseWords(ePhase);
            // With several slots the bar says which one it is at.
            m_bar.setPhase(m_iItems > 1 && iItem == m_iItem && m_iSlot > 0
                    ? QStringLiteral("slot %1: %2").arg(m_iSlot).arg(words)
                    : words);
        };
        return hooks;
    }
    // For pedalwrite::stHooks::progress.
    std::function<void(int, int, int, const QString&, int)> hook()
    {
        return [this](int iItem, int iItems, int iSlot, const QString&, int iPercent) {
            m_iItem = iItem;
            m_iItems = iItems;
            m_iSlot = iSlot;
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
    int m_iItem = -1;
    int m_iItems = 0;
    int m_iSlot = 0;
};
