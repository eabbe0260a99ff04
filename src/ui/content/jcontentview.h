#pragma once

#include "library/librarychange.h"

#include "core/stdevicedata.h"
#include "ui/content/jcontentdocks.h"
#include "ui/content/jcontentfiller.h"
#include "ui/tables/jcontentsource.h"
#include "ui/tables/jtableview.h"

#include <QItemSelection>
#include <QPointer>
#include <QSqlRecord>
#include <QWidget>

#include <functional>
#include <memory>

class JContentActions;
class JContentMemory;
class JContentSelectors;
class JDatabaseManager;
class JShellServices;
class JLineEdit;
class JSqlTableModel;
class JToolbar;
class QAction;
class QComboBox;
class QDockWidget;
class QMenu;

// The central pane: one table of loops, or two above each other, each showing the library, one
// list or one memory of a connected pedal. It fills the tables, keeps sort and selection per
// content, narrows them by the search text, keeps the toolbar's actions in step with the active
// table and publishes the selected loop to the options and waveform panes. It keeps the active
// table and the current row and ties together the classes doing the work: the docks with the
// tables, their filling, the selectors of split view, what each content remembers, the toolbar's
// actions and the question about a missing file.
class JContentView : public QWidget {
    Q_OBJECT
public:
    enum E_VIEWMODE { E_SINGLE_VIEW = 1, E_SPLIT_VIEW = 2 };

    // The one pane of the program, created on first use.
    static JContentView* GetInstance(
        QWidget* pParent = nullptr, Qt::WindowFlags flags = {}, JShellServices* pServices = nullptr);

    // Takes the toolbar's actions from `pToolBarMain` when one exists. Without `pServices` the
    // pane uses the running window's.
    explicit JContentView(
        QWidget* pParent = nullptr, Qt::WindowFlags flags = {}, JShellServices* pServices = nullptr);
    ~JContentView() override;

    void initializeUIComponents();

    // What the pane and its operations need from the window holding it; null without one.
    JShellServices* services() const;
    // The library the pane shows and its operations change.
    JDatabaseManager* library() const;

    // The toolbar whose actions, Edit menu and search field the pane follows.
    void attachToolbar(JToolbar* pToolbar);
    // The resource pane (or anything with its signals): libraries, lists and pedals to show.
    template <typename Pane> void connectResourcePane(const Pane* pPane);
    // The waveform pane's previous and next buttons.
    template <typename Pane> void connectWaveformPane(const Pane* pPane);
    // Lets another part of the pane act on a toolbar action (copy, paste, delete, import, ...).
    void registerActionHandler(const QAction* pAction, std::function<void()> handler);

    bool populateLibrary(JSqlTableModel* pModel, JTableView* pView, bool bForceActive);
    bool populateTarvoList(JListEntryInterface* pList, JSqlTableModel* pModel, JTableView* pView);
    bool populateDeviceInternal(JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView);
    bool populateDeviceExternal(JDeviceNodeInterface* pNode, JSqlTableModel* pModel, JTableView* pView);
    void hideColumns(JSqlTableModel* pModel, JTableView* pView, const bool& bHideLoopNumber);
    void setLastSelectedState();
    void emitProgress(int iPercent, const QString& strPath);

    // Puts copied rows on the one loop clipboard (JLoopClipboard) and updates the actions.
    void setClipboard(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource);

