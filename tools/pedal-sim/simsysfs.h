#pragma once

#include <QString>

namespace sim {

// A fake sysfs tree in which discovery finds the pedal as a USB serial device:
// <root>/class/tty/<name> links to the tty folder below the USB interface, whose parent carries
// idVendor and idProduct; <name>/uevent names the device node.
struct SysfsDevice {
    QString strTtyName;
    QString strDevName; // device path without the leading "/dev/"
    quint32 iVendor = 0;
    quint32 iProduct = 0;
    int iPort = 1; // USB port number, keeps devices apart
};

bool writeSysfsDevice(const QString& strRoot, const SysfsDevice& device);
void removeSysfsDevice(const QString& strRoot, const SysfsDevice& device);

} // namespace sim
