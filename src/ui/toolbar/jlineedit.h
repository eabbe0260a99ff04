#pragma once

#include <QLineEdit>

// The toolbar's search field: its prompt ("Search") is a placeholder, never content, so that an
// undo in the field or a focus change cannot turn it into a search for the word itself.
class JLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit JLineEdit(const QString& strPrompt, QWidget* pParent = nullptr);

    QString prompt() const { return placeholderText(); }
    // Empties the field, with its undo history (a reset is not an edit to take back); emits
    // nothing.
    void resetField();
};
