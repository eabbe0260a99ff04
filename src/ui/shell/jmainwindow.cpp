#include "ui/shell/jmainwindow.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/jdevicemanagerthread.h"
#include "library/jdatabasemanager.h"
#include "library/libraryincoming.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/content/ops/jloopfileservice.h"
#include "ui/history/jpedalhistory.h"
#include "ui/options/joptionview.h"
#include "ui/prompt/jprompter.h"
#include "ui/resource/jresourceview.h"
#include "ui/shell/jsplashscreen.h"
#include "ui/shell/panecycle.h"
#include "ui/sync/jsynchflow.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/update/cfirmwareupdate.h"
#include "ui/waveform/jwaveformview.h"
#include "ui/widgets/jstatusline.h"
#include "update/csettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QResizeEvent>
#include <QResource>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

JMainWindow* pMainWindow = nullptr;

namespace {
// How often a detection that waits for a box to close looks again.
constexpr int kDeferredDetectionMs = 300;
} // namespace

JMainWindow::JMainWindow(QWidget* pParent)
    : QMainWindow(pParent)
{
    J_TRACE();
    pMainWindow = this;
    JShellServices::setCurrent(this);
    connect(this, &JMainWindow::deviceDetected, &m_events, &JShellEvents::deviceDetected);
    connect(this, &JMainWindow::deviceRemoved, &m_events, &JShellEvents::deviceRemoved);
    connect(this, &JMainWindow::memoryStatus, &m_events, &JShellEvents::memoryStatus);
    setWindowTitle(QStringLiteral("Loopdesk ZR"));
    setFocusPolicy(Qt::StrongFocus);
}

JMainWindow::~JMainWindow()
{
    J_TRACE();
    qDebug("MainWindow Destroyed");
    // An orderly end: the next start has nothing to offer.
    if (!m_strLogPath.isEmpty())
        jlog::endRun(m_strLogPath);
    stopDevicePolling();
    if (pMainWindow == this)
        pMainWindow = nullptr;
    if (JShellServices::current() == this)
        JShellServices::setCurrent(nullptr);
}

// Disabling the window itself would disable a dialog opened over it too (a child window follows
// its parent), greying its animation, its Cancel button and any box shown over it. So the
// window's contents are greyed instead: the bar, the panes and the docks, each of which was
// enabled, except the one holding `pKeep` (a table of a pane a modal dialog was opened over).
QList<QPointer<QWidget>> JMainWindow::greyContents(const QWidget* pKeep)
{
    const auto holdsKept = [pKeep](const QWidget* pChild) {
        for (const QWidget* w = pKeep; w != nullptr; w = w->parentWidget()) {
            if (w == pChild)
                return true;
        }
        return false;
    };
    QList<QPointer<QWidget>> greyed;
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || !child->isEnabled() || holdsKept(child))
            continue;
        child->setEnabled(false);
        greyed << child;
    }
    return greyed;
}

void JMainWindow::showSplash(const QString& strText, bool bStartup)
{
    J_TRACE();
    strAppDirPath = QCoreApplication::applicationDirPath();
    // An external bundle beside the program may override the compiled-in resources.
    const QString bundle = strAppDirPath + QStringLiteral("/../Resources/Resources.rcc");
    if (m_strResourceBundle.isEmpty() && QFile::exists(bundle) && QResource::registerResource(bundle))
        m_strResourceBundle = bundle;

    // One splash at a time: one left behind untracked would keep the program alive after the
    // main window closed.
    if (m_pSplash)
        m_pSplash->close();
    auto* splash = new JSplashScreen(
        QPixmap(QStringLiteral(":/images/Splash/Loopdesk_Splash_01.png")), strText, bStartup);
    m_pSplash = splash;
    if (bStartup)
        splash->setWindowFlags(splash->windowFlags() | Qt::WindowStaysOnTopHint);
    splash->show();
}

