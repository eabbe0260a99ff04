#pragma once

#include <QSplashScreen>

class QLabel;
class QVBoxLayout;

// The start-up splash and the About splash: a picture with a rich-text label on it.
class JSplashScreen : public QSplashScreen {
    Q_OBJECT
public:
    JSplashScreen(const QPixmap& pixmap, const QString& strText, bool bStartup);

    QLabel* label() const { return m_pLabel; }
    bool isStartup() const { return m_bStartup; }

public Q_SLOTS:
    void onLinkActivated(const QString& url);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QVBoxLayout* m_pLayout = nullptr;
    QLabel* m_pLabel = nullptr;
    bool m_bStartup = true;
};
