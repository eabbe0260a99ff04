/*
 * Builds and runs the main window's toolbar. buildMenus creates the four menus and their actions.
 * buildToolRow then places the menu buttons, reuses those same actions as icon buttons and adds
 * the search field. initializeUIComponents calls the two in that order, because the row needs the
 * menus' actions. Most actions come from makeAction with bMapped set, so a trigger from a menu, a
 * button or a shortcut emits actionTriggered(QObject*) with the action itself; the bar also
 * listens to that signal and handles Help, the manuals link and Preferences, leaving the rest to
 * outside listeners.
 */
#include "ui/toolbar/jtoolbar.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/settings/csettingsdlg.h"
#include "ui/toolbar/jlineedit.h"
#include "ui/widgets/jdevicedetailswidget.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoStack>

#ifndef LOOPDESK_WEB_HOST
// A build may define its own host; this default applies only when none is given.
#define LOOPDESK_WEB_HOST "https://www.velmora.example"
#endif

// Global pointer to the main bar; the destructor clears it when it points at the bar being
// destroyed.
JToolbar* pToolBarMain = nullptr;

namespace {
// Room beside a menu button's word (the flat button's own margins).
constexpr int kMenuButtonPadding = 12;

// Rounded dark field whose border turns orange while focused; applied only to the search field in
// buildToolRow.
const char* const kSearchStyle = "QLineEdit {border: 1px solid #4a5a70;border-radius: 10px;padding: 0 8px;"
                                 "background: #1b222c;color: #e3e9f1;}"
                                 "QLineEdit:focus {border-color: #ff8a3d;}";

// The generated disabled look of light line icons stays almost as bright as the normal one on
// the dark bar; a faded copy reads clearly as unavailable.
QIcon toolIcon(const QString& strPath)
{
    // A path that loads nothing gives a null pixmap and an icon with no image, and no disabled
    // copy is made.
    const QPixmap normal(strPath);
    QIcon icon(normal);
    if (!normal.isNull()) {
        // Same size and fully transparent, then the original is drawn at 0.32 opacity, so each
        // pixel's alpha is scaled down and the icon looks faint on the dark bar.
        QPixmap faded(normal.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.32);
        painter.drawPixmap(0, 0, normal);
        // The painter must end before the pixmap is handed to the icon.
        painter.end();
        // Registered only for the Disabled mode; the other modes keep the original pixmap.
        icon.addPixmap(faded, QIcon::Disabled);
    }
    return icon;
}

// Fixed-width empty widget used as a margin at each end of the row; equal minimum and maximum keep
// the layout from stretching or shrinking it.
QWidget* blankWidget(int iMaxWidth, QWidget* pParent)
{
    auto* blank = new QWidget(pParent);
    blank->setMaximumWidth(iMaxWidth);
    blank->setMinimumWidth(iMaxWidth);
    return blank;
}
} // namespace

JToolbar::JToolbar(const QString& strTitle, QWidget* pParent)
    : QToolBar(strTitle, pParent)
{
    // Routes every mapped action through onActionTriggered as well, so Help, the manuals and
    // Preferences are handled here whoever else listens; UniqueConnection keeps a repeated connect
    // from running the handler twice per trigger.
    connect(this, &JToolbar::actionTriggered, this, &JToolbar::onActionTriggered, Qt::UniqueConnection);
}

// Delegates to the titled constructor so the connection above is made for an untitled bar too.
JToolbar::JToolbar(QWidget* pParent)
    : JToolbar(QString(), pParent)
{
}

JToolbar::~JToolbar()
{
    // Only the bar the global names clears it, so it is not left pointing at a deleted object.
    if (pToolBarMain == this)
        pToolBarMain = nullptr;
}

QUrl JToolbar::helpUrl()
{
    // The host is joined to the path at compile time; fromUserInput turns the joined text into a
    // URL.
    return QUrl::fromUserInput(QStringLiteral(LOOPDESK_WEB_HOST "/webhelp/loopdesk_zr/index.htm"));
}

