#pragma once

#include <QFile>
#include <QMap>
#include <QString>

#include <memory>

namespace sim {

// The pedal's file system: absolute pedal paths mapped onto host folders. The internal memory
// and the memory card are each a folder of their own; everything else lives in a system folder.
// A path that would leave these folders is refused.
class Storage {
public:
    static constexpr const char* kInternalBase = "/mnt/nandfs/usr/audio/";
    static constexpr const char* kCardBase = "/mnt/sd/audio/";

    Storage(QString strInternal, QString strCard, QString strSystem);

    // Host path for a pedal path, or empty when the path is not acceptable (relative, "..",
    // NUL, or on the card while no card is inserted).
    QString hostPath(const QString& strPedalPath) const;

    bool cardPresent() const { return m_bCard; }
    void setCardPresent(bool b) { m_bCard = b; }
    const QString& internalFolder() const { return m_strInternal; }
    const QString& cardFolder() const { return m_strCard; }

    // Bytes stored in a folder tree.
    static qint64 bytesUsed(const QString& strFolder);

    // Open files by handle; a file on the card cannot be used while the card is out.
    qint64 open(const QString& strHost, bool bWrite);
    QFile* file(qint64 iHandle);
    bool close(qint64 iHandle);
    int openCount() const { return int(m_files.size()); }

private:
    QString m_strInternal;
    QString m_strCard;
    QString m_strSystem;
    bool m_bCard = true;
    qint64 m_iNextHandle = 1;
    std::map<qint64, std::unique_ptr<QFile>> m_files;
};

bool copyRecursively(const QString& strFrom, const QString& strTo);

} // namespace sim