void JMainWindow::prepareTempFolder()
{
    // The fixed shared path of old is replaced by a private one; see paths::privateTempFolder.
    strTempDirPath = paths::privateTempFolder();
    if (strTempDirPath.isEmpty())
        return;
    QDir folder(strTempDirPath);
    folder.removeRecursively();
    QDir().mkpath(strTempDirPath);
    QFile::setPermissions(
        strTempDirPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void JMainWindow::buildToolbar()
{
    m_pToolbar = new JToolbar(tr("Toolbar"), this);
    pToolBarMain = m_pToolbar;
    m_pToolbar->setObjectName(QStringLiteral("JMainWindowToolBarTop"));
    m_pToolbar->initializeUIComponents(m_pUndoStack);
    m_pToolbar->setMovable(false);
    m_pToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(m_pToolbar);
    connect(m_pToolbar, &JToolbar::actionTriggered, this, &JMainWindow::onToolBarActionTriggered);
    connect(m_pToolbar, &JToolbar::closeApp, this, &JMainWindow::appExit);
}

// Each pane's place is kept here; the panes themselves plug in as they are built.
void JMainWindow::buildPanes()
{
    // Inner main window holding the content pane and the options dock.
    m_pCentralWidget = new QMainWindow(this);
    m_pCentralWidget->setObjectName(QStringLiteral("JMainWindow"));
    JContentView* content = JContentView::GetInstance(nullptr, {}, this);
    content->initializeUIComponents();
    contentops::install(content, m_pToolbar, m_pUndoStack);
    m_pCentralWidget->setCentralWidget(content);
    m_pCentralWidget->setWindowFlags(Qt::Widget);
    setCentralWidget(m_pCentralWidget);
    // F6 / Shift+F6: from pane to pane.
    for (const bool forward : {true, false}) {
        auto* action = new QAction(this);
        action->setShortcut(forward ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, forward] { panecycle::cycle(panes(), forward); });
        addAction(action);
    }
    setWaveformPane(new JWaveformView(tr("Waveform Pane"), this, {}, this));

    // The content pane obtained the resource pane first; this returns the same one.
    setResourcePane(JResourceView::GetInstance(tr("Resources"), this, {}, this));

    setOptionPane(JOptionView::instance(tr("Options"), m_pCentralWidget, {}, this));

    JPedalHistory::stServices services;
    services.pParent = this;
    services.pUndoStack = m_pUndoStack;
    services.busy = [this] { return isBusyForAutoSync(); };
    services.pLibrary = library();
    setPedalHistory(new JPedalHistory(services, this));
}

void JMainWindow::setPedalHistory(JPedalHistory* pHistory)
{
    m_pHistory = pHistory;
    // A kept loop plays in the waveform pane as a file of this computer.
    connect(pHistory, &JPedalHistory::listenRequested, this, [this](const stDeviceData& details) {
        if (auto* pane = qobject_cast<JWaveformView*>(m_pDockWaveform)) {
            stDeviceData copy = details;
            pane->setCurrentSource(&copy, false);
        }
    });
    JContentView* content = JContentView::GetInstance();
    connect(pHistory, &JPedalHistory::pedalChanged, content, &JContentView::refreshViews);
    if (auto* pane = qobject_cast<JResourceView*>(m_pDockResourceView))
        connect(pHistory, &JPedalHistory::memoryInfo, pane, &JResourceView::updateMemoryStatus);
}

void JMainWindow::setOptionPane(JOptionView* pPane)
{
    m_pDockOptionView = pPane;
    pPane->setObjectName(QStringLiteral("JMainWindowDockWidetOptionView"));
    pPane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    pPane->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    pPane->setContextMenuPolicy(Qt::PreventContextMenu);
    pPane->setMinimumWidth(kSidePaneMinimum);
    pPane->setMinimumHeight(150);
    // The first placement chooses the pane's arrangement (vertical at the right).
    m_pCentralWidget->addDockWidget(Qt::RightDockWidgetArea, pPane);
    pPane->dockLocationChanged(Qt::RightDockWidgetArea);
    pPane->setUndoStack(m_pUndoStack);
    // Shown on a small screen, the pane takes no more than its share from the table.
    connect(pPane, &QDockWidget::visibilityChanged, this, [this](bool bVisible) {
        if (bVisible)
            QTimer::singleShot(0, this, &JMainWindow::fitSidePanes);
    });
    JContentView* content = JContentView::GetInstance();
    connect(
        content, &JContentView::loopDetails, pPane, &JOptionView::updateUIComponents, Qt::UniqueConnection);
    pPane->hide();
}

void JMainWindow::setWaveformPane(JWaveformView* pPane)
{
    // At the top, without a visible title.
    m_pDockWaveform = pPane;
    pPane->setObjectName(QStringLiteral("JMainWindowDockWidgetWaveformView"));
    pPane->setFeatures(QDockWidget::NoDockWidgetFeatures);
    pPane->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    // The strip follows the window's width: a fixed minimum would keep the window wider than a
    // small screen.
    pPane->setMinimumWidth(600);
    pPane->setMaximumHeight(100);
    pPane->setTitleBarWidget(new QWidget(pPane));
    pPane->initializeUIComponents();
    pPane->widget()->setObjectName(QStringLiteral("JMainWindowDockWidgetWaveformViewBody"));
    pPane->widget()->setAttribute(Qt::WA_StyledBackground);
    pPane->widget()->setMinimumHeight(90);
    addDockWidget(Qt::TopDockWidgetArea, pPane, Qt::Horizontal);
    JContentView::GetInstance()->connectWaveformPane(pPane);
}

void JMainWindow::setResourcePane(JResourceView* pPane)
{
    m_pDockResourceView = pPane;
    pPane->setParent(this);
    pPane->setObjectName(QStringLiteral("JMainWindowDockWidetResourceView"));
    pPane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    pPane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    pPane->setContextMenuPolicy(Qt::PreventContextMenu);
    // A pedal's two memory nodes stand side by side: narrower, the second would be cut off.
    pPane->setMinimumWidth(kResourcePaneMinimum);
    pPane->initializeUIComponents();
    addDockWidget(Qt::LeftDockWidgetArea, pPane, Qt::Vertical);
    // Wide enough for a pedal's two memory nodes side by side.
    resizeDocks({pPane}, {290}, Qt::Horizontal);
    pPane->setStyleSheet(QStringLiteral("QDockWidget{border: 2px solid darkgray}"));

    JContentView* content = JContentView::GetInstance();
    content->connectResourcePane(pPane);
    // Figures the content pane learns after writing to the pedal reach the nodes the same way.
    connect(
        content, &JContentView::memoryInfo, pPane, &JResourceView::updateMemoryStatus, Qt::UniqueConnection);
    // The split view has no room for the pane; the single view brings it back.
    connect(content, &JContentView::resourcePaneReset, pPane, [pPane](bool bVisible) {
        if (bVisible)
            pPane->show();
        else
            pPane->hide();
    });
    connect(content, &JContentView::resourcePaneReset, pPane, &JResourceView::onResourcePaneReset,
        Qt::UniqueConnection);
    connect(pPane, &JResourceView::deviceContentChanged, content, &JContentView::refreshViews,
        Qt::UniqueConnection);
}

void JMainWindow::initialize()
{
    J_TRACE();
    QElapsedTimer started;
    started.start();
    centreOnScreen();
    if (jlog::verboseOutput())
        qDebug("Application path: %s", qUtf8Printable(strAppDirPath));

    const QString logPath = paths::logFile();
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    jlog::installMessageHandler(logPath);
    m_strLogPath = logPath;
    m_bOfferPreviousLog = jlog::beginRun(logPath) && QFileInfo::exists(jlog::previousLogPath(logPath));

    if (dbm == nullptr)
        dbm = new JDatabaseManager(qApp);
    if (!dbm->openDatabase() && !dbm->openErrorText().isEmpty()) {
        // The user is told where the file is and what is wrong; it is never overwritten. The
        // box waits for the splash to go: under it, it would swallow the clicks meant for it.
        J_LOG_CRITICAL("%s", qUtf8Printable(dbm->openErrorText()));
        m_strLibraryError = dbm->openErrorText();
    }

    m_pUndoStack = new QUndoStack(this);
    m_pUndoStack->setUndoLimit(10);

    prepareTempFolder();
    setObjectName(QStringLiteral("JMainWindow"));
    buildToolbar();
    buildPanes();
    statusline::install(statusBar());
    restoreWindowState();

    // Created now, started only once the main window is visible.
    JDeviceInterface::CreateInstance();
    m_bOwnsDeviceFacade = true;
    JDeviceInterface::GetInstance()->setSynchHandler(&JMainWindow::showSynchDialog);
    m_pDeviceManagerThread = std::make_unique<JDeviceManagerThread>();
    connect(m_pDeviceManagerThread.get(), &JDeviceManagerThread::deviceDetected, this,
        &JMainWindow::onDeviceDetected, Qt::UniqueConnection);
    connect(m_pDeviceManagerThread.get(), &JDeviceManagerThread::deviceRemoved, this,
        &JMainWindow::onDeviceGone, Qt::UniqueConnection);
    connect(m_pDeviceManagerThread.get(), &JDeviceManagerThread::memoryStatus, this,
        &JMainWindow::memoryStatus, Qt::UniqueConnection);

    // A failed clean-up is logged; the window still appears, or the program would sit invisible.
    if (!dbm->deleteRow(JDatabaseManager::E_TABLE_QUERY, 0, deleteDeviceRowsStatement()))
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(dbm->lastError().text()));
    // Files a killed run was bringing into the library folder.
    if (m_strLibraryError.isEmpty())
        libraryincoming::settle(paths::libraryAudioFolder(), dbm);
    J_LOG_DEBUG("Ready after %lld ms", static_cast<long long>(started.elapsed()));
    // The window comes as soon as it is ready: the splash covers the work, never a wait of its own.
    QTimer::singleShot(0, this, &JMainWindow::finishSplashTimer);
}