QUrl JToolbar::manualsUrl()
{
    return QUrl::fromUserInput(QStringLiteral(LOOPDESK_WEB_HOST "/en-US/product_families/loopers-delay"));
}

QAction* JToolbar::makeAction(const QString& strText, bool bMapped)
{
    // Parented to the bar, which owns and deletes it.
    auto* action = new QAction(strText, this);
    // Mapped actions re-emit themselves through actionTriggered, so one handler sees every
    // trigger, whether it came from a menu, a toolbar button or a shortcut; unmapped ones (Exit,
    // Device Details) are wired by hand.
    if (bMapped)
        connect(action, &QAction::triggered, this, [this, action] { Q_EMIT actionTriggered(action); });
    return action;
}

QPushButton* JToolbar::makeMenuButton(
    const QString& strText, QMenu* pMenu, int iMaxWidth, const QString& strName)
{
    auto* button = new QPushButton(strText, this);
    button->setObjectName(strName);
    button->setFlat(true);
    // The width drawn for the English word; a longer one (a translation, a larger font) widens the
    // button instead of being cut.
    button->ensurePolished();
    QString shown = strText;
    // Mnemonic markers take no width when drawn: the pattern drops each '&' not followed by
    // another, so "&File" is measured as "File" and "&&" leaves one '&'.
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // The button was polished just before, so fontMetrics reflects any font the style sheet sets.
    const int textWidth = button->fontMetrics().horizontalAdvance(shown) + kMenuButtonPadding;
    // Example: a word 24 pixels wide plus 12 is 36, below a given 40, so the button is 40 wide; a
    // 50-pixel word makes it 62.
    button->setFixedWidth(std::max(iMaxWidth, textWidth));
    // Clicking it leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // A click pops this menu up from the button.
    button->setMenu(pMenu);
    return button;
}

