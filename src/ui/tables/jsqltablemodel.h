#pragma once

#include "library/jsqlstatement.h"
#include "ui/tables/jjoinscanner.h"
#include "ui/tables/jrowkind.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlTableModel>

class JDatabaseManager;
class QIcon;
class QTableView;

// The loops table as the content pane shows it: empty slots and loops whose audio is missing
// cannot be selected or edited, missing audio shows in red, a loop that clicks where it repeats
// carries a mark beside its name, and every edit is handed on as one cell edit (submitCellEdit)
// instead of being written behind the user's back.
class JSqlTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    // Shows and edits the loops of `pLibrary` (none: an empty model).
    JSqlTableModel(QObject* pParent, JDatabaseManager* pLibrary, QTableView* pView);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles in the user's language; the fields keep their stored names.
    QVariant headerData(
        int iSection, Qt::Orientation eOrientation, int iRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setTable(const QString& strTableName) override;
    // A filter whose values are bound ("?" placeholders), so text typed by the user never
    // becomes SQL.
    void setFilter(const JSqlStatement& filter);
    JSqlStatement boundFilter() const { return m_filter; }
    bool select() override;
    void setSort(int iColumn, Qt::SortOrder eOrder) override;
    // Sets the filter and reads the rows with it, once (a populated model re-reads as soon as
    // its filter changes). Set the sort first.
    bool setFilterAndSelect(const JSqlStatement& filter);

    QTableView* view() const { return m_pView; }
    stRowKind rowKind(int iRow) const;
    // The row's value of a column by name, as stored (no roles).
    QVariant rawValue(int iRow, const QString& strColumn) const;
    // The row whose `id` is `iId`, fetching further rows as needed; -1 when there is none.
    int rowOfId(int iId);
    // Makes sure rows up to `iRow` have been read (rows arrive in batches).
    void fetchUpTo(int iRow);
    // Looks again whether the audio of each row read so far is there; rows whose file came or
    // went are redrawn (and become selectable or not). A timer calls it every few seconds.
    void recheckFiles();

    static constexpr int kFileRecheckMs = 3000;

    // The mark beside the name of a loop that clicks at its join, and its tooltip.
    static QIcon clickIcon();
    static QString clickToolTip(const JJoinScanner::stMark& mark);

protected:
    // Text sorts as people read it: "bass" next to "Bass", not after every capital.
    QString orderByClause() const override;

Q_SIGNALS:
    // An edit of a cell was carried out; the views are to re-read their rows.
    void cellEdited();
    // Join figures of files shown here arrived (tests wait for it).
    void joinsMeasured();

protected:
    void queryChange() override;

private:
    int m_iSortColumn = -1;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    // What a row is and whether its audio is missing, remembered until the rows are read again:
    // flags and colours are asked for on every paint, and the file system is not.
    struct stRowState {
        stRowKind kind;
        bool bMissingFile = false;
        // The loop's join as last measured; false until its figure has arrived.
        bool bJoinKnown = false;
        JJoinScanner::stMark join;
    };

    // Text filters would put values into SQL: only bound ones are offered.
    void setFilter(const QString& strFilter) override;
    void cacheColumns();
    bool selectRows();
    stRowKind readRowKind(int iRow) const;
    const stRowState& rowState(int iRow) const;
    void askForJoin(const QString& strPath) const;
    void onJoinsMeasured(const JJoinScanner::Marks& marks);

    mutable QHash<int, stRowState> m_rowStates;
    // Join figures by file as last measured: a row read again shows its mark at once, and the
    // new measurement (asked once per reading of the rows) corrects it if the file changed.
    QHash<QString, JJoinScanner::stMark> m_joins;
    mutable QSet<QString> m_askedJoins;
    mutable QStringList m_pendingJoins;
    JJoinScanner* m_pJoinScanner = nullptr;

    QPointer<QTableView> m_pView;
    JDatabaseManager* m_pLibrary = nullptr;
    JSqlStatement m_filter;
    int m_iSelectCount = 0;
    bool m_bLastSelectOk = false;
    int m_iDeviceIdColumn = -1;
    int m_iListIdColumn = -1;
    int m_iValidColumn = -1;
    int m_iFilePathColumn = -1;
    int m_iTempPathColumn = -1;
    int m_iIdColumn = -1;
    int m_iGuidPatchColumn = -1;
    int m_iNameColumn = -1;
};
