#include "ui/shell/japplication.h"

#include "core/logging.h"
#include "ui/content/ops/contentops.h"
#include "ui/shell/jmainwindow.h"

#include <QFile>

const QString JApplication::kLockName = QStringLiteral("Velmora_Loopdesk_Application");

JApplication::JApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmora"));
    setApplicationName(QStringLiteral("Loopdesk ZR"));
    setApplicationVersion(QStringLiteral(LOOPDESK_VERSION));
    setQuitOnLastWindowClosed(true);
    setAttribute(Qt::AA_NativeWindows);
}

JApplication::~JApplication() = default;

int JApplication::execSingleInstance()
{
    J_TRACE();
    m_pLock = std::make_unique<JInterProcessLock>(kLockName);
    if (!m_pLock->enter(0)) {
        J_LOG_WARNING("Another instance of the application is running");
        m_pLock.reset();
        return 0;
    }

    int result = 0;
    {
        JMainWindow mainWindow;
        mainWindow.showSplash(tr("Loading..."), true);
        mainWindow.initialize();
        // `loopdesk FILE|FOLDER...` (the desktop entry's %F): imported as if dropped.
        contentops::openWhenShown(&mainWindow, arguments().mid(1));
        setWindowIcon(QIcon(QStringLiteral(":/images/Loopdesk.icns")));

        QFile styleSheet(QStringLiteral(":/skin/LoopdeskApp.qss"));
        if (styleSheet.open(QIODevice::ReadOnly)) {
            J_LOG_DEBUG("Opened successfully");
            const QByteArray text = styleSheet.readAll();
            const qsizetype nul = text.indexOf('\0');
            setStyleSheet(QString::fromUtf8(nul < 0 ? text : text.left(nul)));
            styleSheet.close();
        } else {
            J_LOG_DEBUG("Failed to open");
        }

        result = exec();
        m_pLock->exit();
        m_pLock.reset();
    }
    return result;
}
