#pragma once

#include <QSizeF>
#include <QTextEdit>

// A read-only, frameless text area on a transparent background that grows with its text.
class JTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit JTextEdit(const QString& strText, QWidget* pParent = nullptr);

    // As tall as its text, so that layouts give the spare room to their spacers.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void adjustMinimumSize(const QSizeF& size);
};
