/*
 * Writes a pedal backup manifest as indented JSON and reads one back with strict checks. The
 * manifest holds the device identity and, for each slot, its memory, folder and files with sizes
 * and SHA-256 hashes. The reader fills a local copy and hands it over only when every slot and
 * file passes, so a failed read leaves the caller's manifest untouched. verify uses slotFolder to
 * find each listed slot's folder on disk. It checks every listed file by size, or by a full hash
 * through hashFile, then rejects any file on disk the manifest does not list.
 */
#include "device/backupmanifest.h"

#include "core/boundedread.h"
#include "device/sha256.h"
#include "device/slotfolders.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace backupmanifest {

namespace {
// toJson writes this number and fromJson accepts no other.
constexpr int kFormatVersion = 1;
// This is the largest number of slash-separated parts a file path in a slot may have.
constexpr int kMaxDepth = 8;

// Every part must pass slotfolder::isSafeName, and the number of parts is capped at kMaxDepth.
bool isSafeRelativePath(const QString& strPath)
{
    const QStringList parts = strPath.split(QLatin1Char('/'));
    if (parts.size() > kMaxDepth)
        return false;
    return std::all_of(
        parts.cbegin(), parts.cend(), [](const QString& part) { return slotfolder::isSafeName(part); });
}

// Exactly 64 lowercase hex digits are required; uppercase text is rejected.
bool isSha256(const QString& strHex)
{
    if (strHex.size() != 64)
        return false;
    return std::all_of(strHex.cbegin(), strHex.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}
} // namespace

QByteArray toJson(const stBackupManifest& manifest)
{
    QJsonObject device {
        {QStringLiteral("name"), manifest.strDeviceName},
        {QStringLiteral("path"), manifest.strDevicePath},
        {QStringLiteral("guid"), manifest.strDeviceGuid},
        {QStringLiteral("familyId"), manifest.iFamilyId},
        {QStringLiteral("deviceId"), manifest.iDeviceId},
        {QStringLiteral("firmwareVersion"), manifest.iFirmwareVersion},
    };
    QJsonArray slots;
    for (const stBackupSlot& slot : manifest.slots) {
        QJsonArray files;
        for (const stBackupFile& file : slot.files) {
            files.append(QJsonObject {{QStringLiteral("path"), file.strPath},
                {QStringLiteral("size"), file.iSize}, {QStringLiteral("sha256"), file.strSha256}});
        }
        // The memory is written as the word "internal" or "external", the only two words fromJson
        // accepts.
        slots.append(QJsonObject {
            {QStringLiteral("memory"),
                slot.bInternal ? QStringLiteral("internal") : QStringLiteral("external")},
            {QStringLiteral("slot"), slot.iSlot},
            {QStringLiteral("folder"), slot.strFolder},
            {QStringLiteral("files"), files},
        });
    }
    QJsonObject root {
        {QStringLiteral("format"), QStringLiteral("loopdesk-pedal-backup")},
        {QStringLiteral("version"), kFormatVersion},
        {QStringLiteral("status"),
            manifest.bComplete ? QStringLiteral("complete") : QStringLiteral("incomplete")},
        {QStringLiteral("created"), manifest.created.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("device"), device},
        {QStringLiteral("slots"), slots},
    };
    // These keys are written only when not empty. fromJson reads a missing key as an empty string,
    // so the round trip keeps them.
    if (!manifest.strError.isEmpty())
        root.insert(QStringLiteral("error"), manifest.strError);
    if (!manifest.strReason.isEmpty())
        root.insert(QStringLiteral("reason"), manifest.strReason);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool fromJson(const QByteArray& data, stBackupManifest& manifest, QString& strError)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // A text that parses but whose top level is not an object, such as an array, is rejected here
    // too.
    if (!document.isObject()) {
        strError = QStringLiteral("the manifest is not valid JSON (%1)").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1StringView("loopdesk-pedal-backup")
        || root.value(QStringLiteral("version")).toInt() != kFormatVersion) {
        strError = QStringLiteral("the manifest is not a pedal backup of a known version");
        return false;
    }
    stBackupManifest parsed;
    // Any other status, or none at all, reads as incomplete.
    parsed.bComplete = root.value(QStringLiteral("status")).toString() == QLatin1StringView("complete");
    parsed.strError = root.value(QStringLiteral("error")).toString();
    parsed.strReason = root.value(QStringLiteral("reason")).toString();
    // An unreadable "created" leaves an invalid QDateTime; it is not an error.
    parsed.created = QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    const QJsonObject device = root.value(QStringLiteral("device")).toObject();
    parsed.strDeviceName = device.value(QStringLiteral("name")).toString();
    parsed.strDevicePath = device.value(QStringLiteral("path")).toString();
    parsed.strDeviceGuid = device.value(QStringLiteral("guid")).toString();
    // Missing numbers in the device block read as 0.
    parsed.iFamilyId = device.value(QStringLiteral("familyId")).toInt();
    parsed.iDeviceId = device.value(QStringLiteral("deviceId")).toInt();
    parsed.iFirmwareVersion = device.value(QStringLiteral("firmwareVersion")).toInt();

    // This holds keys such as "external/12" so that a slot listed twice is rejected.
    QSet<QString> seen;
    const QJsonArray slots = root.value(QStringLiteral("slots")).toArray();
    for (const QJsonValue& slotValue : slots) {
        const QJsonObject object = slotValue.toObject();
        stBackupSlot slot;
        const QString memory = object.value(QStringLiteral("memory")).toString();
        if (memory != QLatin1StringView("internal") && memory != QLatin1StringView("external")) {
            strError = QStringLiteral("the manifest names an unknown memory '%1'").arg(memory);
            return false;
        }
        slot.bInternal = memory == QLatin1StringView("internal");
        slot.strFolder = object.value(QStringLiteral("folder")).toString();
        int number = 0;
        // The folder must be a slot name, and the "slot" value must equal the number taken from
        // it. A missing "slot" reads as -1.
        if (!slotfolder::isSlotName(slot.strFolder, &number)
            || object.value(QStringLiteral("slot")).toInt(-1) != number) {
            strError = QStringLiteral("the manifest holds a slot folder that is not one ('%1')")
                           .arg(slot.strFolder);
            return false;
        }
        slot.iSlot = number;
        const QString key = memory + QLatin1Char('/') + QString::number(number);
        if (seen.contains(key)) {
            strError = QStringLiteral("the manifest lists %1 slot %2 twice").arg(memory).arg(number);
            return false;
        }
        seen.insert(key);
        // Paths must be unique only within one slot, since each slot has its own folder.
        QSet<QString> paths;
        const QJsonArray files = object.value(QStringLiteral("files")).toArray();
        for (const QJsonValue& fileValue : files) {
            const QJsonObject fileObject = fileValue.toObject();
            stBackupFile file;
            file.strPath = fileObject.value(QStringLiteral("path")).toString();
            // A missing or non-integer size reads as -1 and is rejected just below.
            file.iSize = fileObject.value(QStringLiteral("size")).toInteger(-1);
            file.strSha256 = fileObject.value(QStringLiteral("sha256")).toString();
            if (!isSafeRelativePath(file.strPath) || file.iSize < 0 || !isSha256(file.strSha256)
                || paths.contains(file.strPath)) {
                strError = QStringLiteral("the manifest holds a bad file entry in %1 ('%2')")
                               .arg(slot.strFolder, file.strPath);
                return false;
            }
            paths.insert(file.strPath);
            slot.files.append(file);
        }
        parsed.slots.append(slot);
    }
    // The caller's manifest is replaced only here, after every check has passed.
    manifest = parsed;
    return true;
}

QString slotFolder(const QString& strRoot, const stBackupSlot& slot)
{
    // The layout is root/<memory folder>/<slot folder>, with the memory folder named by
    // slotfolder::memoryFolderName.
    return strRoot + QLatin1Char('/') + slotfolder::memoryFolderName(slot.bInternal) + QLatin1Char('/')
        + slot.strFolder;
}

bool hashFile(const QString& strPath, QString& strSha256, qint64& iSize)
{
    // A FIFO or a device named as a backup's file would otherwise be waited on or read for ever.
    QFile file;
    QString why;
    // The reason given by boundedread is dropped; the caller sees only false.
    if (!boundedread::open(file, strPath, why))
        return false;
    Sha256 hash;
    // One 1 MiB buffer is reused until read returns 0 at the end. A negative count means a read
    // error.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 count = file.read(block.data(), block.size());
        if (count < 0)
            return false;
        if (count == 0)
            break;
        hash.add(QByteArrayView(block.constData(), count));
        total += count;
    }
    strSha256 = hash.hex();
    // The bytes hashed, not what the size said before: the two describe the same file.
    iSize = total;
    return true;
}

