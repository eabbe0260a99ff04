// Arbitrary bytes as the manifest of a backup or snapshot set: a file on disk that anyone may
// have edited. Whatever is accepted must name only paths inside the backup.

#include "device/backupmanifest.h"
#include "device/slotfolders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(size));
    stBackupManifest manifest;
    QString error;
    if (!backupmanifest::fromJson(bytes, manifest, error))
        return 0;
    const QString root = QStringLiteral("/backup-root");
    for (const stBackupSlot& slot : std::as_const(manifest.slots)) {
        const QString folder = backupmanifest::slotFolder(root, slot);
        for (const stBackupFile& file : slot.files) {
            if (slotfolder::pathInside(folder, file.strPath).isEmpty())
                std::abort();
        }
    }
    stBackupManifest again;
    (void)backupmanifest::fromJson(backupmanifest::toJson(manifest), again, error);
    return 0;
}