void JToolbar::buildMenus(QUndoStack* pUndoStack)
{
    // File
    m_pFileMenu = new QMenu(this);
    // Object names let the style sheet address each menu.
    m_pFileMenu->setObjectName(QStringLiteral("JToolbarMenuFile"));
    // Also placed on the tool row later, so one QAction serves the menu entry, the button and
    // Ctrl+I.
    m_pAddToLibrary = makeAction(tr("&Add To Library..."), true);
    m_pAddToLibrary->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_pExport = makeAction(tr("&Export Loop..."), true);
    m_pFileMenu->addAction(m_pAddToLibrary);
    m_pFileMenu->addAction(m_pExport);

    m_pConvertMenu = new QMenu(tr("&Convert File..."), this);
    // The submenu's own action stands for Convert in getAction; it does not come from makeAction,
    // so it is mapped by hand on the next line.
    m_pConvert = m_pConvertMenu->menuAction();
    connect(m_pConvert, &QAction::triggered, this, [this] { Q_EMIT actionTriggered(m_pConvert); });
    m_pNormalize = makeAction(tr("Norma&lize"), true);
    m_pConvertMenu->addAction(m_pNormalize);
    m_pAttenuateMenu = new QMenu(tr("&Attenuate"), this);
    m_pAttenuate3 = makeAction(tr("Attenuate by &3dB"), true);
    m_pAttenuate6 = makeAction(tr("Attenuate by &6dB"), true);
    m_pAttenuateMenu->addAction(m_pAttenuate3);
    m_pAttenuateMenu->addAction(m_pAttenuate6);
    m_pConvertMenu->addMenu(m_pAttenuateMenu);
    m_pMultiplyMenu = new QMenu(tr("&Multiply"), this);
    // Seven actions, 2x to 8x, appended in order; getAction relies on that order to index them.
    for (int i = 2; i <= 8; ++i) {
        QAction* times = makeAction(tr("&%1x").arg(i), true);
        m_lstMultiply << times;
        m_pMultiplyMenu->addAction(times);
    }
    m_pConvertMenu->addMenu(m_pMultiplyMenu);
    m_pFileMenu->addMenu(m_pConvertMenu);
    m_pFileMenu->addSeparator();
    m_pBackupNow = makeAction(tr("&Back Up Pedal Now"), true);
    m_pAddBackup = makeAction(tr("Add Pedal &Backup to History..."), true);
    m_pFileMenu->addActions({m_pBackupNow, m_pAddBackup});
    m_pFileMenu->addSeparator();

    // Exit is unmapped: it only emits closeApp, so neither the bar's handler nor actionTriggered
    // listeners see it.
    m_pExit = makeAction(tr("E&xit"), false);
    m_pExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_pExit, &QAction::triggered, this, &JToolbar::closeApp);
    m_pFileMenu->addAction(m_pExit);

    // Edit: undo and redo act on the undo stack directly.
    m_pEditMenu = new QMenu(this);
    m_pEditMenu->setObjectName(QStringLiteral("JToolbarMenuEdit"));
    // Undo source, in order: the given stack, the shell's, then a private stack owned by the bar,
    // so undo and redo actions always exist even with nothing to undo.
    if (pUndoStack == nullptr)
        pUndoStack = shellservices::undoStack();
    if (pUndoStack == nullptr)
        pUndoStack = new QUndoStack(this);
    // Qt's stack-made actions enable and disable themselves with the stack and carry the next
    // command's text; they are not mapped, so they never reach actionTriggered.
    m_pUndo = pUndoStack->createUndoAction(this, tr("&Undo"));
    // setShortcuts takes the platform's whole list of Undo keys, not just one.
    m_pUndo->setShortcuts(QKeySequence::Undo);
    m_pRedo = pUndoStack->createRedoAction(this, tr("&Redo"));
    m_pRedo->setShortcuts(QKeySequence::Redo);
    m_pEditMenu->addAction(m_pUndo);
    m_pEditMenu->addAction(m_pRedo);
    m_pEditMenu->addSeparator();
    m_pCut = makeAction(tr("C&ut"), true);
    m_pCut->setShortcut(QKeySequence::Cut);
    m_pCopy = makeAction(tr("&Copy"), true);
    m_pCopy->setShortcut(QKeySequence::Copy);
    m_pPaste = makeAction(tr("&Paste"), true);
    m_pPaste->setShortcut(QKeySequence::Paste);
    m_pDelete = makeAction(tr("&Delete"), true);
    m_pDelete->setShortcut(QKeySequence::Delete);
    m_pEditMenu->addActions({m_pCut, m_pCopy, m_pPaste, m_pDelete});
    m_pEditMenu->addSeparator();
    m_pPreferences = makeAction(tr("Pre&ferences"), true);
    m_pPreferences->setShortcut(QKeySequence::Preferences);
    m_pEditMenu->addAction(m_pPreferences);
    // Re-emitted so a listener can set the state of the edit actions just before the menu opens.
    connect(m_pEditMenu, &QMenu::aboutToShow, this, &JToolbar::editMenuAboutToShow);

    // View
    m_pViewMenu = new QMenu(this);
    m_pViewMenu->setObjectName(QStringLiteral("JToolbarMenuView"));
    m_pOptions = makeAction(tr("&Options"), true);
    // Checkable and off at start; its tool button shows the checked state too.
    m_pOptions->setCheckable(true);
    m_pOptions->setChecked(false);
    m_pOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_pRestoreLayout = makeAction(tr("&Restore Default Layout"), true);
    m_pRestoreLayout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pPedalHistory = makeAction(tr("Pedal &History"), true);
    m_pPedalHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // F5, as a browser or a file manager reads its page or folder again.
    m_pReadPedalAgain = makeAction(tr("Read &Pedal Again"), true);
    m_pReadPedalAgain->setShortcut(QKeySequence::Refresh);
    // Ctrl+F: into the search field, its words selected so that typing replaces them.
    m_pFind = new QAction(tr("Find"), this);
    m_pFind->setShortcut(QKeySequence::Find);
    connect(m_pFind, &QAction::triggered, this, [this] {
        // Before buildToolRow there is no field yet, and the key does nothing.
        if (m_pSearchField == nullptr)
            return;
        m_pSearchField->setFocus(Qt::ShortcutFocusReason);
        m_pSearchField->selectAll();
    });
    // Find stays out of the menu; it is reached only through its key.
    m_pViewMenu->addActions({m_pOptions, m_pPedalHistory, m_pReadPedalAgain, m_pRestoreLayout});

    // Help
    m_pHelpMenu = new QMenu(this);
    m_pHelpMenu->setObjectName(QStringLiteral("JToolbarMenuHelp"));
    // Help and the manuals are mapped, which is how onActionTriggered receives them.
    m_pHelp = makeAction(tr("Loopdesk ZR &Help"), true);
    m_pHelp->setShortcut(QKeySequence::HelpContents);
    m_pManuals = makeAction(tr("&Tarvo User Manuals"), true);
    m_pAbout = makeAction(tr("&About Loopdesk ZR"), true);
    // The four menus are complete here; the window takes the keys of actions that have no tool
    // button only if the bar already has a parent at this point.
    m_pHelpMenu->addActions({m_pHelp, m_pManuals, m_pAbout});

    // A menu behind a push button is no place for shortcuts to live: the window carries the
    // actions that have no toolbar button, so their keys work while the menus are closed.
    if (parentWidget() != nullptr)
        parentWidget()->addActions({m_pExit, m_pRestoreLayout, m_pPedalHistory, m_pReadPedalAgain, m_pFind});
}

