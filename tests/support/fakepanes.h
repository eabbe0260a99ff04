/*
 * Test doubles for the resource and waveform panes. FakeList and FakeNode keep in public fields
 * whatever code under test writes through the list and device-node interfaces, so tests can preset
 * and inspect sort columns, selected rows and identities. FakeResourcePane only declares signals
 * that tests emit by hand to drive connected code. FakeWaveformPane counts playPause calls and
 * offers forward and backward signals to emit.
 */
#pragma once

#include "ui/tables/jcontentsource.h"

#include <QObject>

// Stand-ins for the resource pane's entries and signals and the waveform pane's buttons.
class FakeList : public JListEntryInterface {
public:
    FakeList(int iKey, QString strName)
        : m_iKey(iKey)
        , m_strName(std::move(strName))
    {
    }
    // Returned by reference, so a caller assigning through it changes m_iKey.
    int& getSetPrimaryKey() override { return m_iKey; }
    QString getTarvoListName() const override { return m_strName; }
    void getSortingInfo(int& iColumn, Qt::SortOrder& eOrder) const override
    {
        iColumn = m_iSortColumn;
        eOrder = m_eOrder;
    }
    void setSortingInfo(int iColumn, Qt::SortOrder eOrder) override
    {
        m_iSortColumn = iColumn;
        m_eOrder = eOrder;
    }
    // Callers read and store the selected row through this reference.
    int& getSetLastSelectedRow() override { return m_iLastRow; }

    int m_iKey;
    QString m_strName;
    // -1 until setSortingInfo records a column.
    int m_iSortColumn = -1;
    Qt::SortOrder m_eOrder = Qt::AscendingOrder;
    int m_iLastRow = 0;
};

class FakeNode : public JDeviceNodeInterface {
public:
    FakeNode(QString strName, QString strId, bool bExternal)
        : m_strName(std::move(strName))
        , m_strId(std::move(strId))
        , m_bExternal(bExternal)
    {
    }
    QString getDeviceNodeName() const override { return m_strName; }
    QString getDeviceId() const override { return m_strId; }
    bool hasExternalStorage() const override { return m_bExternal; }
    // Order always reads back ascending, since setSortingInfoInt keeps only the column.
    void getSortingInfoInt(int& c, Qt::SortOrder& o) const override
    {
        c = m_iSortInt;
        o = Qt::AscendingOrder;
    }
    // The external side keeps no state: it always reports column -1 ascending, and
    // setSortingInfoExt discards its arguments.
    void getSortingInfoExt(int& c, Qt::SortOrder& o) const override
    {
        c = -1;
        o = Qt::AscendingOrder;
    }
    void setSortingInfoInt(int c, Qt::SortOrder) override { m_iSortInt = c; }
    void setSortingInfoExt(int, Qt::SortOrder) override { }
    // Internal and external memory keep separate selected-row counters.
    int& getSetLastSelectedRowInt() override { return m_iRowInt; }
    int& getSetLastSelectedRowExt() override { return m_iRowExt; }

    QString m_strName;
    QString m_strId;
    bool m_bExternal;
    int m_iSortInt = -1;
    int m_iRowInt = 0;
    int m_iRowExt = 0;
};

// No slots or state; tests emit these signals to act as the pane.
class FakeResourcePane : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void librarySelected();
    void tarvoListSelected(JListEntryInterface* pList);
    void tarvoListCreated(JListEntryInterface* pList);
    void tarvoListDeleted(JListEntryInterface* pList);
    void tarvoListRenamed(JListEntryInterface* pList);
    void clickedMemoryInternal(JDeviceNodeInterface* pNode);
    void clickedMemoryExternal(JDeviceNodeInterface* pNode);
    void deviceNodeAdded(JDeviceNodeInterface* pNode);
    void deviceRemoved(JDeviceNodeInterface* pNode);
};

class FakeWaveformPane : public QObject {
    Q_OBJECT
public:
    // Public so tests can compare it after triggering play or pause.
    int iPlayPauses = 0;
public Q_SLOTS:
    void playPause() { ++iPlayPauses; }
Q_SIGNALS:
    void forwardClicked();
    void backwardClicked();
};
