#include "ui/shell/japplication.h"

#include "audio/normlib.h"
#include "core/logging.h"
#include "core/uilanguage.h"
#include "ui/content/ops/contentops.h"
#include "ui/shell/jinstancehandover.h"
#include "ui/shell/jmainwindow.h"
#include "ui/shell/skin.h"
#include "ui/shell/stopsignals.h"
#include "update/csettings.h"

#include <QTimer>

#include <cstdio>

const QString JApplication::kLockName = QStringLiteral("Velmora_Loopdesk_Application");

JApplication::JApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Loopdesk ZR"));
    setApplicationVersion(QStringLiteral(LOOPDESK_VERSION));
    setQuitOnLastWindowClosed(true);
    // The terminal that started the program stays quiet: trace and debug lines would reach it
    // until the message hook is in place, and the audio operations' diagnostics after it.
    jlog::silenceDebugOutput();
    NormLibSetDiagnostics(false);
    // Before the first window, so that every text is made in the user's language.
    const QString language = uilanguage::resolve(CSettings::storedUiLanguage());
    if (!uilanguage::install(language))
        J_LOG_WARNING("No catalogue for the language %s in %s", qUtf8Printable(language),
            qUtf8Printable(uilanguage::catalogueFolder()));
}

JApplication::~JApplication() = default;

int JApplication::execSingleInstance()
{
    J_TRACE();
    m_pLock = std::make_unique<JInterProcessLock>(kLockName);
    if (!m_pLock->enter(0)) {
        m_pLock.reset();
        // The running window takes the files ("Open With", `loopdesk FILE`) and comes to the front.
        const QStringList files = JInstanceHandover::filesFromArguments(arguments().mid(1));
        const bool handed = JInstanceHandover::handOver(files);
        // A sentence for the terminal, not a log line.
        const QString said = !handed ? tr("Loopdesk is already running.")
            : files.isEmpty()        ? tr("Loopdesk is already running: its window was brought to the front.")
                              : tr("Loopdesk is already running: the files were handed to its window.");
        std::fprintf(stderr, "%s\n", said.toLocal8Bit().constData());
        return 0;
    }

    int result = 0;
    {
        // The look first, so that the splash and every window are made in it.
        skin::apply(*this);
        JMainWindow mainWindow;
        // A logout or a kill closes the window as a click on its close button would, once no
        // box or operation is open (what runs then finishes first, as it would for the user).
        JStopSignals stops;
        QTimer closer;
        closer.setInterval(200);
        connect(&closer, &QTimer::timeout, &mainWindow, [&mainWindow, &closer] {
            if (QApplication::activeModalWidget() != nullptr)
                return;
            closer.stop();
            mainWindow.close();
        });
        connect(&stops, &JStopSignals::stopRequested, &closer, qOverload<>(&QTimer::start));
        mainWindow.showSplash(tr("Loading..."), true);
        mainWindow.initialize();
        // `loopdesk FILE|FOLDER...` (the desktop entry's %F): imported as if dropped.
        contentops::openWhenShown(&mainWindow, arguments().mid(1));
        JInstanceHandover handover;
        if (handover.listen())
            connect(&handover, &JInstanceHandover::filesReceived, &mainWindow, &JMainWindow::openHandedFiles);
        setWindowIcon(QIcon(QStringLiteral(":/images/Loopdesk.icns")));

        result = exec();
        m_pLock->exit();
        m_pLock.reset();
    }
    return result;
}