void JMainWindow::finishSplashTimer()
{
    J_TRACE();
    // Once: the start's timer and a direct call (or a nested event loop) may both come.
    if (m_bStartFinished)
        return;
    m_bStartFinished = true;
    const QPointer<JSplashScreen> splash = std::exchange(m_pSplash, nullptr);
    show();
    // The splash goes once the window is on the screen; finish() waits for that and may let the
    // splash's deferred deletion run meanwhile.
    if (splash)
        splash->finish(this);
    if (splash)
        splash->close();
    // Once the window has its frame, the whole of it must be on the screen.
    QTimer::singleShot(0, this, &JMainWindow::keepOnScreen);
    // Detection begins only after the window is visible.
    if (m_pDeviceManagerThread && !m_pDeviceManagerThread->isRunning() && !m_bShutDown)
        m_pDeviceManagerThread->start(QThread::InheritPriority);
    showLibraryError();
    offerPreviousLog();
}

void JMainWindow::offerPreviousLog()
{
    if (!std::exchange(m_bOfferPreviousLog, false))
        return;
    JPrompter::stMessage ask;
    ask.eKind = JPrompter::Kind::Question;
    ask.strTitle = tr("Loopdesk");
    ask.strText = tr("Loopdesk did not close properly the last time it ran. Do you want to see what it "
                     "wrote in its log?");
    ask.strInformativeText = QDir::toNativeSeparators(jlog::previousLogPath(m_strLogPath));
    ask.buttons = QMessageBox::Yes | QMessageBox::No;
    ask.defaultButton = QMessageBox::No;
    if (JPrompter::instance().message(this, ask) == QMessageBox::Yes
        && !JPrompter::instance().openUrl(QUrl::fromLocalFile(jlog::previousLogPath(m_strLogPath))))
        JPrompter::information(this, tr("Loopdesk"),
            tr("No program could open the log. It is at:\n%1")
                .arg(QDir::toNativeSeparators(jlog::previousLogPath(m_strLogPath))));
}

