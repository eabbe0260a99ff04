/*
 * Makes a styled strip whose inner widget fills the whole bar and holds a horizontal row with no
 * margins or spacing; the pane appends widgets, spacers and stretches to that row in call order.
 */
#include "ui/widgets/jcontentviewtitlebar.h"

#include <QHBoxLayout>
#include <QResizeEvent>

JContentViewTitleBar::JContentViewTitleBar(QWidget* pParent)
    : QWidget(pParent)
{
    m_pInner = new QWidget(this);
    // Shares the dock title bars' object name, so one style sheet rule styles both strips.
    m_pInner->setObjectName(QStringLiteral("JDockWindowTitleBar"));
    m_pInner->setAttribute(Qt::WA_StyledBackground);
    m_pLayout = new QHBoxLayout(m_pInner);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

void JContentViewTitleBar::addCustomWidget(QWidget* pWidget)
{
    m_pLayout->addWidget(pWidget);
}

void JContentViewTitleBar::addCustomSpacerItem(QSpacerItem* pItem)
{
    m_pLayout->addSpacerItem(pItem);
}

void JContentViewTitleBar::addCustomSpacing(int iSize)
{
    m_pLayout->addSpacing(iSize);
}

void JContentViewTitleBar::addCustomStretch(int iStretch)
{
    m_pLayout->addStretch(iStretch);
}

QSize JContentViewTitleBar::minimumSizeHint() const
{
    return {100, 20};
}

QSize JContentViewTitleBar::sizeHint() const
{
    return minimumSizeHint();
}

void JContentViewTitleBar::resizeEvent(QResizeEvent* pEvent)
{
    // The inner widget sits in no layout, so each resize must stretch it by hand to cover the bar.
    m_pInner->resize(pEvent->size());
}
