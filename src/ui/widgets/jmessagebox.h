#pragma once

#include <QMessageBox>

// The program's message box: its text is shown whole (the box grows when it was laid out a line
// short). Key-proof by default: Escape, Return and the like do nothing, so the user has to click
// one of its buttons and cannot dismiss it by a stray key press.
class JMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit JMessageBox(QWidget* pParent = nullptr);
    JMessageBox(QMessageBox::Icon eIcon, const QString& strTitle, const QString& strText,
        QMessageBox::StandardButtons buttons = QMessageBox::NoButton, QWidget* pParent = nullptr,
        Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Keys answer the box as in any message box.
    void setKeyProof(bool bKeyProof) { m_bKeyProof = bKeyProof; }

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void filterChildren();
    void growToText();
    bool m_bKeyProof = true;
    bool m_bGrowing = false;
};
