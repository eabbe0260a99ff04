#include "ui/shell/jsplashscreen.h"

#include "ui/prompt/jprompter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

JSplashScreen::JSplashScreen(const QPixmap& pixmap, const QString& strText, bool bStartup)
    : QSplashScreen(pixmap)
    , m_bStartup(bStartup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("JSplashScreen"));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(158, 230, 0, 15);
    m_pLayout->setAlignment(Qt::AlignLeft);
    m_pLabel = new QLabel(strText, this);
    m_pLabel->setObjectName(QStringLiteral("JSplashScreenLabel"));
    m_pLabel->setTextFormat(Qt::RichText);
    m_pLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_pLabel->setOpenExternalLinks(false);
    m_pLabel->setWordWrap(true);
    // A left-aligned wrapping label would otherwise take a narrow guess at its width.
    m_pLabel->setMinimumWidth(std::max(0, pixmap.width() - 158 - 24));
    m_pLayout->addWidget(m_pLabel);
    connect(m_pLabel, &QLabel::linkActivated, this, &JSplashScreen::onLinkActivated);
    installEventFilter(this);
    m_pLabel->installEventFilter(this);
}

void JSplashScreen::onLinkActivated(const QString& url)
{
    JPrompter::instance().openUrl(QUrl::fromUserInput(url));
}

bool JSplashScreen::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QSplashScreen::eventFilter(pWatched, pEvent);
    // Clicks never close the start-up splash.
    if (m_bStartup)
        return true;
    if (pWatched == m_pLabel)
        return false; // the label handles links itself
    const auto* mouse = static_cast<QMouseEvent*>(pEvent);
    const QPoint pos = pWatched == this
        ? mouse->position().toPoint()
        : static_cast<QWidget*>(pWatched)->mapTo(this, mouse->position().toPoint());
    // Inside the text the click belongs to the label (links); elsewhere it closes the splash.
    return m_pLabel->frameGeometry().contains(pos);
}
