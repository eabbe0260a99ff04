#include "device/halfwrittenslots.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/loopupdate.h"
#include "device/pedalmemory.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace halfwritten {
namespace {

constexpr qint64 kMaxRecordSize = 4 * 1024 * 1024;

QString recordPath(const QString& strRoot, const QString& strPedalId)
{
    return strRoot + QStringLiteral("/.half-written/") + strPedalId + QStringLiteral(".json");
}

bool write(const QString& strRoot, const QString& strPedalId, const QList<stSlot>& slots)
{
    const QString path = recordPath(strRoot, strPedalId);
    if (slots.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QJsonArray array;
    for (const stSlot& slot : slots) {
        QJsonArray files;
        for (const stFile& file : slot.files)
            files.append(
                QJsonObject {{QStringLiteral("path"), file.strPath}, {QStringLiteral("size"), file.iSize},
                    {QStringLiteral("head"), QString::fromLatin1(file.head.toBase64())}});
        array.append(
            QJsonObject {{QStringLiteral("memory"),
                             slot.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
                {QStringLiteral("slot"), slot.iSlot}, {QStringLiteral("files"), files}});
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    const QByteArray json = QJsonDocument(array).toJson();
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
}

// The first `iBytes` bytes of a file on the pedal.
bool readHead(ZentrelClient& client, const QString& strRemote, qint64 iBytes, QByteArray& head)
{
    head.clear();
    qint64 handle = 0;
    qint64 size = 0;
    if (client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &size) != 0)
        return false;
    bool ok = true;
    QByteArray block(kHeadBytes, Qt::Uninitialized);
    while (ok && head.size() < iBytes) {
        int count = 0;
        const int want = static_cast<int>(std::min<qint64>(block.size(), iBytes - head.size()));
        ok = client.ReadRemoteFile(handle, block.data(), want, &count) == 0 && count > 0;
        if (ok)
            head.append(block.constData(), count);
    }
    return client.CloseRemoteFile(handle) == 0 && ok;
}

enum class E_OUTCOME { Removed, Kept, Other, NotReached };

// Removes the slot's folder when every file in it is a part of the remembered write.
E_OUTCOME cleanSlot(ZentrelClient& client, const QString& strBase, const stSlot& slot)
{
    const QString remote = slotfolder::joinRemote(strBase, slotfolder::remoteName(slot.iSlot));
    FileSystemEntryInfo info;
    if (client.GetInfo(remote, true, &info) != 0)
        return E_OUTCOME::NotReached;
    if (!info.exists)
        return E_OUTCOME::Kept; // nothing there (any more)
    QList<remotefiles::stRemoteFile> files;
    QString why;
    if (!remotefiles::list(client, remote, files, why))
        return E_OUTCOME::NotReached;
    for (const remotefiles::stRemoteFile& file : std::as_const(files)) {
        const auto ours = std::find_if(slot.files.cbegin(), slot.files.cend(),
            [&file](const stFile& f) { return f.strPath == file.strRelative; });
        if (ours == slot.files.cend() || file.iSize > ours->iSize)
            return E_OUTCOME::Other;
        const qint64 compare = std::min<qint64>(file.iSize, ours->head.size());
        QByteArray head;
        if (!readHead(client, slotfolder::joinRemote(remote, file.strRelative), compare, head))
            return E_OUTCOME::NotReached;
        if (head != ours->head.left(compare))
            return E_OUTCOME::Other;
    }
    const LoopUpdate update(client);
    if (!update.begun())
        return E_OUTCOME::NotReached;
    if (client.DeleteRecursively(remote) != 0 && (client.GetInfo(remote, true, &info) != 0 || info.exists))
        return E_OUTCOME::NotReached;
    return E_OUTCOME::Removed;
}

} // namespace

QList<stFile> fingerprint(const QString& strLocalFolder, const QStringList& lstRelative)
{
    QList<stFile> files;
    for (const QString& relative : lstRelative) {
        QFile file(strLocalFolder + QLatin1Char('/') + relative);
        stFile entry;
        entry.strPath = relative;
        entry.iSize = file.size();
        if (file.open(QIODevice::ReadOnly))
            entry.head = file.read(kHeadBytes);
        files.append(entry);
    }
    return files;
}

QList<stSlot> remembered(const QString& strRoot, const QString& strPedalId)
{
    QList<stSlot> slots;
    QFile file(recordPath(strRoot, strPedalId));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordSize)
        return slots;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        stSlot slot;
        slot.bInternal = object.value(QStringLiteral("memory")).toString() != QLatin1StringView("external");
        slot.iSlot = object.value(QStringLiteral("slot")).toInt();
        for (const QJsonValue& f : object.value(QStringLiteral("files")).toArray()) {
            const QJsonObject o = f.toObject();
            stFile entry;
            entry.strPath = o.value(QStringLiteral("path")).toString();
            entry.iSize = o.value(QStringLiteral("size")).toInteger();
            entry.head = QByteArray::fromBase64(o.value(QStringLiteral("head")).toString().toLatin1());
            // Only the files a slot holds are ever compared, whatever the record says.
            if (slotfolder::slotFiles().contains(entry.strPath))
                slot.files.append(entry);
        }
        if (slot.iSlot >= 1 && slot.iSlot <= 999)
            slots.append(slot);
    }
    return slots;
}

bool remember(const QString& strRoot, const QString& strPedalId, const stSlot& slot)
{
    QList<stSlot> slots = remembered(strRoot, strPedalId);
    slots.removeIf(
        [&slot](const stSlot& s) { return s.bInternal == slot.bInternal && s.iSlot == slot.iSlot; });
    slots.append(slot);
    return write(strRoot, strPedalId, slots);
}

void forget(const QString& strRoot, const QString& strPedalId, bool bInternal, int iSlot)
{
    QList<stSlot> slots = remembered(strRoot, strPedalId);
    if (slots.removeIf([&](const stSlot& s) { return s.bInternal == bInternal && s.iSlot == iSlot; }) > 0)
        write(strRoot, strPedalId, slots);
}

QStringList clean(ZentrelClient& client, const QString& strRoot, const QString& strPedalId)
{
    QStringList report;
    const QList<stSlot> slots = remembered(strRoot, strPedalId);
    for (const stSlot& slot : slots) {
        if (!slot.bInternal) {
            qint32 card = 0;
            if (client.GetProperty({}, JDeviceInterface::kPropCard, &card) != 0 || card != 1)
                continue; // the card is not in: next time
        }
        QString base;
        QString why;
        if (!pedalmemory::baseFolder(client, slot.bInternal, base, why))
            continue; // not reachable now: next time
        const QString where = pedalmemory::slotWords(slot.bInternal, slot.iSlot);
        switch (cleanSlot(client, base, slot)) {
        case E_OUTCOME::Removed:
            report << QStringLiteral("%1: removed what an interrupted write had left there").arg(where);
            forget(strRoot, strPedalId, slot.bInternal, slot.iSlot);
            break;
        case E_OUTCOME::Kept:
            forget(strRoot, strPedalId, slot.bInternal, slot.iSlot);
            break;
        case E_OUTCOME::Other:
            report << QStringLiteral(
                "%1 holds a loop written since an interrupted write; it was left as it is")
                          .arg(where);
            forget(strRoot, strPedalId, slot.bInternal, slot.iSlot);
            break;
        case E_OUTCOME::NotReached:
            break;
        }
    }
    for (const QString& line : std::as_const(report))
        J_LOG_WARNING("%s", qUtf8Printable(line));
    return report;
}

} // namespace halfwritten
