/*
 * Builds the Pedal History dialog: a pedal combo box above two trees side by side, the shown
 * pedal's entries on the left and the current entry's slots on the right, with a note and buttons
 * below. Data moves one way: reload reads every entry into m_all, fillPedals rebuilds the combo,
 * fillEntries filters m_all into m_shown for the shown pedal, fillSlots reads the current entry's
 * slots into m_slots, and updateButtons sets what is enabled and the note. Each fill blocks its
 * own widget's signals while it rebuilds, then calls the next step itself. Tree rows and m_shown
 * or m_slots keep one order, which is how a row is mapped back to its data. Apart from Close, the
 * buttons only emit signals.
 */
#include "ui/history/jpedalhistorywindow.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Entry tree columns in header order; fillEntries greys columns 0 through E_ENTRY_SIZE, so
// E_ENTRY_SIZE has to stay the last one.
enum { E_ENTRY_WHEN, E_ENTRY_KIND, E_ENTRY_WHY, E_ENTRY_SLOTS, E_ENTRY_SIZE };
// Slot tree columns, in the order of the slot header labels.
enum { E_SLOT_SLOT, E_SLOT_MEMORY, E_SLOT_NAME, E_SLOT_LENGTH, E_SLOT_SIZE };

// Byte count with one decimal in 1024-based units, e.g. 1536 bytes gives 1.5 KB; the decimal
// separator follows the locale.
QString sizeText(qint64 iBytes)
{
    return QLocale().formattedDataSize(iBytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Rounds to the nearest whole second, then minutes and two-digit seconds: 125.6 s becomes 126,
// shown as "2:06"; minutes are not capped, so 3725 s gives "62:05".
QString lengthText(float fSeconds)
{
    const int total = static_cast<int>(fSeconds + 0.5F);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

// Qt::Window makes the dialog a window of its own with a title bar, even though it has a parent.
JPedalHistoryWindow::JPedalHistoryWindow(QWidget* pParent)
    : QDialog(pParent, Qt::Window)
{
    setObjectName(QStringLiteral("JPedalHistoryWindow"));
    setWindowTitle(tr("Pedal History"));
    resize(900, 520);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* pedalLabel = new QLabel(tr("Pedal:"), this);
    m_pPedals = new QComboBox(this);
    m_pPedals->setObjectName(QStringLiteral("historyPedals"));
    // Room for 40 characters keeps the name, the state and the identifier's tail visible together.
    m_pPedals->setMinimumContentsLength(40);
    m_pPedals->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pedalLabel->setBuddy(m_pPedals);
    m_pBackup = new QPushButton(tr("Back Up Pedal Now"), this);
    m_pBackup->setObjectName(QStringLiteral("historyBackup"));
    m_pBackup->setToolTip(tr("Both memories of the connected pedal into a new backup, listed here"));
    m_pAdd = new QPushButton(tr("Add Backup..."), this);
    m_pAdd->setObjectName(QStringLiteral("historyAdd"));
    m_pAdd->setToolTip(tr("A backup made with loopdesk-cli backup, checked and added to the history"));
    top->addWidget(pedalLabel);
    top->addWidget(m_pPedals, 1);
    top->addStretch(1);
    top->addWidget(m_pAdd);
    top->addWidget(m_pBackup);
    layout->addLayout(top);

    // Extra width goes 5 parts to the entries and 4 to the slots (the stretch factors set below).
    auto* split = new QSplitter(Qt::Horizontal, this);
    m_pEntries = new QTreeWidget(split);
    m_pEntries->setObjectName(QStringLiteral("historyEntries"));
    m_pEntries->setRootIsDecorated(false);
    m_pEntries->setUniformRowHeights(true);
    m_pEntries->setAlternatingRowColors(true);
    m_pEntries->setHeaderLabels({tr("When"), tr("Kind"), tr("Why"), tr("Slots"), tr("Size")});
    // Only the Why column takes the spare width; the others fit their contents.
    m_pEntries->header()->setStretchLastSection(false);
    m_pEntries->header()->setSectionResizeMode(E_ENTRY_WHY, QHeaderView::Stretch);
    for (const int column : {E_ENTRY_WHEN, E_ENTRY_KIND, E_ENTRY_SLOTS, E_ENTRY_SIZE})
        m_pEntries->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_pSlots = new QTreeWidget(split);
    m_pSlots->setObjectName(QStringLiteral("historySlots"));
    m_pSlots->setRootIsDecorated(false);
    m_pSlots->setUniformRowHeights(true);
    m_pSlots->setAlternatingRowColors(true);
    // Several slots can be chosen at once for one restore; Listen uses only the first of them.
    m_pSlots->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pSlots->setHeaderLabels({tr("Slot"), tr("Memory"), tr("Loop"), tr("Length"), tr("Size")});
    m_pSlots->header()->setStretchLastSection(false);
    m_pSlots->header()->setSectionResizeMode(E_SLOT_NAME, QHeaderView::Stretch);
    for (const int column : {E_SLOT_SLOT, E_SLOT_MEMORY, E_SLOT_LENGTH, E_SLOT_SIZE})
        m_pSlots->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 4);
    layout->addWidget(split, 1);

    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("historyNote"));
    m_pNote->setWordWrap(true);
    layout->addWidget(m_pNote);

    auto* bottom = new QHBoxLayout();
    m_pListen = new QPushButton(tr("Listen"), this);
    m_pListen->setObjectName(QStringLiteral("historyListen"));
    m_pListen->setToolTip(tr("Plays the chosen loop from this computer in the waveform pane"));
    m_pRestore = new QPushButton(tr("Restore Selected Slots..."), this);
    m_pRestore->setObjectName(QStringLiteral("historyRestore"));
    auto* close = new QPushButton(tr("Close"), this);
    bottom->addWidget(m_pListen);
    bottom->addStretch(1);
    bottom->addWidget(m_pRestore);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Pedal change refills the entries, entry change refills the slots, and slot selection only
    // updates buttons. Because the fills block these signals while rebuilding, a refill made in
    // code does not trigger them again.
    connect(m_pPedals, &QComboBox::currentIndexChanged, this, &JPedalHistoryWindow::fillEntries);
    connect(m_pEntries, &QTreeWidget::currentItemChanged, this, &JPedalHistoryWindow::fillSlots);
    connect(m_pSlots, &QTreeWidget::itemSelectionChanged, this, &JPedalHistoryWindow::updateButtons);
    // A double click goes through Listen's click, so it sends the same request as the button.
    connect(m_pSlots, &QTreeWidget::itemDoubleClicked, m_pListen, &QPushButton::click);
    // Only the first chosen slot in tree order is sent, even when several are selected.
    connect(m_pListen, &QPushButton::clicked, this, [this] {
        const QList<pedalhistory::stSlot> chosen = chosenSlots();
        if (!chosen.isEmpty())
            Q_EMIT listenRequested(chosen.first());
    });
    // Nothing is emitted unless there is a current entry and at least one chosen slot.
    connect(m_pRestore, &QPushButton::clicked, this, [this] {
        const pedalhistory::stEntry* entry = currentEntry();
        const QList<pedalhistory::stSlot> chosen = chosenSlots();
        if (entry != nullptr && !chosen.isEmpty())
            Q_EMIT restoreRequested(*entry, chosen);
    });
    connect(m_pBackup, &QPushButton::clicked, this, &JPedalHistoryWindow::backupRequested);
    connect(m_pAdd, &QPushButton::clicked, this, &JPedalHistoryWindow::addBackupRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Creation time in local time with the locale's month name; an invalid time falls back to the
// entry's id.
QString JPedalHistoryWindow::whenText(const pedalhistory::stEntry& entry)
{
    const QDateTime when = entry.manifest.created.toLocalTime();
    return when.isValid() ? QLocale().toString(when, QStringLiteral("d MMM yyyy HH:mm:ss")) : entry.strId;
}

// The manifest's reason when it has one; otherwise "backup" for a Backup and an empty string for a
// snapshot.
QString JPedalHistoryWindow::whyText(const pedalhistory::stEntry& entry)
{
    if (!entry.manifest.strReason.isEmpty())
        return entry.manifest.strReason;
    return entry.eKind == pedalhistory::E_KIND::Backup ? tr("backup") : QString();
}

// The connected id is stored before refilling, because fillPedals and fillEntries compare against
// it.
void JPedalHistoryWindow::reload(const QString& strConnectedId)
{
    m_strConnected = strConnectedId;
    m_all = pedalhistory::list(m_roots);
    fillPedals();
}

void JPedalHistoryWindow::fillPedals()
{
    // The shown pedal is read before clearing so it can be chosen again. Blocking stops clear and
    // addItem from running fillEntries at every intermediate index; it runs once at the end.
    const QString was = shownPedal();
    const QSignalBlocker block(m_pPedals);
    m_pPedals->clear();
    QList<pedalhistory::stPedal> pedals = pedalhistory::pedals(m_all);
    // The connected pedal first, even when nothing of it is kept yet.
    const auto connected = std::find_if(pedals.begin(), pedals.end(),
        [this](const pedalhistory::stPedal& pedal) { return pedal.strPedalId == m_strConnected; });
    // rotate moves the connected pedal to the front and keeps the rest in order: [A, B, C] with C
    // connected becomes [C, A, B]. A connected pedal with no entries gets a row with an empty
    // name, which shows as "Pedal".
    if (connected != pedals.end())
        std::rotate(pedals.begin(), connected, connected + 1);
    else if (!m_strConnected.isEmpty())
        pedals.prepend({m_strConnected, QString()});
    for (const pedalhistory::stPedal& pedal : std::as_const(pedals)) {
        const bool present = pedal.strPedalId == m_strConnected;
        const QString name = pedal.strName.isEmpty() ? tr("Pedal") : pedal.strName;
        // The state first: a long identifier would push it out of sight; its end tells pedals of
        // one model apart, the whole of it is in the tooltip.
        const QString tail = pedal.strPedalId.right(8);
        // The item's data is the full identifier, which findData and shownPedal use. The text
        // shows only its last eight characters; an identifier shorter than that is shown whole.
        m_pPedals->addItem(present ? tr("%1 — connected — …%2").arg(name, tail)
                                   : tr("%1 — not connected — …%2").arg(name, tail),
            pedal.strPedalId);
        const int index = m_pPedals->count() - 1;
        m_pPedals->setItemData(index, pedal.strPedalId, Qt::ToolTipRole);
        if (!present)
            m_pPedals->setItemData(index, QColor(Qt::gray), Qt::ForegroundRole);
    }
    // The previous pedal is chosen again when it is still listed. Otherwise row 0 is chosen, which
    // is the connected pedal whenever one is connected.
    const int keep = m_pPedals->findData(was);
    m_pPedals->setCurrentIndex(keep >= 0 ? keep : 0);
    // Called directly because the combo's signals are blocked at this point.
    fillEntries();
}

// The current item's identifier; empty when the combo has no rows.
QString JPedalHistoryWindow::shownPedal() const
{
    return m_pPedals->currentData().toString();
}

void JPedalHistoryWindow::fillEntries()
{
    // The current entry's id is read before the tree and m_shown are cleared, since currentEntry
    // depends on both.
    const pedalhistory::stEntry* current = currentEntry();
    const QString was = current != nullptr ? current->strId : QString();
    const QString pedal = shownPedal();
    const QSignalBlocker block(m_pEntries);
    m_pEntries->clear();
    m_shown.clear();
    // When no pedal is connected, m_strConnected is empty, so every listed pedal counts as absent
    // and all its rows are greyed.
    const bool absent = pedal != m_strConnected;
    for (const pedalhistory::stEntry& entry : std::as_const(m_all)) {
        if (entry.strPedalId != pedal)
            continue;
        // m_shown grows in step with the tree, so tree row i is m_shown[i]; rows follow m_all's
        // order.
        m_shown << entry;
        auto* item = new QTreeWidgetItem(m_pEntries);
        item->setText(E_ENTRY_WHEN, whenText(entry));
        item->setText(
            E_ENTRY_KIND, entry.eKind == pedalhistory::E_KIND::Backup ? tr("Backup") : tr("Snapshot"));
        QString why = whyText(entry);
        if (!entry.interrupted.isEmpty())
            why += tr(" (interrupted)");
        item->setText(E_ENTRY_WHY, why);
        item->setText(E_ENTRY_SLOTS, QString::number(entry.manifest.slots.size()));
        item->setText(E_ENTRY_SIZE, sizeText(entry.iBytes));
        item->setTextAlignment(E_ENTRY_SLOTS, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(E_ENTRY_SIZE, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(E_ENTRY_WHEN, entry.strId);
        // Rows are greyed when the entry cannot be restored or the pedal is absent; only unusable
        // entries get the problem as a tooltip.
        if (!entry.usable() || absent) {
            for (int column = 0; column <= E_ENTRY_SIZE; ++column)
                item->setForeground(column, QColor(Qt::gray));
        }
        if (!entry.usable())
            item->setToolTip(E_ENTRY_WHY, tr("Cannot be restored: %1").arg(entry.strProblem));
    }
    // The previous entry is shown again when it is still listed, otherwise the first row.
    int row = 0;
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).strId == was)
            row = i;
    }
    // Done under the block, so fillSlots has to be called explicitly.
    if (!m_shown.isEmpty())
        m_pEntries->setCurrentItem(m_pEntries->topLevelItem(row));
    fillSlots();
}

// indexOf returns -1 when there is no current item, which gives nullptr. The pointer points into
// m_shown and is only valid until the next fillEntries.
const pedalhistory::stEntry* JPedalHistoryWindow::currentEntry() const
{
    const int row = m_pEntries->indexOfTopLevelItem(m_pEntries->currentItem());
    return row >= 0 && row < m_shown.size() ? &m_shown.at(row) : nullptr;
}

void JPedalHistoryWindow::fillSlots()
{
    // New items start unselected, so the chosen slots are always cleared here. updateButtons is
    // called at the end because itemSelectionChanged is blocked.
    const QSignalBlocker block(m_pSlots);
    m_pSlots->clear();
    const pedalhistory::stEntry* entry = currentEntry();
    m_slots = entry != nullptr ? pedalhistory::slots(*entry) : QList<pedalhistory::stSlot>();
    for (const pedalhistory::stSlot& slot : std::as_const(m_slots)) {
        auto* item = new QTreeWidgetItem(m_pSlots);
        item->setText(E_SLOT_SLOT, QString::number(slot.iSlot));
        item->setText(E_SLOT_MEMORY, slot.bInternal ? tr("Internal") : tr("External"));
        item->setText(
            E_SLOT_NAME, slot.bInterrupted ? tr("%1 (write interrupted)").arg(slot.strName) : slot.strName);
        item->setText(E_SLOT_LENGTH, lengthText(slot.fSeconds));
        item->setText(E_SLOT_SIZE, sizeText(slot.iBytes));
        item->setTextAlignment(E_SLOT_SLOT, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(E_SLOT_LENGTH, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(E_SLOT_SIZE, Qt::AlignRight | Qt::AlignVCenter);
    }
    updateButtons();
}

// Walks the rows in order and stops at the shorter of the tree and m_slots.
QList<pedalhistory::stSlot> JPedalHistoryWindow::chosenSlots() const
{
    QList<pedalhistory::stSlot> chosen;
    for (int i = 0; i < m_pSlots->topLevelItemCount() && i < m_slots.size(); ++i) {
        if (m_pSlots->topLevelItem(i)->isSelected())
            chosen << m_slots.at(i);
    }
    return chosen;
}

// Selects each row whose (internal, slot) pair is listed and deselects the others: (true, 3)
// selects internal slot 3 only. The signals are not blocked, so updateButtons runs.
void JPedalHistoryWindow::chooseSlots(const QList<QPair<bool, int>>& lstSlots)
{
    for (int i = 0; i < m_pSlots->topLevelItemCount() && i < m_slots.size(); ++i)
        m_pSlots->topLevelItem(i)->setSelected(
            lstSlots.contains(qMakePair(m_slots.at(i).bInternal, m_slots.at(i).iSlot)));
}

// Searches m_all rather than m_shown, so an entry of another pedal can be shown. Changing the
// combo index runs fillEntries at once through the connection, so m_shown already holds that
// pedal's entries when the inner loop runs. If the pedal is not listed, row 0 is used.
bool JPedalHistoryWindow::selectEntry(const QString& strId)
{
    for (const pedalhistory::stEntry& entry : std::as_const(m_all)) {
        if (entry.strId != strId)
            continue;
        m_pPedals->setCurrentIndex(std::max(0, m_pPedals->findData(entry.strPedalId)));
        for (int i = 0; i < m_shown.size(); ++i) {
            if (m_shown.at(i).strId == strId)
                m_pEntries->setCurrentItem(m_pEntries->topLevelItem(i));
        }
        return true;
    }
    return false;
}

// Listen needs a chosen slot, Backup a connected pedal, and Restore chosen slots of a usable entry
// plus any connected pedal, which need not be the one shown. For the note, the first matching case
// wins: empty history, unusable entry, nothing connected, another pedal shown, no slots chosen;
// otherwise it is empty.
void JPedalHistoryWindow::updateButtons()
{
    const pedalhistory::stEntry* entry = currentEntry();
    const bool chosen = !chosenSlots().isEmpty();
    m_pListen->setEnabled(chosen);
    m_pBackup->setEnabled(!m_strConnected.isEmpty());
    m_pRestore->setEnabled(chosen && entry != nullptr && entry->usable() && !m_strConnected.isEmpty());
    QString note;
    if (m_all.isEmpty())
        note = tr("Nothing kept yet. A snapshot is taken before Loopdesk changes a pedal slot; "
                  "Back Up Pedal Now keeps both memories.");
    else if (entry != nullptr && !entry->usable())
        note = tr("This one cannot be restored: %1.").arg(entry->strProblem);
    else if (m_strConnected.isEmpty())
        note = tr("No pedal is connected: loops can be listened to, and restored once a pedal is connected.");
    else if (shownPedal() != m_strConnected)
        note = tr(
            "This pedal is not connected; its loops can be restored onto the connected pedal of the same "
            "model.");
    else if (entry != nullptr && !chosen)
        note = tr("Choose slots to listen to or to restore.");
    m_pNote->setText(note);
}
