#pragma once

#include <QDialog>
#include <QMessageBox>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A confirmation prompt: icon and text on a white panel, a column of radio choices and a row of
// push buttons. The caller adds the choices and buttons, runs it modally and then compares the
// recorded button and choice with the ones it created.
class JPromptDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 80;

    explicit JPromptDialog(QWidget* pParent = nullptr,
        Qt::WindowFlags flags
        = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    void setIcon(QMessageBox::Icon eIcon);
    void setText(const QString& strText);
    QLabel* iconLabel() const { return m_pIconLabel; }
    QLabel* textLabel() const { return m_pTextLabel; }
    // Radio buttons go here, top to bottom.
    QVBoxLayout* choicesLayout() const { return m_pChoicesLayout; }
    // Push buttons are inserted at position 1, between the two spacers: the last one inserted
    // stands first.
    QHBoxLayout* buttonLayout() const { return m_pButtonLayout; }

    // Conveniences for the usual pattern (fixed-width button at position 1, radio button with its
    // toggle connected); the first checked choice becomes the recorded one.
    QAbstractButton* insertPushButton(const QString& strText);
    QAbstractButton* addChoice(const QString& strText, bool bChecked = false);

    QAbstractButton* clickedButton() const { return m_pClickedButton; }
    QAbstractButton* checkedChoice() const { return m_pCheckedChoice; }
    void setCheckedChoice(QAbstractButton* pChoice) { m_pCheckedChoice = pChoice; }

public Q_SLOTS:
    void onPushButtonClicked();
    void onRadioButtonToggled(bool bChecked);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    QVBoxLayout* m_pLayout = nullptr;
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    QVBoxLayout* m_pChoicesLayout = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;
    QAbstractButton* m_pClickedButton = nullptr;
    QAbstractButton* m_pCheckedChoice = nullptr;
    bool m_bGrowing = false;
};
