#pragma once

#include <QLabel>

// A heading of the resource pane ("DEVICES", "TARVOLISTS"): the words in capitals, spaced, with a
// short accent line under their start. Text, not a picture, so it is translated, read by a screen
// reader and sharp at any scale.
class JSectionHeading : public QLabel {
    Q_OBJECT
public:
    explicit JSectionHeading(const QString& strText, QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
