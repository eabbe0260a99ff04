#pragma once

#include "core/stdevicedata.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

#include "ui/services/jshellevents.h"
#include "ui/services/jshellservices.h"
#include "ui/shell/jsplashscreen.h"
class JOptionView;
class JPedalHistory;
class JResourceView;
class JToolbar;
class JWaveformView;
class QDockWidget;
class JDeviceManagerThread;
class QUndoStack;

// The main window: builds the panes behind the splash, opens the library, and shuts down in
// order (device rows deleted, library closed, polling stopped, temporary folder removed). The panes
// reach it only as their shell services.
class JMainWindow : public QMainWindow, public JShellServices {
    Q_OBJECT
public:
    // The narrowest the resource and options panes get when the window is small.
    static constexpr int kSidePaneMinimum = 180;
    static constexpr int kResourcePaneMinimum = 265;

    explicit JMainWindow(QWidget* pParent = nullptr);
    ~JMainWindow() override;

    void initialize();
    void showSplash(const QString& strText, bool bStartup);

    // The shell services.
    QWidget* dialogParent() const override { return const_cast<JMainWindow*>(this); }
    void setBusy(bool bBusy) override { setEnabled(!bBusy); }
    bool isBusy() const override { return !isEnabled(); }
    QList<QPointer<QWidget>> greyContents(const QWidget* pKeep) override;
    QUndoStack* undoStack() const override { return m_pUndoStack; }
    JDeviceManagerThread* deviceManagerThread() const override { return m_pDeviceManagerThread.get(); }
    bool isShuttingDown() const override { return m_bShutDown; }
    JShellEvents* events() override { return &m_events; }
    JDatabaseManager* library() const override;

    JToolbar* toolbar() const { return m_pToolbar; }
    JSplashScreen* splash() const { return m_pSplash; }
    bool deviceDetectedSinceStart() const { return m_bDeviceDetected; }
    QMainWindow* centralMainWindow() const { return m_pCentralWidget; }
    // The panes in the order F6 visits them.
    QList<QWidget*> panes() const;
    QDockWidget* waveformDock() const { return m_pDockWaveform; }
    QDockWidget* resourceDock() const { return m_pDockResourceView; }
    QDockWidget* optionDock() const { return m_pDockOptionView; }
    JPedalHistory* pedalHistory() const { return m_pHistory; }

    // The synchronization entry (the facade's synch handler): refuses when neither listing holds
    // a loop, else runs the dialog and applies what the user chose. Either pointer may be null.
    static void showSynchDialog(const stDeviceData* pInternal, const stDeviceData* pExternal);
    // How often a due automatic synchronization looks again whether another dialog has ended.
    static constexpr int kAutoSyncRetryMs = 250;
    bool isAutoSyncPending() const { return m_bAutoSyncPending; }

Q_SIGNALS:
    void deviceDetected(const stDeviceData& deviceData);
    void deviceRemoved();
    void memoryStatus(int iFreeInt, int iUsedInt, int iFreeExt, int iUsedExt);

public Q_SLOTS:
    void onToolBarActionTriggered(QObject* pObject);
    void appExit();
    void finishSplashTimer();
    void onDeviceDetected(const stDeviceData& deviceData);
    // The firmware check of the first detection (unless the ManualUpdate preference is set).
    void startFirmwareCheck();
    // Automatic synchronization at a detection (the AutoSync preference): opens the dialog as
    // soon as no other dialog (a progress dialog, a box) is running.
    void startAutoSync();
    // Files a later start handed over: the window comes to the front and imports them as if
    // dropped on the library, once no dialog is running.
    void openHandedFiles(const QStringList& lstFiles);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void centreOnScreen();
    void restoreWindowState();
    void storeWindowState() const;
    void keepOnScreen();
    void fitSidePanes();
    void stopDevicePolling();
    void prepareTempFolder();
    void buildToolbar();
    void buildPanes();
    // Each pane is put in its place by one setter, so that buildPanes stays a list of panes.
    void setWaveformPane(JWaveformView* pPane);
    void setResourcePane(JResourceView* pPane);
    void setOptionPane(JOptionView* pPane);
    void setPedalHistory(JPedalHistory* pHistory);
    void restoreDefaultLayout();
    void showAbout();
    void showLibraryError();
    // After a run that ended badly: the offer to read what it logged.
    void offerPreviousLog();
    QString m_strLogPath;
    bool m_bOfferPreviousLog = false;
    void tryAutoSync();
    void importHandedFiles();
    // True while something modal runs (a progress dialog, a box, a pedal still loading).
    bool isBusyForAutoSync() const;

    // The window's own signals reach the panes through this relay.
    JShellEvents m_events;
    QUndoStack* m_pUndoStack = nullptr;
    // Polls for the pedal from the moment the window is visible until the window closes.
    std::unique_ptr<JDeviceManagerThread> m_pDeviceManagerThread;
    // The window made the device facade before polling and destroys it after polling stopped.
    bool m_bOwnsDeviceFacade = false;
    JToolbar* m_pToolbar = nullptr;
    bool m_bDeviceDetected = false;
    // A detection that came while a box or dialog was open: read once it is closed, so that a
    // "Connecting to device" dialog never covers a result the user is reading.
    std::optional<stDeviceData> m_deferredDetection;
    // The pedal shown now, read again on F5.
    std::optional<stDeviceData> m_shownDevice;
    void readPedalAgain();
    void retryDeferredDetection();
    void onDeviceGone();
    QPointer<JSplashScreen> m_pSplash;
    QMainWindow* m_pCentralWidget = nullptr;
    QDockWidget* m_pDockWaveform = nullptr;
    QDockWidget* m_pDockResourceView = nullptr;
    QDockWidget* m_pDockOptionView = nullptr;
    QString m_strResourceBundle;
    QString m_strLibraryError; // shown once the start-up splash has gone
    bool m_bShutDown = false;
    bool m_bStartFinished = false; // the window was shown after the start's splash
    bool m_bAutoSyncPending = false;
    QStringList m_lstHandedFiles; // waiting for a running dialog to end
    JPedalHistory* m_pHistory = nullptr;
};

extern JMainWindow* pMainWindow;
