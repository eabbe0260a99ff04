#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The manifest of a pedal backup: which device, when, and per slot folder every file with its
// size and SHA-256. It is written before the first file ("incomplete") and rewritten as
// "complete" only after every file has been read back and checked against it.
struct stBackupFile {
    QString strPath; // relative to the slot folder, "/"-separated ("PhraseA/phrase.wav")
    qint64 iSize = 0;
    QString strSha256; // lower-case hex
};

struct stBackupSlot {
    bool bInternal = true;
    int iSlot = 0;
    QString strFolder; // the folder name on the pedal ("Patch07")
    QList<stBackupFile> files;
};

struct stBackupManifest {
    bool bComplete = false;
    QString strError; // why a backup did not finish
    // Why it was made: the operation whose writes it keeps ("erase", "list copy 'Gig Set'") or
    // "backup". Optional: older manifests have none.
    QString strReason;
    QDateTime created;
    QString strDeviceName;
    QString strDevicePath;
    QString strDeviceGuid;
    int iFamilyId = 0;
    int iDeviceId = 0;
    int iFirmwareVersion = 0;
    QList<stBackupSlot> slots;
};

namespace backupmanifest {

inline constexpr char kFileName[] = "manifest.json";

QByteArray toJson(const stBackupManifest& manifest);
// Parses and validates a manifest: every folder must be a slot folder name and every file path
// a relative path of safe names, so that nothing read from it can point outside the backup.
bool fromJson(const QByteArray& data, stBackupManifest& manifest, QString& strError);

// The backup's local folder of a slot: root/Internal/Patch07.
QString slotFolder(const QString& strRoot, const stBackupSlot& slot);

// SHA-256 (hex) and size of a local file; false when it cannot be read.
bool hashFile(const QString& strPath, QString& strSha256, qint64& iSize);
// Hash of bytes already in memory.
QString hashBytes(const QByteArray& data);

// Every file of the manifest exists under strRoot with the recorded size and hash, and each
// slot folder holds no other file.
// What verify() compares: the files' hashes too, or (for hashes just taken from the same files)
// their presence and sizes only.
enum class E_CHECK { Hashes, Sizes };
bool verify(const QString& strRoot, const stBackupManifest& manifest, QString& strError,
    E_CHECK eCheck = E_CHECK::Hashes);

} // namespace backupmanifest
