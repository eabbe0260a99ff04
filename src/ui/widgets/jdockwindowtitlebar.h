#pragma once

#include <QWidget>

class QLabel;

// Title bar of the resource and options docks: a small picture (from the style sheet) and the
// title on a styled strip.
class JDockWindowTitlebar : public QWidget {
    Q_OBJECT
public:
    explicit JDockWindowTitlebar(QWidget* pParent = nullptr, const QString& strTitle = QString());

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    QLabel* titleLabel() const { return m_pTitle; }
    QWidget* inner() const { return m_pInner; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QWidget* m_pInner = nullptr;
    QLabel* m_pTitle = nullptr;
};
