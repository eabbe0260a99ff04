/*
 * Keeps, per pedal, a JSON record of slots whose write was cut off, and later removes what such a
 * write left on the pedal. fingerprint() turns the local files being written into entries of name,
 * size and first bytes; remember() and forget() re-read the whole record through remembered() and
 * rewrite it through write(). remembered() parses the record, and sets aside one that does not
 * read whole. clean() walks the remembered slots and hands each reachable one to cleanSlot(). That
 * function compares the pedal's files with the record, keeps a snapshot, and only then deletes the
 * slot folder.
 */
#include "device/halfwrittenslots.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/loopupdate.h"
#include "device/pedalmemory.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace halfwritten {
namespace {

// The most bytes boundedread::readAll takes from a record; a record it cannot read goes to
// setAside like a damaged one.
constexpr qint64 kMaxRecordSize = 4 * 1024 * 1024;

QString recordPath(const QString& strRoot, const QString& strPedalId)
{
    // For root "/r" and pedal id "p1" this gives "/r/.half-written/p1.json".
    return strRoot + QStringLiteral("/.half-written/") + strPedalId + QStringLiteral(".json");
}

// The record's slots when every entry holds what a clean-up compares; false with why otherwise.
// A record that does not read whole is never used in part: one entry too few, or a head cut short,
// could make a filled slot look like a part of the write.
bool parse(const QString& strPath, const QByteArray& json, QList<stSlot>& slots, QString& strWhy)
{
    // A parse error and valid JSON that is not an array are reported apart: with NoError the
    // reason reads "not a list".
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isArray()) {
        strWhy = QStringLiteral("%1 is cut off or damaged (%2)")
                     .arg(strPath,
                         error.error == QJsonParseError::NoError ? QStringLiteral("not a list")
                                                                 : error.errorString());
        return false;
    }
    // Sets the reason with a 1-based entry number and returns false, so each check can end parse()
    // with `return damaged(i)`.
    const auto damaged = [&](int iEntry) {
        strWhy = QStringLiteral("%1 is damaged: entry %2 lacks what a clean-up compares")
                     .arg(strPath)
                     .arg(iEntry + 1);
        return false;
    };
    const QJsonArray array = document.array();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        const QString memory = object.value(QStringLiteral("memory")).toString();
        stSlot slot;
        slot.bInternal = memory == QLatin1StringView("internal");
        // toInteger(-1) yields -1 for a missing or non-integer value, which the range check 1..999
        // then rejects.
        const qint64 number = object.value(QStringLiteral("slot")).toInteger(-1);
        const QJsonValue files = object.value(QStringLiteral("files"));
        // memory must be exactly "internal" or "external"; anything else makes bInternal false and
        // fails here.
        if ((!slot.bInternal && memory != QLatin1StringView("external")) || number < 1 || number > 999
            || !files.isArray())
            return damaged(i);
        slot.iSlot = static_cast<int>(number);
        for (const QJsonValue& f : files.toArray()) {
            const QJsonObject o = f.toObject();
            const QJsonValue path = o.value(QStringLiteral("path"));
            const QJsonValue head = o.value(QStringLiteral("head"));
            stFile entry;
            entry.strPath = path.toString();
            entry.iSize = o.value(QStringLiteral("size")).toInteger(-1);
            // With AbortOnBase64DecodingErrors a bad character makes `decoded` false. A 100-byte
            // file needs a 100-byte head; a 10000-byte file needs exactly 4096 bytes.
            const auto decoded = QByteArray::fromBase64Encoding(
                head.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            entry.head = decoded.decoded;
            // The head is all of the file's first kHeadBytes bytes, or the comparison proves nothing.
            if (!path.isString() || entry.iSize < 0 || !head.isString() || !decoded
                || entry.head.size() != std::min<qint64>(entry.iSize, kHeadBytes))
                return damaged(i);
            // Only the files a slot holds are ever compared, whatever the record says.
            if (slotfolder::slotFiles().contains(entry.strPath))
                slot.files.append(entry);
        }
        slots.append(slot);
    }
    return true;
}

