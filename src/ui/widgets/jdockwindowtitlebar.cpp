/*
 * Builds the dock title strip: an inner styled widget, stretched over the bar on every resize,
 * carries a 5-pixel gap, an empty picture label, another gap, the title label and a trailing
 * stretch.
 */
#include "ui/widgets/jdockwindowtitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOption>

JDockWindowTitlebar::JDockWindowTitlebar(QWidget* pParent, const QString& strTitle)
    : QWidget(pParent)
{
    m_pInner = new QWidget(this);
    m_pInner->setObjectName(QStringLiteral("JDockWindowTitleBar"));
    m_pInner->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(m_pInner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(5);
    // Given no text or pixmap, this label shows only what the style sheet assigns to its object
    // name.
    auto* image = new QLabel(m_pInner);
    image->setObjectName(QStringLiteral("JDockWindowTitleImage"));
    layout->addWidget(image);
    layout->addSpacing(5);
    m_pTitle = new QLabel(strTitle, m_pInner);
    m_pTitle->setObjectName(QStringLiteral("JDockWindowTitleText"));
    layout->addWidget(m_pTitle);
    layout->addStretch();
}

QSize JDockWindowTitlebar::minimumSizeHint() const
{
    // Fixed at 230 by 20 and reused as sizeHint, so the bar never asks for more than its minimum.
    return {230, 20};
}

QSize JDockWindowTitlebar::sizeHint() const
{
    return minimumSizeHint();
}

void JDockWindowTitlebar::resizeEvent(QResizeEvent* pEvent)
{
    m_pInner->resize(pEvent->size());
}

void JDockWindowTitlebar::paintEvent(QPaintEvent*)
{
    // A plain QWidget ignores style sheet backgrounds unless it paints its primitive itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
