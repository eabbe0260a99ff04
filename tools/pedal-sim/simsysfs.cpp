/*
 * Writes and removes one fake USB serial device in a sysfs-like tree under a root folder. The tree
 * holds a USB device folder with vendor and product files, an interface folder, a tty folder with
 * a uevent file, and a link under class/tty. Writing first removes any earlier entry, carries on
 * past individual failures, and reports whether every step succeeded.
 */
#include "simsysfs.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace sim {

namespace {
QString usbFolder(const SysfsDevice& d)
{
    // The port number picks the folder, so devices on different ports do not collide.
    return QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(d.iPort);
}

bool writeText(const QString& strPath, const QString& strText)
{
    QFile f(strPath);
    // True only when the whole UTF-8 text was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(strText.toUtf8()) == strText.toUtf8().size();
}
} // namespace

bool writeSysfsDevice(const QString& strRoot, const SysfsDevice& d)
{
    // Clearing first matters because symlink fails when the link already exists.
    removeSysfsDevice(strRoot, d);
    const QString usb = strRoot + QLatin1Char('/') + usbFolder(d);
    const QString iface = usb + QStringLiteral("/1-%1:1.0").arg(d.iPort);
    const QString tty = iface + QStringLiteral("/tty/") + d.strTtyName;
    const QString classTty = strRoot + QStringLiteral("/class/tty");
    if (!QDir().mkpath(tty) || !QDir().mkpath(classTty))
        return false;
    // Ids are written as four lower-case hex digits and a newline: vendor 0x1a2b becomes "1a2b\n".
    bool ok = writeText(
        usb + QStringLiteral("/idVendor"), QStringLiteral("%1\n").arg(d.iVendor, 4, 16, QLatin1Char('0')));
    ok = writeText(usb + QStringLiteral("/idProduct"),
             QStringLiteral("%1\n").arg(d.iProduct, 4, 16, QLatin1Char('0')))
        && ok;
    ok = writeText(tty + QStringLiteral("/uevent"),
             QStringLiteral("MAJOR=136\nMINOR=0\nDEVNAME=%1\n").arg(d.strDevName))
        && ok;
    // As in the real tree: the class entry is a link into devices/, and "device" points at the
    // USB interface.
    ok = ::symlink("../..", qPrintable(tty + QStringLiteral("/device"))) == 0 && ok;
    // The link lives in class/tty, so "../../" climbs back to the root before descending to the
    // tty folder.
    const QString target = QStringLiteral("../../") + usbFolder(d)
        + QStringLiteral("/1-%1:1.0/tty/").arg(d.iPort) + d.strTtyName;
    ok = ::symlink(qPrintable(target), qPrintable(classTty + QLatin1Char('/') + d.strTtyName)) == 0 && ok;
    return ok;
}

void removeSysfsDevice(const QString& strRoot, const SysfsDevice& d)
{
    // Removes the class link and the whole USB folder; entries that are already missing are
    // ignored.
    QFile::remove(strRoot + QStringLiteral("/class/tty/") + d.strTtyName);
    QDir(strRoot + QLatin1Char('/') + usbFolder(d)).removeRecursively();
}

} // namespace sim
