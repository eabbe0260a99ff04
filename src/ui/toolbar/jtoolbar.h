#pragma once

#include <QToolBar>
#include <QUrl>

class JLineEdit;
class QMenu;
class QPushButton;
class QUndoStack;

// The main window's only bar: four menu buttons (File, Edit, View, Help), the tool actions, the
// search field and the hidden Device Details action. Every mapped action is announced through
// actionTriggered(QObject*); listeners compare the sender with getAction(...) by identity.
class JToolbar : public QToolBar {
    Q_OBJECT
public:
    enum E_ACTION_TYPE {
        E_ACTION_NEW_LIST = 1,
        E_ACTION_DELETE = 2,
        E_ACTION_COPY = 3,
        E_ACTION_CUT = 4,
        E_ACTION_PASTE = 5,
        E_ACTION_PREFERENCES = 6,
        E_ACTION_DUPLICATE_LIST = 7,
        E_ACTION_ADD_TO_LIBRARY = 8,
        E_ACTION_EXPORT = 9,
        E_ACTION_CONVERT = 10,
        E_ACTION_NORMALIZE = 11,
        E_ACTION_ATTENUATE_3DB = 12,
        E_ACTION_ATTENUATE_6DB = 13,
        E_ACTION_MULTIPLY_2X = 14,
        E_ACTION_MULTIPLY_3X = 15,
        E_ACTION_MULTIPLY_4X = 16,
        E_ACTION_MULTIPLY_5X = 17,
        E_ACTION_MULTIPLY_6X = 18,
        E_ACTION_MULTIPLY_7X = 19,
        E_ACTION_MULTIPLY_8X = 20,
        E_ACTION_RESTORE_LAYOUT = 21,
        E_ACTION_OPTIONS = 22,
        E_ACTION_ABOUT = 26,
        E_ACTION_SYNCHRONIZE = 27,
        E_ACTION_DEVICE_DETAILS = 28,
        E_ACTION_SINGLE_VIEW = 29,
        E_ACTION_SPLIT_VIEW = 30,
        E_ACTION_PEDAL_HISTORY = 31,
        E_ACTION_BACKUP_NOW = 32,
        E_ACTION_ADD_BACKUP = 33,
        E_ACTION_READ_PEDAL_AGAIN = 34,
    };
    Q_ENUM(E_ACTION_TYPE)

    static constexpr int kIconSize = 24;
    static constexpr int kHeight = 44;

    explicit JToolbar(const QString& strTitle, QWidget* pParent = nullptr);
    explicit JToolbar(QWidget* pParent = nullptr);
    ~JToolbar() override;

    // Builds the menus, then the tool row. Undo and redo come from the main window's undo stack
    // (or `pUndoStack` when given).
    void initializeUIComponents(QUndoStack* pUndoStack = nullptr);

    // Null for values without an action (0, 23 to 25, anything unknown).
    QAction* getAction(E_ACTION_TYPE eType) const;
    QAction* getAction(int iType) const { return getAction(static_cast<E_ACTION_TYPE>(iType)); }
    // Names the toolbar button of `pAction` so the style sheet can address it.
    void setObjectNameForActionWidget(QAction* pAction, const QString& strName);

    JLineEdit* searchField() const { return m_pSearchField; }
    QMenu* fileMenu() const { return m_pFileMenu; }
    QMenu* editMenu() const { return m_pEditMenu; }
    QMenu* viewMenu() const { return m_pViewMenu; }
    QMenu* helpMenu() const { return m_pHelpMenu; }
    QPushButton* menuButton(const QMenu* pMenu) const;
    QAction* undoAction() const { return m_pUndo; }
    QAction* redoAction() const { return m_pRedo; }
    QAction* exitAction() const { return m_pExit; }
    QAction* helpAction() const { return m_pHelp; }
    QAction* manualsAction() const { return m_pManuals; }

    // The maker's pages opened by the Help menu.
    static QUrl helpUrl();
    static QUrl manualsUrl();

Q_SIGNALS:
    void actionTriggered(QObject* pAction);
    void closeApp();
    void editMenuAboutToShow();
    void searchTextEdited(const QString& strText);

public Q_SLOTS:
    void onActionTriggered(QObject* pObject);
    // Virtual so that a test can see them reached through the toolbar's own connections.
    virtual void onClickSynchronize();
    virtual void onClickDeviceDetails();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QAction* makeAction(const QString& strText, bool bMapped);
    QPushButton* makeMenuButton(const QString& strText, QMenu* pMenu, int iMaxWidth, const QString& strName);
    QAction* addToolAction(QAction* pAction, const QString& strName, const QString& strIcon);
    void buildMenus(QUndoStack* pUndoStack);
    void buildToolRow();
    void openLink(const QUrl& url);
    // The shell's parent for the dialogs the bar opens, else its own window.
    QWidget* dialogParent() const;

    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pEditMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    QMenu* m_pConvertMenu = nullptr;
    QMenu* m_pAttenuateMenu = nullptr;
    QMenu* m_pMultiplyMenu = nullptr;
    QPushButton* m_pLogoButton = nullptr;
    QPushButton* m_pFileButton = nullptr;
    QPushButton* m_pEditButton = nullptr;
    QPushButton* m_pViewButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;

    QAction* m_pAddToLibrary = nullptr;
    QAction* m_pExport = nullptr;
    QAction* m_pConvert = nullptr;
    QAction* m_pNormalize = nullptr;
    QAction* m_pAttenuate3 = nullptr;
    QAction* m_pAttenuate6 = nullptr;
    QList<QAction*> m_lstMultiply; // 2x .. 8x
    QAction* m_pExit = nullptr;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
    QAction* m_pCut = nullptr;
    QAction* m_pCopy = nullptr;
    QAction* m_pPaste = nullptr;
    QAction* m_pDelete = nullptr;
    QAction* m_pPreferences = nullptr;
    QAction* m_pOptions = nullptr;
    QAction* m_pRestoreLayout = nullptr;
    QAction* m_pHelp = nullptr;
    QAction* m_pManuals = nullptr;
    QAction* m_pAbout = nullptr;
    QAction* m_pNewList = nullptr;
    QAction* m_pDuplicateList = nullptr;
    QAction* m_pSynchronize = nullptr;
    QAction* m_pSingleView = nullptr;
    QAction* m_pSplitView = nullptr;
    QAction* m_pDeviceDetails = nullptr;
    QAction* m_pPedalHistory = nullptr;
    QAction* m_pReadPedalAgain = nullptr;
    QAction* m_pFind = nullptr; // Ctrl+F, carried by the window
    QAction* m_pBackupNow = nullptr;
    QAction* m_pAddBackup = nullptr;
    JLineEdit* m_pSearchField = nullptr;
};

extern JToolbar* pToolBarMain;
