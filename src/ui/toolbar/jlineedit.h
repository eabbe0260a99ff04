#pragma once

#include <QLineEdit>

// A line edit that shows its prompt as content while it is empty and unfocused (the toolbar's
// search field). Gaining focus over the prompt empties it and reports an empty edit, so that a
// listener drops its filter.
class JLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit JLineEdit(const QString& strPrompt, QWidget* pParent = nullptr);

    QString prompt() const { return m_strPrompt; }
    // Puts the prompt back, whatever the content; emits nothing.
    void resetField();

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    QString m_strPrompt;
};
