#pragma once

#include <QFutureWatcher>
#include <QListWidget>

#include "audio/tempocandidates.h"

// The tempos at which the shown loop is a whole number of bars, best fit first ("120.0 — 4 bars").
// They are worked out on a pool thread (the audio is read once per file and cached there); a
// result that arrives after the loop changed is dropped; while the list is hidden nothing is worked
// out until it is shown. Picking an entry offers its tempo.
class JTempoCandidateList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 6;

    explicit JTempoCandidateList(QWidget* pParent = nullptr);
    ~JTempoCandidateList() override;

    // Works out the candidates of that file at that measure; an empty path clears the list.
    void setSource(const QString& strPath, int iBeatsPerBar);
    void clearSource();
    bool isBusy() const { return m_watcher.isRunning(); }

Q_SIGNALS:
    void tempoPicked(int iBpm);
    // The list shows the result for the present source (possibly none).
    void candidatesShown();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void start();
    void showResult();

    QFutureWatcher<stTempoResult> m_watcher;
    QString m_strPath;
    int m_iBeatsPerBar = 0;
    quint64 m_iGeneration = 0;
    quint64 m_iPendingGeneration = 0;
    bool m_bDeferred = false;
};
