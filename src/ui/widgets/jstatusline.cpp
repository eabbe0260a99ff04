/*
 * Holds one status bar and the last text in function-local statics. show records the text even
 * when no bar is installed or the QPointer has been cleared.
 */
#include "ui/widgets/jstatusline.h"

#include <QPointer>
#include <QStatusBar>

namespace statusline {
namespace {
QPointer<QStatusBar>& bar()
{
    static QPointer<QStatusBar> pBar;
    return pBar;
}

QString& lastText()
{
    static QString text;
    return text;
}
} // namespace

void install(QStatusBar* pBar)
{
    bar() = pBar;
}

void show(const QString& strText, int iTimeoutMs)
{
    lastText() = strText;
    if (bar())
        bar()->showMessage(strText, iTimeoutMs);
}

QString last()
{
    return lastText();
}
} // namespace statusline