void JMainWindow::showLibraryError()
{
    if (m_strLibraryError.isEmpty())
        return;
    const QString text = std::exchange(m_strLibraryError, QString());
    JPrompter::warning(this, tr("Library"), text);
}

void JMainWindow::onToolBarActionTriggered(QObject* pObject)
{
    J_TRACE();
    if (m_pToolbar == nullptr || pObject == nullptr)
        return;
    if (pObject == m_pToolbar->getAction(JToolbar::E_ACTION_RESTORE_LAYOUT)) {
        restoreDefaultLayout();
    } else if (pObject == m_pToolbar->getAction(JToolbar::E_ACTION_OPTIONS)) {
        if (m_pDockOptionView != nullptr)
            m_pDockOptionView->setVisible(m_pToolbar->getAction(JToolbar::E_ACTION_OPTIONS)->isChecked());
    } else if (pObject == m_pToolbar->getAction(JToolbar::E_ACTION_ABOUT)) {
        showAbout();
    } else if (pObject == m_pToolbar->getAction(JToolbar::E_ACTION_READ_PEDAL_AGAIN)) {
        readPedalAgain();
    } else if (m_pHistory != nullptr && pObject == m_pToolbar->getAction(JToolbar::E_ACTION_PEDAL_HISTORY)) {
        m_pHistory->showWindow();
    } else if (m_pHistory != nullptr && pObject == m_pToolbar->getAction(JToolbar::E_ACTION_BACKUP_NOW)) {
        m_pHistory->backUpNow();
    } else if (m_pHistory != nullptr && pObject == m_pToolbar->getAction(JToolbar::E_ACTION_ADD_BACKUP)) {
        m_pHistory->addBackup();
    }
}