QAction* JToolbar::addToolAction(QAction* pAction, const QString& strName, const QString& strIcon)
{
    // The icon gains its faded Disabled copy; the widget is named only after addAction, because
    // widgetForAction has nothing to return before that.
    pAction->setIcon(toolIcon(strIcon));
    addAction(pAction);
    setObjectNameForActionWidget(pAction, strName);
    return pAction;
}

void JToolbar::buildToolRow()
{
    // Calls here run in the bar's left-to-right order; the menus and actions from buildMenus must
    // already exist, since most are only reused here.
    addWidget(blankWidget(10, this));
    // Has no text and takes no focus; the accessible name is what screen readers announce.
    m_pLogoButton = new QPushButton(this);
    m_pLogoButton->setObjectName(QStringLiteral("JToolbarPushButtonLogo"));
    m_pLogoButton->setFocusPolicy(Qt::NoFocus);
    m_pLogoButton->setAccessibleName(QStringLiteral("Loopdesk ZR"));
    addWidget(m_pLogoButton);
    // Minimum widths 40, 40, 52 and 50; makeMenuButton widens any word that needs more.
    m_pFileButton = makeMenuButton(tr("&File"), m_pFileMenu, 40, QStringLiteral("JToolbarPushButtonFile"));
    addWidget(m_pFileButton);
    m_pEditButton = makeMenuButton(tr("&Edit"), m_pEditMenu, 40, QStringLiteral("JToolbarPushButtonEdit"));
    addWidget(m_pEditButton);
    m_pViewButton = makeMenuButton(tr("&View"), m_pViewMenu, 52, QStringLiteral("JToolbarPushButtonView"));
    addWidget(m_pViewButton);
    // The Help button's right edge is where paintEvent centres its left background piece.
    m_pHelpButton = makeMenuButton(tr("&Help"), m_pHelpMenu, 50, QStringLiteral("JToolbarPushButtonHelp"));
    addWidget(m_pHelpButton);

    const QString icons = QStringLiteral(":/images/ToolBar/");
    m_pNewList = makeAction(tr("Add New TarvoList"), true);
    // QKeySequence::New is the platform's key for a new document.
    m_pNewList->setShortcut(QKeySequence::New);
    addToolAction(m_pNewList, QStringLiteral("JToolbarWidgetNewAction"), icons + QStringLiteral("new.png"));
    m_pDuplicateList = makeAction(tr("Duplicate TarvoList"), true);
    addToolAction(m_pDuplicateList, QStringLiteral("JToolbarWidgetDuplicateAction"),
        icons + QStringLiteral("duplicate.png"));
    // File-menu actions reused as buttons: the same QAction, so a click emits once and shares its
    // enabled state with the menu entry.
    addToolAction(m_pAddToLibrary, QStringLiteral("JToolbarWidgetAddToLibAction"),
        icons + QStringLiteral("import.png"));
    addToolAction(
        m_pExport, QStringLiteral("JToolbarWidgetExportAction"), icons + QStringLiteral("export.png"));
    addSeparator();
    // These buttons follow the stack's state, since they are the stack's own actions.
    addToolAction(m_pUndo, QStringLiteral("JToolbarWidgetUndoAction"), icons + QStringLiteral("undo.png"));
    addToolAction(m_pRedo, QStringLiteral("JToolbarWidgetRedoAction"), icons + QStringLiteral("redo.png"));
    addSeparator();
    addToolAction(m_pCut, QStringLiteral("JToolbarWidgetCutAction"), icons + QStringLiteral("cut.png"));
    addToolAction(m_pCopy, QStringLiteral("JToolbarWidgetCopyAction"), icons + QStringLiteral("copy.png"));
    addToolAction(m_pPaste, QStringLiteral("JToolbarWidgetPasteAction"), icons + QStringLiteral("paste.png"));
    addToolAction(
        m_pDelete, QStringLiteral("JToolbarWidgetDeleteAction"), icons + QStringLiteral("delete.png"));
    addSeparator();
    m_pSynchronize = makeAction(tr("Synchronize"), true);
    // Synchronize is both mapped and wired to onClickSynchronize, so listeners see it and the bar
    // also opens the sync dialog.
    connect(m_pSynchronize, &QAction::triggered, this, &JToolbar::onClickSynchronize);
    addToolAction(
        m_pSynchronize, QStringLiteral("JToolbarWidgetSyncAction"), icons + QStringLiteral("sync.png"));
    addToolAction(m_pOptions, QStringLiteral("JToolbarWidgetDetailsPaneAction"),
        icons + QStringLiteral("multiply.png"));
    addSeparator();
    addToolAction(
        m_pPreferences, QStringLiteral("JToolbarWidgetPrefAction"), icons + QStringLiteral("setting.png"));
    addToolAction(m_pHelp, QStringLiteral("JToolbarWidgetHelpAction"), icons + QStringLiteral("help.png"));
    addSeparator();
    // Single View starts checked and Split View unchecked; nothing here makes the two exclusive.
    m_pSingleView = makeAction(tr("Single View"), true);
    m_pSingleView->setCheckable(true);
    m_pSingleView->setChecked(true);
    addToolAction(m_pSingleView, QStringLiteral("JToolbarWidgetSingleViewAction"),
        icons + QStringLiteral("single_view.png"));
    m_pSplitView = makeAction(tr("Split View"), true);
    m_pSplitView->setCheckable(true);
    addToolAction(m_pSplitView, QStringLiteral("JToolbarWidgetSplitViewAction"),
        icons + QStringLiteral("split_view.png"));
    addSeparator();

    // An expanding blank takes all free width, pushing the search field and what follows to the
    // right edge.
    auto* spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("JToolbarWidgetSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    m_pSearchField = new JLineEdit(tr("Search"), this);
    m_pSearchField->setObjectName(QStringLiteral("JToolbarSearchField"));
    m_pSearchField->setMaximumWidth(120);
    m_pSearchField->setStyleSheet(QLatin1String(kSearchStyle));
    // textEdited fires only for the user's typing, never for setText, so resetField and filling
    // the field from code start no search.
    connect(m_pSearchField, &QLineEdit::textEdited, this, &JToolbar::searchTextEdited);
    addWidget(m_pSearchField);

    // Its button is named by the content pane once a device is shown.
    m_pDeviceDetails = makeAction(tr("Device Details"), false);
    // Unmapped: it reaches only onClickDeviceDetails, never actionTriggered.
    connect(m_pDeviceDetails, &QAction::triggered, this, &JToolbar::onClickDeviceDetails);
    addAction(m_pDeviceDetails);
    // Hidden after addAction, so its tool button exists and can be named but does not show.
    m_pDeviceDetails->setVisible(false);

    // Five-pixel margin at the right end.
    addWidget(blankWidget(5, this));
}

void JToolbar::initializeUIComponents(QUndoStack* pUndoStack)
{
    J_TRACE();
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(kIconSize, kIconSize));
    setMinimumHeight(kHeight);
    // Menus first: buildToolRow reuses their actions and hands their menus to the buttons, and in
    // the other order it would use null actions.
    buildMenus(pUndoStack);
    buildToolRow();
}

