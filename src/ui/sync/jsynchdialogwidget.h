#pragma once

#include "core/stdevicedata.h"
#include "core/stloop.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class JDatabaseManager;
class JCheckedHeaderView;
class JSynchDialogLineEdit;
class JTableWidgetCheckBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// One pedal memory in the synchronization dialog: a row per loop that differs from the library,
// with what is proposed for it and why, three choice boxes that exclude one another, header boxes
// that set a whole column, and the controls for a new list of the loops added to the library.
// Everything here runs on the GUI thread; applying reads only the values of offers().
class JSynchDialogWidget : public QWidget {
    Q_OBJECT
public:
    enum E_COLUMN_HEADER {
        E_COLUMN_ADD_TO_LIBRARY = 2,
        E_COLUMN_REPLACE_ON_TARVO = 3,
        E_COLUMN_REPLACE_IN_LIBRARY = 4,
    };
    static constexpr int kColumnSlot = 0;
    static constexpr int kColumnName = 1;
    static constexpr int kColumnCount = 5;
    static constexpr int kRowHeight = 20;

    // One offered row; its three choice flags always equal its boxes.
    struct stRowData {
        QString strLoopName;
        qint32 iRow = -1;
        qint32 iLoopNumber = -1;
        bool bAddToLibrary = false;
        bool bReplaceOnTarvo = false;
        bool bReplaceInLibrary = false;
        bool bNewGuid = false; // identifiers were made for this loop when the table was built
    };
    // A row as values, with the pedal loop it offers (its current name, any new identifiers).
    struct stOffer {
        stRowData row;
        stLoop loop;
        QString strReason;
    };

    // Offers loops against, adds them to and renames them in `library`.
    JSynchDialogWidget(QWidget* pParent, JDatabaseManager& library);
    ~JSynchDialogWidget() override;

    // Builds the memory's area from a copy of its listing; null: nothing to show or apply.
    void initializeUIComponents(const stDeviceData* pData, bool bInternal);
    // The other memory's listing (may be null), for the warning about names found on both.
    void setSynchDataForIntOrExt(const stDeviceData* pOther);

    bool isInternal() const { return m_bInternal; }
    bool hasListing() const { return m_bHasListing; }
    // Set while the memory takes part: it has rows and its box is checked.
    bool isSynchEnabled() const { return m_bEnabled; }
    // The memory's listing as the table holds it (identifiers made and renames included).
    const stDeviceData& listing() const { return m_listing; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const stRowData* rowData(int iRow) const;
    QList<stOffer> offers() const;
    // Why row `iRow` is offered ("new on the pedal", "changed on the pedal (audio)", ...).
    QString reasonOf(int iRow) const;
    // One line that says why: a count of the reasons, or, while the pointer or the focus is on
    // a row, that row's reason. The dialog puts it beside the memory's check box, where the
    // fixed width leaves room that the table's five columns do not.
    QLabel* reasonLabel() const { return m_pReason; }
    QString reasonSummary() const;

    bool createTarvoListChecked() const;
    QString tarvoListName() const;
    bool preserveLoopLocations() const;

    QTableWidget* table() const { return m_pTable; }
    JCheckedHeaderView* header() const { return m_pHeader; }
    JTableWidgetCheckBox* choiceBox(int iRow, int iCol) const;
    JSynchDialogLineEdit* nameEdit(int iRow) const;
    QCheckBox* createTarvoListBox() const { return m_pCreateList; }
    QLineEdit* tarvoListNameEdit() const { return m_pListName; }
    QCheckBox* preserveLoopBox() const { return m_pPreserve; }

    void disableorEnableAllRows(const E_COLUMN_HEADER& eCol, const bool& bChecked);
    void checkForLoopsWithSameName(stRowData* pRowData);

    // The rule for list names and loop names: up to 30 characters of a safe set.
    static QString listNamePattern();
    // Today's date as a list name: "Tuesday, Mar 5, 2024" in the toolkit's locale.
    // Today's date as a list name, made free in `library`.
    static QString defaultTarvoListName(JDatabaseManager& library);

Q_SIGNALS:
    // To the header: the new state of a header box.
    void checkBoxChanged(int iCol, bool bChecked);
    void disableIntOrExtButton(bool bDisable, bool bIsInternal);
    // A loop was renamed on the pedal and in its row: the views show it.
    void loopRenamed();

public Q_SLOTS:
    // A cell's box was clicked.
    void checkBoxChanged(int iRow, int iCol, bool bIsChecked);
    void onClickAddToLibrary(bool bChecked);
    void onClickReplaceOnTarvo(bool bChecked);
    void onClickReplaceinLibrary(bool bChecked);
    void onClickPreserveLoop(bool bChecked);
    void onClickInternalOrExternal(bool bChecked);
    void onFinishedEditing(JSynchDialogWidget::stRowData* pRowData, QString strNewName);
    void onScrollBarMoved(int iValue);
    bool checkForAllRowsChecked(const int& iCol);
    void onTextChanged(QString strText);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void buildLayout();
    void addRow(const stLoop& loop, bool bNewGuid, bool bChanged, bool bAdd, bool bOnTarvo, bool bInLibrary,
        const QString& strReason);
    stRowData* rowAt(int iRow) const;
    void setChoice(stRowData* pRow, int iCol, bool bChecked);
    bool choice(const stRowData* pRow, int iCol) const;
    bool boxEnabled(const stRowData* pRow, int iCol) const;
    void updateHeaderStates(std::initializer_list<int> lstColumns);

    bool m_bInternal = true;
    bool m_bHasListing = false;
    bool m_bEnabled = true;
    stDeviceData m_listing;
    JDatabaseManager& m_library;
    const stDeviceData* m_pOther = nullptr; // not owned
    // The rows in table order (owned) and the loop each offers.
    std::vector<std::unique_ptr<stRowData>> m_rows;
    QMap<stRowData*, stLoop> m_mapRows;
    QMap<stRowData*, QString> m_mapReasons;
    QMap<stRowData*, QString> m_mapKinds; // the reason without its details, for the summary

    QTableWidget* m_pTable = nullptr;
    JCheckedHeaderView* m_pHeader = nullptr;
    QCheckBox* m_pCreateList = nullptr;
    QLineEdit* m_pListName = nullptr;
    QCheckBox* m_pPreserve = nullptr;
    QLabel* m_pReason = nullptr;
};