void JMainWindow::restoreDefaultLayout()
{
    if (m_pDockResourceView != nullptr) {
        addDockWidget(Qt::LeftDockWidgetArea, m_pDockResourceView, Qt::Vertical);
        m_pDockResourceView->setFloating(false);
        m_pDockResourceView->show();
    }
    m_pToolbar->getAction(JToolbar::E_ACTION_OPTIONS)->setChecked(false);
    if (m_pDockOptionView != nullptr)
        m_pDockOptionView->hide();
}

void JMainWindow::showAbout()
{
    QString text;
    QFile about(QStringLiteral(":/config/about.txt"));
    if (about.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(about.readAll());
        J_LOG_DEBUG("Verion is : %s", qUtf8Printable(text));
    }
    showSplash(text, false);
}

void JMainWindow::appExit()
{
    J_TRACE();
    close();
}

void JMainWindow::onDeviceDetected(const stDeviceData& deviceData)
{
    J_TRACE();
    // A detection queued before the window began to close finds nothing to show it in.
    if (m_bShutDown)
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        const bool waiting = m_deferredDetection.has_value();
        m_deferredDetection = deviceData;
        if (!waiting)
            QTimer::singleShot(kDeferredDetectionMs, this, &JMainWindow::retryDeferredDetection);
        return;
    }
    m_shownDevice = deviceData;
    Q_EMIT deviceDetected(deviceData);
    CSettings* settings = CSettings::instance();
    settings->readSettings();
    if (!m_bDeviceDetected) {
        m_bDeviceDetected = true;
        // Queued: the panes finish their reaction to the pedal before the check asks anything.
        if (!settings->bManualUpdate)
            QTimer::singleShot(0, this, &JMainWindow::startFirmwareCheck);
    }
    if (settings->bAutoSync)
        startAutoSync();
    // An interrupted write to put right, the day's backup: once the pedal has been read.
    if (m_pHistory != nullptr)
        m_pHistory->pedalDetected();
}

void JMainWindow::retryDeferredDetection()
{
    if (!m_deferredDetection.has_value())
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kDeferredDetectionMs, this, &JMainWindow::retryDeferredDetection);
        return;
    }
    const stDeviceData device = *m_deferredDetection;
    m_deferredDetection.reset();
    onDeviceDetected(device);
}

void JMainWindow::onDeviceGone()
{
    // A pedal that left before its deferred detection was read is not read at all.
    m_deferredDetection.reset();
    m_shownDevice.reset();
    Q_EMIT deviceRemoved();
}

QList<QWidget*> JMainWindow::panes() const
{
    return {m_pDockResourceView, m_pCentralWidget, m_pDockOptionView, m_pDockWaveform};
}

void JMainWindow::readPedalAgain()
{
    // Its memories as the pedal holds them now (changed on the pedal itself, or by another
    // program), as if it had been plugged in again; nothing while a box or dialog is open.
    if (m_bShutDown || QApplication::activeModalWidget() != nullptr)
        return;
    if (!m_shownDevice.has_value()) {
        statusline::show(tr("No pedal to read: connect one first."));
        return;
    }
    const stDeviceData device = *m_shownDevice;
    Q_EMIT deviceRemoved();
    Q_EMIT deviceDetected(device);
    statusline::show(tr("%1 was read again.").arg(device.strDeviceName));
}

void JMainWindow::startFirmwareCheck()
{
    J_TRACE();
    if (m_bShutDown)
        return;
    CFirmwareUpdate updater(this);
    updater.setAutomatic(true);
    updater.update();
}

JDatabaseManager* JMainWindow::library() const
{
    return dbm;
}

void JMainWindow::showSynchDialog(const stDeviceData* pInternal, const stDeviceData* pExternal)
{
    J_TRACE();
    // Called without a window at hand (the content pane's Synchronize): the process's library.
    if (dbm != nullptr)
        synchflow::run(*dbm, pInternal, pExternal);
}

