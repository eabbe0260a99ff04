#include "ui/widgets/jmessagebox.h"

#include <QEvent>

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
        return true;
    default:
        return QMessageBox::eventFilter(pWatched, pEvent);
    }
}