// A record that cannot be trusted is moved beside itself, for the user to look at, and named.
QString setAside(const QString& strPath, const QString& strWhy)
{
    // Tries ".unreadable", then ".unreadable-2", "-3" and so on. isSymLink is checked too, because
    // exists() follows a link and reports a dangling one as absent.
    QString target = strPath + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = strPath + QStringLiteral(".unreadable-%1").arg(n);
    // The entry itself moves, whatever it is or points to: nothing is opened.
    if (::rename(QFile::encodeName(strPath).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("%1; the record of interrupted writes could not be set aside (%2), and no slot "
                              "it names was touched")
            .arg(strWhy, qt_error_string(errno));
    return QStringLiteral(
        "%1; the record of interrupted writes was set aside as %2, and no slot it names was touched")
        .arg(strWhy, target);
}

bool write(const QString& strRoot, const QString& strPedalId, const QList<stSlot>& slots)
{
    const QString path = recordPath(strRoot, strPedalId);
    // An empty list means nothing is remembered, so the record file goes; a file already missing
    // counts as success.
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
    // QSaveFile replaces the record only on commit(), so a failed write leaves the previous record
    // whole.
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
}

// The first `iBytes` bytes of a file on the pedal.
bool readHead(ZentrelClient& client, const QString& strRemote, qint64 iBytes, QByteArray& head)
{
    // Reads in blocks of at most kHeadBytes until iBytes bytes are in. A read that fails or
    // returns 0 bytes ends with false, and the handle is closed either way. With iBytes 0 only the
    // close result counts.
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

// clean() forgets the slot on Removed, Kept and Other; NotReached keeps it remembered for the next
// time.
enum class E_OUTCOME { Removed, Kept, Other, NotReached };

// Removes the slot's folder when every file in it is a part of the remembered write.
E_OUTCOME cleanSlot(ZentrelClient& client, const QString& strBase, const stSlot& slot, const QString& strRoot,
    const ZentrelClient::sDeviceInfo& device)
{
    const QString remote = slotfolder::joinRemote(strBase, slotfolder::remoteName(slot.iSlot));
    FileSystemEntryInfo info;
    if (client.GetInfo(remote, true, &info) != 0)
        return E_OUTCOME::NotReached;
    // A slot folder that no longer exists needs no clean-up, so the slot is forgotten.
    if (!info.exists)
        return E_OUTCOME::Kept; // nothing there (any more)
    QList<remotefiles::stRemoteFile> files;
    QString why;
    if (!remotefiles::list(client, remote, files, why))
        return E_OUTCOME::NotReached;
    // Every file of the write there at its full size: it finished (its description goes last)
    // before its record was forgotten, and the slot holds the new loop.
    const bool finished = files.size() == slot.files.size()
        && std::all_of(files.cbegin(), files.cend(), [&slot](const remotefiles::stRemoteFile& file) {
               return std::any_of(slot.files.cbegin(), slot.files.cend(), [&file](const stFile& f) {
                   return f.strPath == file.strRelative && f.iSize == file.iSize;
               });
           });
    // An empty record with an empty folder also counts as finished, but it falls through to the
    // loop below. No file is compared there, so the empty folder is snapshotted and removed.
    if (finished && !slot.files.isEmpty())
        return E_OUTCOME::Kept;
    for (const remotefiles::stRemoteFile& file : std::as_const(files)) {
        const auto ours = std::find_if(slot.files.cbegin(), slot.files.cend(),
            [&file](const stFile& f) { return f.strPath == file.strRelative; });
        // A file not in the record, or larger than the recorded size, cannot be a part of this
        // write.
        if (ours == slot.files.cend() || file.iSize > ours->iSize)
            return E_OUTCOME::Other;
        // Only the bytes both sides hold are compared. A remote file of 1000 bytes is checked
        // against head.left(1000); one of 6000 bytes is checked against all 4096.
        const qint64 compare = std::min<qint64>(file.iSize, ours->head.size());
        QByteArray head;
        if (!readHead(client, slotfolder::joinRemote(remote, file.strRelative), compare, head))
            return E_OUTCOME::NotReached;
        if (head != ours->head.left(compare))
            return E_OUTCOME::Other;
    }
    // What is removed is kept first, as before every change of a slot.
    SnapshotStore store(strRoot);
    store.setDevice(device, QString());
    store.setReason(QStringLiteral("clean-up of an interrupted write"));
    // If the snapshot fails, nothing is deleted and the slot stays remembered.
    if (!store.addSlot(client, slot.bInternal, slot.iSlot, remote, why, &files))
        return E_OUTCOME::NotReached;
    const LoopUpdate update(client);
    if (!update.begun())
        return E_OUTCOME::NotReached;
    // A failed delete still counts as done when a second GetInfo shows the folder gone.
    if (client.DeleteRecursively(remote) != 0 && (client.GetInfo(remote, true, &info) != 0 || info.exists))
        return E_OUTCOME::NotReached;
    return E_OUTCOME::Removed;
}

} // namespace

QList<stFile> fingerprint(const QString& strLocalFolder, const QStringList& lstRelative)
{
    QList<stFile> files;
    for (const QString& relative : lstRelative) {
        // Size and head from the one file opened: an entry whose head falls short of its size
        // would match any file of that name. A file left out makes its slot count as another
        // loop's, which is kept.
        QFile file;
        QString why;
        stFile entry;
        entry.strPath = relative;
        // Size and head come from one open file. On failure `why` is set and the size stays 0.
        if (boundedread::open(file, strLocalFolder + QLatin1Char('/') + relative, why)) {
            entry.iSize = file.size();
            entry.head = file.read(kHeadBytes);
        }
        // For a 5000-byte file the head must be 4096 bytes; a shorter read skips the file.
        if (!why.isEmpty() || entry.head.size() != std::min<qint64>(entry.iSize, kHeadBytes)) {
            J_LOG_WARNING("Not remembered for a clean-up: %s",
                qUtf8Printable(why.isEmpty() ? strLocalFolder + QLatin1Char('/') + relative : why));
            continue;
        }
        files.append(entry);
    }
    return files;
}

QList<stSlot> remembered(const QString& strRoot, const QString& strPedalId, QString* pProblem)
{
    const QString path = recordPath(strRoot, strPedalId);
    const QFileInfo info(path);
    // A dangling link still reaches setAside instead of passing as "no record".
    if (!info.exists() && !info.isSymLink())
        return {};
    QList<stSlot> slots;
    QByteArray json;
    QString why;
    // A read failure and a parse failure both end in setAside, with `why` naming the reason.
    if (boundedread::readAll(path, kMaxRecordSize, json, why) && parse(path, json, slots, why))
        return slots;
    const QString problem = setAside(path, why);
    if (pProblem != nullptr)
        *pProblem = problem;
    else
        J_LOG_WARNING("%s", qUtf8Printable(problem));
    return {};
}

bool remember(const QString& strRoot, const QString& strPedalId, const stSlot& slot)
{
    // Any earlier entry for the same memory and slot is replaced, so each slot appears at most
    // once. If the record was set aside, the new record holds only this slot.
    QList<stSlot> slots = remembered(strRoot, strPedalId);
    slots.removeIf(
        [&slot](const stSlot& s) { return s.bInternal == slot.bInternal && s.iSlot == slot.iSlot; });
    slots.append(slot);
    return write(strRoot, strPedalId, slots);
}

void forget(const QString& strRoot, const QString& strPedalId, bool bInternal, int iSlot)
{
    QList<stSlot> slots = remembered(strRoot, strPedalId);
    // The record is rewritten only when an entry was removed. Removing the last entry deletes the
    // file through write().
    if (slots.removeIf([&](const stSlot& s) { return s.bInternal == bInternal && s.iSlot == iSlot; }) > 0)
        write(strRoot, strPedalId, slots);
}

QStringList clean(ZentrelClient& client, const QString& strRoot, const ZentrelClient::sDeviceInfo& device)
{
    // The record file is chosen by the id SnapshotStore derives from the device info.
    const QString strPedalId = SnapshotStore::pedalId(device);
    QStringList report;
    QString problem;
    const QList<stSlot> slots = remembered(strRoot, strPedalId, &problem);
    if (!problem.isEmpty())
        report << problem;
    for (const stSlot& slot : slots) {
        if (!slot.bInternal) {
            qint32 card = 0;
            // A card slot is skipped unless the card property answers exactly 1; it stays
            // remembered.
            if (client.GetProperty({}, JDeviceInterface::kPropCard, &card) != 0 || card != 1)
                continue; // the card is not in: next time
        }
        QString base;
        QString why;
        if (!pedalmemory::baseFolder(client, slot.bInternal, base, why))
            continue; // not reachable now: next time
        const QString where = pedalmemory::slotWords(slot.bInternal, slot.iSlot);
        // Each forget() below re-reads and rewrites the record file, one slot at a time.
        switch (cleanSlot(client, base, slot, strRoot, device)) {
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
    // Every line is logged here as well as returned, including a set-aside notice from
    // remembered().
    for (const QString& line : std::as_const(report))
        J_LOG_WARNING("%s", qUtf8Printable(line));
    return report;
}

} // namespace halfwritten
