/*
 * Shows tempo candidates for one audio file and measure, computed away from the GUI thread.
 * setSource records the source and puts up a disabled placeholder, then start() runs
 * tempo::candidates through the watcher, unless the widget is hidden, in which case showEvent
 * starts it later. Each new source or clear bumps a generation counter, which is copied into
 * m_iPendingGeneration when a run starts. showResult drops a result whose copy no longer matches
 * and starts the newest source instead. Picking an entry emits its rounded tempo.
 */
#include "ui/options/jtempocandidatelist.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
// Item data slot holding the rounded tempo; only real candidates carry it, so the placeholder and
// error lines are never pickable.
constexpr int kBpmRole = Qt::UserRole + 1;
}

JTempoCandidateList::JTempoCandidateList(QWidget* pParent)
    : QListWidget(pParent)
{
    setObjectName(QStringLiteral("JOptionViewListTempoCandidates"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setToolTip(tr("Tempos at which the loop is a whole number of bars, best fit first"));
    setMaximumHeight(6 * fontMetrics().height() + 8);
    connect(&m_watcher, &QFutureWatcher<stTempoResult>::finished, this, &JTempoCandidateList::showResult);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* pItem) {
        if (pItem != nullptr && pItem->data(kBpmRole).isValid())
            Q_EMIT tempoPicked(pItem->data(kBpmRole).toInt());
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* pItem) {
        if (pItem != nullptr && pItem->data(kBpmRole).isValid())
            Q_EMIT tempoPicked(pItem->data(kBpmRole).toInt());
    });
}

JTempoCandidateList::~JTempoCandidateList()
{
    // The pool thread holds only values; its result is simply not looked at.
    m_watcher.disconnect(this);
}

void JTempoCandidateList::clearSource()
{
    ++m_iGeneration;
    m_bDeferred = false;
    m_strPath.clear();
    m_iBeatsPerBar = 0;
    clear();
    Q_EMIT candidatesShown();
}

void JTempoCandidateList::setSource(const QString& strPath, int iBeatsPerBar)
{
    if (strPath.isEmpty()) {
        clearSource();
        return;
    }
    // The placeholder counts too, so a repeated call while a run is pending does not start
    // another.
    if (strPath == m_strPath && iBeatsPerBar == m_iBeatsPerBar && count() > 0)
        return;
    m_strPath = strPath;
    m_iBeatsPerBar = iBeatsPerBar;
    clear();
    auto* pWorking = new QListWidgetItem(tr("Finding tempos…"), this);
    pWorking->setFlags(Qt::NoItemFlags);
    ++m_iGeneration;
    if (!isVisible()) {
        // A pane nobody looks at reads no audio.
        m_bDeferred = true;
        return;
    }
    start();
}

void JTempoCandidateList::showEvent(QShowEvent* pEvent)
{
    QListWidget::showEvent(pEvent);
    if (m_bDeferred)
        start();
}

void JTempoCandidateList::start()
{
    m_bDeferred = false;
    // One computation at a time: the newest source starts when the running one ends.
    if (m_strPath.isEmpty() || m_watcher.isRunning())
        return;
    m_iPendingGeneration = m_iGeneration;
    m_watcher.setFuture(QtConcurrent::run(&tempo::candidates, m_strPath, m_iBeatsPerBar));
}

void JTempoCandidateList::showResult()
{
    // For example, setSource moved the generation to 4 while the run started at 3 was going: that
    // result is dropped, and start() takes up the source of generation 4.
    if (m_iPendingGeneration != m_iGeneration) {
        // The loop changed while the old one was worked out.
        if (!m_bDeferred)
            start();
        return;
    }
    clear();
    const stTempoResult result = m_watcher.result();
    if (!result.strError.isEmpty()) {
        auto* pItem = new QListWidgetItem(tr("No tempos: %1").arg(result.strError), this);
        pItem->setFlags(Qt::NoItemFlags);
    }
    int shown = 0;
    for (const stTempoCandidate& candidate : result.candidates) {
        // With eight candidates, the first six are added; at the seventh, shown equals kShown and
        // the loop stops.
        if (shown++ == kShown)
            break;
        auto* pItem = new QListWidgetItem(tempo::label(candidate), this);
        // Rounded to whole beats per minute, so 119.6 becomes 120.
        pItem->setData(kBpmRole, static_cast<int>(std::lround(candidate.dBpm)));
    }
    Q_EMIT candidatesShown();
}