QString hashBytes(const QByteArray& data)
{
    return Sha256::hex(data);
}

bool verify(const QString& strRoot, const stBackupManifest& manifest, QString& strError, E_CHECK eCheck)
{
    for (const stBackupSlot& slot : manifest.slots) {
        const QString folder = slotFolder(strRoot, slot);
        QSet<QString> expected;
        for (const stBackupFile& file : slot.files) {
            expected.insert(file.strPath);
            QString sha = file.strSha256;
            qint64 size = 0;
            const QString path = folder + QLatin1Char('/') + file.strPath;
            const QFileInfo info(path);
            // In Sizes mode a regular file that is not a link is compared by size only. sha keeps
            // the manifest's value, so the hash comparison below always passes. Anything else
            // fails in Sizes mode. In the other mode links fail, since isFile follows them, and
            // every file is hashed in full.
            if (eCheck == E_CHECK::Sizes && info.isFile() && !info.isSymLink())
                size = info.size();
            else if (eCheck == E_CHECK::Sizes || info.isSymLink() || !hashFile(path, sha, size)) {
                strError = QStringLiteral("%1 is missing or unreadable").arg(path);
                return false;
            }
            // When hashing, both the count of hashed bytes and the digest must match.
            if (size != file.iSize || sha != file.strSha256) {
                strError = QStringLiteral("%1 does not match the manifest").arg(path);
                return false;
            }
        }
        // This second pass lists every file under the slot folder, including hidden, system and
        // nested files. Folders themselves are not listed, so an empty subfolder passes.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Cutting the folder and its slash gives paths like "sub/x.wav", the form the manifest
            // stores.
            const QString relative = it.next().mid(folder.size() + 1);
            if (!expected.contains(relative)) {
                strError = QStringLiteral("%1/%2 is not in the manifest").arg(folder, relative);
                return false;
            }
        }
    }
    // Only the listed slot folders are examined, so a manifest with no slots verifies as true.
    return true;
}

} // namespace backupmanifest
