#pragma once

#include <QWidget>

class QHBoxLayout;
class QSpacerItem;

// The content pane's title bar: an empty styled strip to which the pane adds its selectors.
class JContentViewTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit JContentViewTitleBar(QWidget* pParent = nullptr);

    void addCustomWidget(QWidget* pWidget);
    void addCustomSpacerItem(QSpacerItem* pItem);
    void addCustomSpacing(int iSize);
    void addCustomStretch(int iStretch = 0);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    QWidget* inner() const { return m_pInner; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    QWidget* m_pInner = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
};
