/*
 * Builds the Device Details dialog body from one device-info request made in the constructor. On
 * success it shows a form of selectable value rows above a centred OK button; otherwise the widget
 * has no layout and a null form. valueOf reads the form back by caption, and onClickOk closes
 * whichever dialog holds the widget.
 */
#include "ui/widgets/jdevicedetailswidget.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "ui/services/jshellevents.h"
#include "ui/services/jshellservices.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

JDeviceDetailsWidget::JDeviceDetailsWidget(QWidget* pParent)
    : QWidget(pParent)
{
    setObjectName(QStringLiteral("JDeviceDetailsWidget"));
    ZentrelClient::sDeviceInfo info;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // Short-circuit order keeps the client from being asked when there is no facade or no
    // connection; any nonzero reply counts as failure and leaves m_pForm null, so hasDetails is
    // false and valueOf returns empty.
    if (facade == nullptr || !facade->isConnected() || facade->client()->RequestDeviceInfo(&info) != 0) {
        J_LOG_DEBUG("Device information unavailable");
        return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    m_pForm = new QFormLayout();
    m_pForm->setVerticalSpacing(20);
    // The form makes the caption label itself; only the value label is created here, selectable so
    // it can be copied.
    const auto row = [this](const QString& strCaption, const QString& strValue) {
        auto* value = new QLabel(strValue, this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_pForm->addRow(strCaption, value);
    };
    row(tr("Device Name:"), info.name);
    row(tr("Device ID:"), QString::number(info.deviceId));
    row(tr("Family ID:"), QString::number(info.familyId));
    // Hex padded to four digits, then decimal: a version of 258 shows as "0102 (258)".
    row(tr("Firmware Version:"),
        QStringLiteral("%1 (%2)")
            .arg(info.firmwareVersion, 4, 16, QLatin1Char('0'))
            .arg(info.firmwareVersion));
    row(tr("Protocol Version:"), QString::number(info.protocolVersion));
    row(tr("Device GUID:"), info.guid);
    layout->addLayout(m_pForm);
    layout->addSpacing(40);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("JDeviceDetailsWidgetPushButtonOk"));
    ok->setMaximumWidth(100);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &JDeviceDetailsWidget::onClickOk);
}

QString JDeviceDetailsWidget::valueOf(const QString& strCaption) const
{
    if (m_pForm == nullptr)
        return QString();
    // Matches the caption text exactly as it was passed to tr, so a lookup needs the same
    // translated string, colon included.
    for (int row = 0; row < m_pForm->rowCount(); ++row) {
        const auto* caption = qobject_cast<QLabel*>(m_pForm->itemAt(row, QFormLayout::LabelRole)->widget());
        const auto* value = qobject_cast<QLabel*>(m_pForm->itemAt(row, QFormLayout::FieldRole)->widget());
        if (caption != nullptr && value != nullptr && caption->text() == strCaption)
            return value->text();
    }
    return QString();
}

void JDeviceDetailsWidget::onClickOk()
{
    // Accepts the nearest dialog ancestor, which deletes the one built by openDialog since it is
    // marked delete-on-close; with no dialog above, nothing happens.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->accept();
            return;
        }
    }
}

QDialog* JDeviceDetailsWidget::openDialog(QWidget* pParent)
{
    J_LOG_DEBUG("DeviceDetails Clicked");
    auto* dialog = new QDialog(pParent);
    dialog->setObjectName(QStringLiteral("JDeviceDetailsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Device Details"));
    dialog->setMinimumSize(400, 300);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* details = new JDeviceDetailsWidget(dialog);
    layout->addWidget(details);
    // A pedal pulled out while the details show closes them.
    if (JShellServices* pServices = JShellServices::current())
        QObject::connect(
            pServices->events(), &JShellEvents::deviceRemoved, details, &JDeviceDetailsWidget::onClickOk);
    // The details widget is the removal connection's context, so that link goes away once the
    // dialog deletes itself.
    dialog->setModal(true);
    dialog->open();
    return dialog;
}