    // Null until initializeUIComponents().
    JTableView* firstView() const { return m_docks.firstView(); }
    JTableView* secondView() const { return m_docks.secondView(); }
    JSqlTableModel* firstModel() const { return m_docks.firstModel(); }
    JSqlTableModel* secondModel() const { return m_docks.secondModel(); }
    QDockWidget* firstDock() const { return m_docks.firstDock(); }
    QDockWidget* secondDock() const { return m_docks.secondDock(); }
    QComboBox* firstSelector() const;
    QComboBox* secondSelector() const;
    QMenu* contextMenuOfPane() const;
    JTableView* activeView() const { return m_pActiveView; }
    JSqlTableModel* activeModel() const;
    int currentRow() const { return m_iCurrentRow; }
    int viewMode() const { return m_iViewMode; }
    QString searchFilter() const;
    const stDeviceData& loopDetailsData() const { return m_details; }

Q_SIGNALS:
    // After every change of selection or content: the one selected loop, or none.
    void loopDetails(stDeviceData* pLoopDetails, bool bInDevice);
    void progress(int iPercent, QString strFileName);
    void memoryInfo(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);
    // Split view hides the resource pane and clears its highlights; single view shows it again
    // with the library highlighted.
    void resourcePaneReset(bool bVisible, bool bHighlightLibrary);
    // A missing file was located: the row now points at `strPath` and its length is to be measured.
    void fileLocated(int iRowId, QString strPath);
    // Space in a table: the selected loop plays or pauses.
    void playPauseRequested();

public Q_SLOTS:
    void onSelectedLibrary();
    void onSelectedTarvoList(JListEntryInterface* pList);
    void onCreatedTarvoList(JListEntryInterface* pList);
    void onDeletedTarvoList(JListEntryInterface* pList);
    void onRenamedTarvoList(JListEntryInterface* pList);
    void onComboBoxindexChanged(int iIndex);
    void onSelectionChanged(JTableView* pView);
    void onSelectionChanged(const QItemSelection& deselected, const QItemSelection& selected);
    void onTableViewMousePressed(int iButton, const JTableView* pView, int iStartRow);
    void onSortIndicatorChanged(int iColumn, Qt::SortOrder eOrder);
    void onSectionPressed(int iLogicalIndex);
    void onDockLocationchanged(Qt::DockWidgetArea eDockArea);
    void onEditMenuAboutToShow();
    void onToolBarActionTriggered(QObject* pObject);
    void onClickedSplitView(int iSplits);
    void onSearchTextEdited(const QString& strSearchText);
    void onForwardClicked();
    void onBackwardClicked();
    void onClickedMemoryInternal(JDeviceNodeInterface* pDeviceNode);
    void onClickedMemoryExternal(JDeviceNodeInterface* pDeviceNode);
    void onDeviceNodeAdded(JDeviceNodeInterface* pDeviceNode);
    void onDeviceRemoved(JDeviceNodeInterface* pDeviceNode);
    void onContextMenu(QPoint relativePos, QPoint globalPos);
    void refreshViews();
    // The library announced a change: the views re-read when it concerns what they show.
    void onLibraryChanged(const stLibraryChange& change);

private:
    bool populate(const JContentFiller::stContent& content, JSqlTableModel* pModel, JTableView* pView,
        bool bForceActive);
    void restoreSelection(JTableView* pView, JSqlTableModel* pModel);
    void publishDetails(JTableView* pView);
    // The loop behind the view's one selected row as the details know it ("" for none): a
    // refresh that finds another there publishes its details.
    QString selectedLoopKey(JTableView* pView) const;
    void refreshView(JTableView* pView);
    // What the active library table says while empty, for the search `strSearchText` (or none).
    void showSearchOutcome(const QString& strSearchText);
    void setActiveView(JTableView* pView);
    void selectOnly(JTableView* pView, int iRow);
    bool askAboutMissingFile(JTableView* pView, int iRow);
    void stepSelection(int iStep);
    void switchToSingleView();
    void switchToSplitView();
    void fillFromSelector(QComboBox* pSelector);
    QComboBox* selectorOf(const JTableView* pView) const;
    JTableView* viewOf(const QComboBox* pSelector) const;

    static JContentView* m_pInstance;

    JShellServices* m_pServices = nullptr;

    int m_iViewMode = E_SINGLE_VIEW;
    bool m_bRefreshing = false;
    QPointer<JTableView> m_pActiveView;
    int m_iCurrentRow = -1;
    int m_iKeptRowId = -1;
    stDeviceData m_details;
    QString m_strPublishedKey;
    QPointer<JLineEdit> m_pSearchField;
    QString m_strLastImportFolder;
    QString m_strLastExportFolder;
    std::unique_ptr<JContentActions> m_pActions;
    std::unique_ptr<JContentMemory> m_pMemory;
    // Made with the tables; the docks name widgets of the pane, empty until then.
    JContentDocks m_docks;
    std::unique_ptr<JContentSelectors> m_pSelectors;
    std::unique_ptr<JContentFiller> m_pFiller;
    // Set while a view is being filled: selection signals of that work are not the user's.
    bool m_bFilling = false;
};

template <typename Pane> void JContentView::connectResourcePane(const Pane* pPane)
{
    connect(pPane, &Pane::deviceNodeAdded, this, &JContentView::onDeviceNodeAdded, Qt::UniqueConnection);
    connect(pPane, &Pane::tarvoListSelected, this, &JContentView::onSelectedTarvoList, Qt::UniqueConnection);
    connect(pPane, &Pane::librarySelected, this, &JContentView::onSelectedLibrary, Qt::UniqueConnection);
    connect(pPane, &Pane::tarvoListCreated, this, &JContentView::onCreatedTarvoList, Qt::UniqueConnection);
    connect(pPane, &Pane::tarvoListDeleted, this, &JContentView::onDeletedTarvoList, Qt::UniqueConnection);
    connect(pPane, &Pane::tarvoListRenamed, this, &JContentView::onRenamedTarvoList, Qt::UniqueConnection);
    connect(pPane, &Pane::clickedMemoryInternal, this, &JContentView::onClickedMemoryInternal,
        Qt::UniqueConnection);
    connect(pPane, &Pane::clickedMemoryExternal, this, &JContentView::onClickedMemoryExternal,
        Qt::UniqueConnection);
    connect(pPane, &Pane::deviceRemoved, this, &JContentView::onDeviceRemoved, Qt::UniqueConnection);
}

template <typename Pane> void JContentView::connectWaveformPane(const Pane* pPane)
{
    connect(pPane, &Pane::forwardClicked, this, &JContentView::onForwardClicked, Qt::UniqueConnection);
    connect(pPane, &Pane::backwardClicked, this, &JContentView::onBackwardClicked, Qt::UniqueConnection);
    connect(this, &JContentView::playPauseRequested, pPane, &Pane::playPause, Qt::UniqueConnection);
}
