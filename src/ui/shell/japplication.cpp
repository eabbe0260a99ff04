#include "ui/shell/japplication.h"

#include "audio/normlib.h"
#include "core/logging.h"
#include "core/uilanguage.h"
#include "ui/content/ops/contentops.h"
#include "ui/shell/jinstancehandover.h"
#include "ui/shell/jmainwindow.h"
#include "ui/shell/skin.h"
#include "update/csettings.h"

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
        const bool handed
            = JInstanceHandover::handOver(JInstanceHandover::filesFromArguments(arguments().mid(1)));
        jlog::writeWarning(jlog::messageLine(jlog::clockNow().constData(), __func__, __FILE__, __LINE__,
            handed ? QStringLiteral("Another instance of the application is running; it was given the files")
                   : QStringLiteral("Another instance of the application is running")));
        return 0;
    }

    int result = 0;
    {
        // The look first, so that the splash and every window are made in it.
        skin::apply(*this);
        JMainWindow mainWindow;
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
