// The main window's size, place and pane layout: restored from the last run, kept on the screen,
// stored when the window closes, and the side panes kept wide enough.
#include "ui/shell/jmainwindow.h"

#include "ui/toolbar/jtoolbar.h"
#include "update/csettings.h"

#include <QDataStream>
#include <QDockWidget>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

void JMainWindow::centreOnScreen()
{
    resize(960, 640);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // A large screen gives the table and the waveform most of its room; a small one (or a
    // large scale factor) never gets a window bigger than itself.
    resize(std::min(area.width(), std::max(960, area.width() * 4 / 5)),
        std::min(area.height(), std::max(640, area.height() * 17 / 20)));
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void JMainWindow::restoreWindowState()
{
    // Size, place and the arrangement of the panes as the user left them in the last run.
    const QByteArray geometry = CSettings::storedWindowGeometry();
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        keepOnScreen();
    QByteArray outer;
    QByteArray inner;
    QDataStream in(CSettings::storedWindowLayout());
    in >> outer >> inner;
    if (in.status() == QDataStream::Ok) {
        restoreState(outer);
        if (m_pCentralWidget != nullptr)
            m_pCentralWidget->restoreState(inner);
        if (m_pToolbar != nullptr && m_pDockOptionView != nullptr)
            m_pToolbar->getAction(JToolbar::E_ACTION_OPTIONS)->setChecked(!m_pDockOptionView->isHidden());
    }
    fitSidePanes();
}

void JMainWindow::keepOnScreen()
{
    // A place stored on a larger screen would hide the window's edges on this one.
    const QScreen* pScreen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (pScreen == nullptr)
        return;
    const QRect area = pScreen->availableGeometry();
    // Before the window manager has framed the window, room for a title bar is kept.
    QSize frame = frameGeometry().size() - size();
    if (frame.isNull())
        frame = QSize(0, 30);
    if (area.contains(QRect(pos(), size() + frame)))
        return;
    const QSize inner(
        std::min(width(), area.width() - frame.width()), std::min(height(), area.height() - frame.height()));
    resize(inner);
    const QSize outer = inner + frame;
    move(std::clamp(x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())),
        std::clamp(y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
}

void JMainWindow::storeWindowState() const
{
    QByteArray layout;
    QDataStream out(&layout, QIODevice::WriteOnly);
    out << saveState() << (m_pCentralWidget != nullptr ? m_pCentralWidget->saveState() : QByteArray());
    CSettings::storeWindow(saveGeometry(), layout);
}

void JMainWindow::fitSidePanes()
{
    // On a small screen the side panes give way, so that the table keeps room for its columns;
    // on a large one they keep the width the user gave them.
    if (m_pDockResourceView != nullptr && !m_pDockResourceView->isFloating()) {
        // Never narrower than a pedal's two memory nodes side by side.
        const int wanted = std::clamp(width() * 22 / 100, kResourcePaneMinimum, 290);
        const int now = m_pDockResourceView->width();
        if (now > wanted || now < kResourcePaneMinimum)
            resizeDocks({m_pDockResourceView}, {wanted}, Qt::Horizontal);
    }
    if (m_pDockOptionView != nullptr && m_pCentralWidget != nullptr && !m_pDockOptionView->isFloating()
        && !m_pDockOptionView->isHidden()) {
        const int wanted = std::clamp(width() * 20 / 100, kSidePaneMinimum, 260);
        if (m_pDockOptionView->width() > wanted)
            m_pCentralWidget->resizeDocks({m_pDockOptionView}, {wanted}, Qt::Horizontal);
    }
}

void JMainWindow::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    if (pEvent->oldSize().width() > pEvent->size().width())
        QTimer::singleShot(0, this, &JMainWindow::fitSidePanes);
}
