#pragma once

#include <QWidget>

class QDialog;
class QFormLayout;

// The contents of the Device Details dialog: the connected pedal's who-am-I answer. Stays empty
// when the pedal does not answer.
class JDeviceDetailsWidget : public QWidget {
    Q_OBJECT
public:
    explicit JDeviceDetailsWidget(QWidget* pParent = nullptr);

    // Opens the modal "Device Details" dialog over `pParent` and returns it at once (it deletes
    // itself when closed), so that no caller sits in a nested event loop. Without a pedal it
    // opens empty.
    static QDialog* openDialog(QWidget* pParent);

    bool hasDetails() const { return m_pForm != nullptr; }
    // The value shown for a caption ("Device Name:"), empty when there is no such row.
    QString valueOf(const QString& strCaption) const;

public Q_SLOTS:
    void onClickOk();

private:
    QFormLayout* m_pForm = nullptr;
};
