#pragma once

#include "device/pedalhistory.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The Pedal History window: for one pedal at a time (the connected one first; pedals seen before
// stay listed, greyed while absent), every snapshot set and backup newest first with when, why,
// and its slots (slot, memory, loop, length, size). It shows and selects; what its buttons do
// is the controller's (JPedalHistory), reached through its signals.
class JPedalHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit JPedalHistoryWindow(QWidget* pParent = nullptr);

    void setRoots(const pedalhistory::stRoots& roots) { m_roots = roots; }
    // Reads the history again; the pedal and entry shown stay when they are still there.
    // strConnectedId: the connected pedal's folder name, empty when none is connected.
    void reload(const QString& strConnectedId);
    // Shows the entry (and its pedal); false when there is none of that id.
    bool selectEntry(const QString& strId);

    // What is shown and chosen.
    QString shownPedal() const;
    const QList<pedalhistory::stEntry>& shownEntries() const { return m_shown; }
    const pedalhistory::stEntry* currentEntry() const;
    QList<pedalhistory::stSlot> chosenSlots() const;
    // Chooses slots of the current entry (memory, slot).
    void chooseSlots(const QList<QPair<bool, int>>& lstSlots);

    QComboBox* pedalBox() const { return m_pPedals; }
    QTreeWidget* entryTree() const { return m_pEntries; }
    QTreeWidget* slotTree() const { return m_pSlots; }
    QPushButton* listenButton() const { return m_pListen; }
    QPushButton* restoreButton() const { return m_pRestore; }
    QPushButton* backupButton() const { return m_pBackup; }
    QPushButton* addButton() const { return m_pAdd; }
    QLabel* noteLabel() const { return m_pNote; }

    // "13 Dec 2026 12:07" in local time; "when" of an entry.
    static QString whenText(const pedalhistory::stEntry& entry);
    // "erase", "list copy 'Gig Set'", "backup"; "" unknown.
    static QString whyText(const pedalhistory::stEntry& entry);

Q_SIGNALS:
    void listenRequested(const pedalhistory::stSlot& slot);
    void restoreRequested(const pedalhistory::stEntry& entry, const QList<pedalhistory::stSlot>& lstSlots);
    void backupRequested();
    void addBackupRequested();

private:
    void fillPedals();
    void fillEntries();
    void fillSlots();
    void updateButtons();

    pedalhistory::stRoots m_roots = pedalhistory::defaultRoots();
    QString m_strConnected;
    QList<pedalhistory::stEntry> m_all;
    QList<pedalhistory::stEntry> m_shown; // of the pedal shown, in the tree's order
    QList<pedalhistory::stSlot> m_slots; // of the current entry, in the tree's order
    QComboBox* m_pPedals = nullptr;
    QTreeWidget* m_pEntries = nullptr;
    QTreeWidget* m_pSlots = nullptr;
    QPushButton* m_pListen = nullptr;
    QPushButton* m_pRestore = nullptr;
    QPushButton* m_pBackup = nullptr;
    QPushButton* m_pAdd = nullptr;
    QLabel* m_pNote = nullptr;
};
