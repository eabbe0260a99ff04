/*
 * Finds serial terminals in a sysfs tree rooted at root() and lets a caller walk up from a
 * terminal's device folder, reading hexadecimal ID files on the way. serialServices lists
 * <root>/class/tty and keeps entries with a device link; parent and usbId then serve the upward
 * search. A failed read gives an empty value or nothing, never an error.
 */
#include "link/sysfsregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sysfsregistry {

QString root()
{
    // An empty variable counts as unset, so it gives /sys.
    const QString strEnv = qEnvironmentVariable("LOOPDESK_SYSFS_ROOT");
    return strEnv.isEmpty() ? QStringLiteral("/sys") : strEnv;
}

namespace {
QString devName(const QString& strUevent)
{
    QFile f(strUevent);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // uevent files are a few lines; a bounded read keeps a strange file from costing much.
    const QList<QByteArray> lines = f.read(4096).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("DEVNAME="))
            return QString::fromUtf8(line.mid(8)).trimmed();
    return {};
}
} // namespace

QList<SerialService> serialServices()
{
    QList<SerialService> out;
    const QString strRoot = root();
    const QDir classTty(strRoot + QStringLiteral("/class/tty"));
    const QStringList names
        = classTty.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString entry = classTty.filePath(name);
        const QFileInfo device(entry + QStringLiteral("/device"));
        if (!device.exists())
            continue; // virtual terminals have no device link
        SerialService s;
        s.strTtyName = name;
        const QString dev = devName(entry + QStringLiteral("/uevent"));
        if (!dev.isEmpty() && !dev.contains(QLatin1String("..")))
            s.strDialinPath = QStringLiteral("/dev/") + dev;
        // The link is resolved so that parent can step through real folders and compare them
        // against the canonical root.
        s.strNode = device.canonicalFilePath();
        out.append(s);
    }
    return out;
}

std::optional<QString> parent(const QString& strNode)
{
    const QString strRoot = QFileInfo(root()).canonicalFilePath();
    const QFileInfo info(strNode);
    const QString up = info.absolutePath();
    // Stop at the top of the tree: never walk out of the registry.
    if (up == strNode || up.size() <= strRoot.size() || !up.startsWith(strRoot))
        return std::nullopt;
    return up;
}

std::optional<quint32> usbId(const QString& strNode, const char* pProperty)
{
    QFile f(strNode + QLatin1Char('/') + QLatin1String(pProperty));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    // The text "1a5e\n" is trimmed and read as 0x1a5e; text that is not hexadecimal gives nothing.
    const quint32 v = QString::fromLatin1(f.read(64)).trimmed().toUInt(&ok, 16);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

} // namespace sysfsregistry
