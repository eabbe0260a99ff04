#pragma once

#include <QList>
#include <QString>

#include <optional>

// The system's registry of serial devices, read from sysfs: <root>/class/tty/<name> entries that
// have a "device" link. <root> is /sys, or LOOPDESK_SYSFS_ROOT when that is set.
namespace sysfsregistry {

struct SerialService {
    QString strTtyName; // the terminal name
    QString strDialinPath; // "/dev/" + DEVNAME; empty when the entry names no device node
    QString strNode; // resolved device folder; its ancestors are walked for the USB identity
};

QString root();
// Every serial device in listing order (sorted by terminal name).
QList<SerialService> serialServices();
// The folder above `strNode`, or nothing once the top of the tree is reached.
std::optional<QString> parent(const QString& strNode);
// A node's numeric "idVendor" / "idProduct" (hexadecimal text), when it has them.
std::optional<quint32> usbId(const QString& strNode, const char* pProperty);

} // namespace sysfsregistry
