#include "ui/widgets/jmessagebox.h"

#include "ui/widgets/boxtextfit.h"

#include <QEvent>
#include <QLabel>

JMessageBox::JMessageBox(QWidget* pParent)
    : QMessageBox(pParent)
{
    installEventFilter(this);
}

JMessageBox::JMessageBox(QMessageBox::Icon eIcon, const QString& strTitle, const QString& strText,
    QMessageBox::StandardButtons buttons, QWidget* pParent, Qt::WindowFlags flags)
    : QMessageBox(eIcon, strTitle, strText, buttons, pParent, flags)
{
    installEventFilter(this);
}

void JMessageBox::showEvent(QShowEvent* pEvent)
{
    // Keys reach the focused button first (a default button clicks itself on Return), so the
    // buttons added after construction are filtered as well.
    filterChildren();
    QMessageBox::showEvent(pEvent);
    growToText();
}

bool JMessageBox::event(QEvent* pEvent)
{
    const bool result = QMessageBox::event(pEvent);
    // The box sets its own fixed size again whenever its layout, font or style changes (a
    // window system's font settings arrive after it is shown): grow after each time.
    switch (pEvent->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Resize:
        if (isVisible())
            growToText();
        break;
    default:
        break;
    }
    return result;
}

void JMessageBox::growToText()
{
    if (m_bGrowing)
        return;
    m_bGrowing = true;
    boxtextfit::grow(this, findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
    m_bGrowing = false;
}

void JMessageBox::filterChildren()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

bool JMessageBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (m_bKeyProof)
            return true;
        break;
    default:
        break;
    }
    return QMessageBox::eventFilter(pWatched, pEvent);
}