QPushButton* JToolbar::menuButton(const QMenu* pMenu) const
{
    // Matches the four buttons by menu identity; null for any other menu, and before buildToolRow,
    // while the buttons are still null.
    for (QPushButton* button : {m_pFileButton, m_pEditButton, m_pViewButton, m_pHelpButton}) {
        if (button != nullptr && button->menu() == pMenu)
            return button;
    }
    return nullptr;
}

QAction* JToolbar::getAction(E_ACTION_TYPE eType) const
{
    switch (eType) {
    case E_ACTION_NEW_LIST:
        return m_pNewList;
    case E_ACTION_DELETE:
        return m_pDelete;
    case E_ACTION_COPY:
        return m_pCopy;
    case E_ACTION_CUT:
        return m_pCut;
    case E_ACTION_PASTE:
        return m_pPaste;
    case E_ACTION_PREFERENCES:
        return m_pPreferences;
    case E_ACTION_DUPLICATE_LIST:
        return m_pDuplicateList;
    case E_ACTION_ADD_TO_LIBRARY:
        return m_pAddToLibrary;
    case E_ACTION_EXPORT:
        return m_pExport;
    case E_ACTION_CONVERT:
        return m_pConvert;
    case E_ACTION_NORMALIZE:
        return m_pNormalize;
    case E_ACTION_ATTENUATE_3DB:
        return m_pAttenuate3;
    case E_ACTION_ATTENUATE_6DB:
        return m_pAttenuate6;
    case E_ACTION_MULTIPLY_2X:
    case E_ACTION_MULTIPLY_3X:
    case E_ACTION_MULTIPLY_4X:
    case E_ACTION_MULTIPLY_5X:
    case E_ACTION_MULTIPLY_6X:
    case E_ACTION_MULTIPLY_7X:
    case E_ACTION_MULTIPLY_8X:
        // The offset from 2x indexes the list: 5x is 17 - 14 = 3, the fourth entry, made with i =
        // 5; value() gives null if the list is shorter.
        return m_lstMultiply.value(eType - E_ACTION_MULTIPLY_2X, nullptr);
    case E_ACTION_RESTORE_LAYOUT:
        return m_pRestoreLayout;
    case E_ACTION_OPTIONS:
        return m_pOptions;
    case E_ACTION_ABOUT:
        return m_pAbout;
    case E_ACTION_SYNCHRONIZE:
        return m_pSynchronize;
    case E_ACTION_PEDAL_HISTORY:
        return m_pPedalHistory;
    case E_ACTION_READ_PEDAL_AGAIN:
        return m_pReadPedalAgain;
    case E_ACTION_BACKUP_NOW:
        return m_pBackupNow;
    case E_ACTION_ADD_BACKUP:
        return m_pAddBackup;
    case E_ACTION_DEVICE_DETAILS:
        return m_pDeviceDetails;
    case E_ACTION_SINGLE_VIEW:
        return m_pSingleView;
    case E_ACTION_SPLIT_VIEW:
        return m_pSplitView;
    }
    // Values the switch does not name, such as 0 or 23, end here.
    return nullptr;
}

