#pragma once

#include <QMessageBox>

// A message box that keys cannot answer: Escape, Return and the like do nothing, so the user has
// to click one of its buttons and cannot dismiss it by a stray key press.
class JMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit JMessageBox(QWidget* pParent = nullptr);
    JMessageBox(QMessageBox::Icon eIcon, const QString& strTitle, const QString& strText,
        QMessageBox::StandardButtons buttons = QMessageBox::NoButton, QWidget* pParent = nullptr,
        Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void filterChildren();
};