void JMainWindow::startAutoSync()
{
    J_TRACE();
    J_LOG_DEBUG("Automatic synchronization due");
    // One pending synchronization covers any number of detections meanwhile. Queued: the panes'
    // reactions to the detection (and the firmware check queued before) go first.
    if (m_bAutoSyncPending)
        return;
    m_bAutoSyncPending = true;
    QTimer::singleShot(0, this, &JMainWindow::tryAutoSync);
}

bool JMainWindow::isBusyForAutoSync() const
{
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
        return true;
    const JResourceView* pane = qobject_cast<const JResourceView*>(m_pDockResourceView);
    return pane != nullptr && pane->isLoadingDevice();
}

void JMainWindow::tryAutoSync()
{
    if (m_bShutDown) {
        m_bAutoSyncPending = false;
        return;
    }
    // Never on top of another operation's dialog: look again once it may have ended.
    if (isBusyForAutoSync()) {
        QTimer::singleShot(kAutoSyncRetryMs, this, &JMainWindow::tryAutoSync);
        return;
    }
    m_bAutoSyncPending = false;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // The pedal left while waiting: its next detection asks again.
    if (facade == nullptr || !facade->isConnected())
        return;
    facade->showSynchDialog();
}

void JMainWindow::openHandedFiles(const QStringList& lstFiles)
{
    J_TRACE();
    if (m_bShutDown)
        return;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (lstFiles.isEmpty())
        return;
    // Before the splash has gone, the files wait for the window as those of the first start do.
    if (!isVisible()) {
        contentops::openWhenShown(this, lstFiles);
        return;
    }
    const bool idle = m_lstHandedFiles.isEmpty();
    m_lstHandedFiles << lstFiles;
    if (idle)
        QTimer::singleShot(0, this, &JMainWindow::importHandedFiles);
}

void JMainWindow::importHandedFiles()
{
    if (m_bShutDown || m_lstHandedFiles.isEmpty()) {
        m_lstHandedFiles.clear();
        return;
    }
    // Never in the middle of another operation's dialog: the import waits for it.
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) {
        QTimer::singleShot(kAutoSyncRetryMs, this, &JMainWindow::importHandedFiles);
        return;
    }
    QList<QUrl> urls;
    for (const QString& file : std::exchange(m_lstHandedFiles, {}))
        urls << QUrl::fromLocalFile(file);
    if (JLoopFileService* pService = JLoopFileService::instance())
        pService->onRecordsDropped(urls);
}

void JMainWindow::showEvent(QShowEvent* pEvent)
{
    QMainWindow::showEvent(pEvent);
    setFocus(Qt::OtherFocusReason);
}

void JMainWindow::stopDevicePolling()
{
    if (m_pDeviceManagerThread) {
        m_pDeviceManagerThread->bRunning = false;
        m_pDeviceManagerThread->wait();
        m_pDeviceManagerThread.reset();
    }
    if (m_bOwnsDeviceFacade) {
        m_bOwnsDeviceFacade = false;
        JDeviceInterface::DestroyInstance();
    }
}

void JMainWindow::closeEvent(QCloseEvent* pEvent)
{
    J_TRACE();
    qDebug("Close Event");
    if (m_bShutDown) {
        pEvent->accept();
        return;
    }
    m_bShutDown = true;
    storeWindowState();
    delete std::exchange(m_pHistory, nullptr);
    // An open About splash would keep the program (and its single-instance lock) alive.
    if (m_pSplash)
        m_pSplash->close();
    if (dbm != nullptr) {
        if (!dbm->deleteRow(JDatabaseManager::E_TABLE_QUERY, 0, deleteDeviceRowsStatement()))
            J_LOG_WARNING("SqlError: %s", qUtf8Printable(dbm->lastError().text()));
        dbm->closeDatabase();
    }
    // Even when the clean-up failed, nothing may outlive an orderly end: the rest always runs.
    stopDevicePolling();
    if (!strTempDirPath.isEmpty())
        QDir(strTempDirPath).removeRecursively();
    if (!m_strResourceBundle.isEmpty()) {
        QResource::unregisterResource(m_strResourceBundle);
        m_strResourceBundle.clear();
    }
    pEvent->accept();
}