void JToolbar::setObjectNameForActionWidget(QAction* pAction, const QString& strName)
{
    // Null actions and actions without a widget on this bar (menu-only ones) leave everything
    // unchanged.
    if (pAction == nullptr)
        return;
    if (QWidget* widget = widgetForAction(pAction))
        widget->setObjectName(strName);
}

void JToolbar::openLink(const QUrl& url)
{
    // openUrl reports whether a browser took the URL; on success nothing more is needed.
    if (JPrompter::instance().openUrl(url))
        return;
    // Without a web browser the key would do nothing: say where the page is instead.
    J_LOG_WARNING("Could not open %s", qUtf8Printable(url.toString()));
    // Parented to the bar's window; the URL appears in full so the user can open it another way.
    JPrompter::information(
        window(), tr("Help"), tr("No web browser could be opened. The page is at:\n%1").arg(url.toString()));
}

void JToolbar::onActionTriggered(QObject* pObject)
{
    J_TRACE();
    // Compares identity with the stored actions; any other sender is left to outside listeners.
    if (pObject == m_pHelp) {
        openLink(helpUrl());
    } else if (pObject == m_pManuals) {
        openLink(manualsUrl());
    } else if (pObject == m_pPreferences) {
        // Created anew at every use and shown without blocking.
        CSettingsDlg::openDialog(dialogParent());
    }
}

QWidget* JToolbar::dialogParent() const
{
    QWidget* parent = shellservices::dialogParent();
    return parent != nullptr ? parent : window();
}

void JToolbar::onClickSynchronize()
{
    J_TRACE();
    J_LOG_DEBUG("Synchronize Clicked");
    // With no device interface instance, the click opens nothing.
    if (JDeviceInterface* facade = JDeviceInterface::GetInstance())
        facade->showSynchDialog();
}

void JToolbar::onClickDeviceDetails()
{
    J_TRACE();
    // Logs "DeviceDetails Clicked" and opens the dialog without a nested event loop.
    JDeviceDetailsWidget::openDialog(dialogParent());
}

void JToolbar::paintEvent(QPaintEvent*)
{
    // The pixmaps are loaded from resources on every paint.
    QPainter painter(this);
    const QPixmap left(QStringLiteral(":/images/ToolBar/tool_bg_01.png"));
    const QPixmap middle(QStringLiteral(":/images/ToolBar/tool_bg_02.png"));
    const QPixmap right(QStringLiteral(":/images/ToolBar/tool_bg_03.png"));
    const int h = height();
    // Example: Help's right edge at 229 and a left piece 40 wide give split 230 + 20 = 250 and
    // leftStart 210, so the piece spans 210 to 250.
    const int split
        = (m_pHelpButton != nullptr ? m_pHelpButton->geometry().right() + 1 : 0) + left.width() / 2;
    const int leftStart = split - left.width();
    // Everything left of the left piece is plain black; the width is clamped at zero when the
    // piece starts left of the bar, as with no Help button.
    painter.fillRect(QRect(0, 0, std::max(leftStart, 0), h), Qt::black);
    // A missing image is skipped, and its width of 0 puts the split right at the Help button's
    // edge.
    if (!left.isNull())
        painter.drawPixmap(QRect(leftStart, 0, left.width(), h), left);
    // The middle piece stretches from the split to the right piece; if the bar is too narrow for
    // that, its width clamps to zero.
    const int rightStart = width() - right.width();
    if (!middle.isNull())
        painter.drawPixmap(QRect(split, 0, std::max(rightStart - split, 0), h), middle);
    if (!right.isNull())
        painter.drawPixmap(QRect(rightStart, 0, right.width(), h), right);
}
