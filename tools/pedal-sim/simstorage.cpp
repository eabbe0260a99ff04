/*
 * Maps absolute pedal paths onto three host folders and keeps the files opened through them by
 * handle. The constructor creates the folders. hostPath normalises a path and picks the internal,
 * card or system folder for it. open, file and close manage a map of owned QFile objects. The card
 * flag makes hostPath refuse card paths and file refuse card files while the card is out.
 */
#include "simstorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace sim {

Storage::Storage(QString strInternal, QString strCard, QString strSystem)
    : m_strInternal(std::move(strInternal))
    , m_strCard(std::move(strCard))
    , m_strSystem(std::move(strSystem))
{
    for (const QString& f : {m_strInternal, m_strCard, m_strSystem})
        QDir().mkpath(f);
    // The folder a firmware update places its image in is there on every pedal.
    QDir().mkpath(m_strSystem + QStringLiteral("/mnt/nandfs/usr"));
}

// Rejects relative paths and NUL. Empty parts are dropped, so "//a//b/" becomes "/a/b", and any
// "." or ".." is refused rather than resolved.
QString Storage::hostPath(const QString& strPedalPath) const
{
    if (!strPedalPath.startsWith(QLatin1Char('/')) || strPedalPath.contains(QChar(0)))
        return {};
    QStringList parts;
    for (const QString& part : strPedalPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
        parts.append(part);
    }
    const QString normal = QLatin1Char('/') + parts.join(QLatin1Char('/'));
    // Returns empty (not null) for the base itself, the rest beginning with "/" for paths inside
    // it, and null otherwise. "/mnt/sd/audio/x.wav" yields "/x.wav", but "/mnt/sd/audiox" yields
    // null.
    auto under = [&normal](const char* base) {
        const QString b = QString::fromLatin1(base).chopped(1);
        if (normal == b)
            return QStringLiteral("");
        if (normal.startsWith(b + QLatin1Char('/')))
            return normal.mid(b.size());
        return QString();
    };
    const QString inInternal = under(kInternalBase);
    if (!inInternal.isNull())
        return m_strInternal + inInternal;
    const QString inCard = under(kCardBase);
    if (!inCard.isNull())
        return m_bCard ? m_strCard + inCard : QString();
    // Everything else maps into the system folder, including "/mnt/nandfs/usr" itself.
    return m_strSystem + normal;
}

qint64 Storage::bytesUsed(const QString& strFolder)
{
    qint64 total = 0;
    // Counts regular files, including hidden ones, in all subfolders, without following symbolic
    // links.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

qint64 Storage::open(const QString& strHost, bool bWrite)
{
    auto f = std::make_unique<QFile>(strHost);
    if (bWrite) {
        // Writing needs an existing parent folder and a target that is not a folder; an existing
        // file is truncated.
        if (!QFileInfo(QFileInfo(strHost).absolutePath()).isDir() || QFileInfo(strHost).isDir())
            return -1;
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
    } else if (!QFileInfo(strHost).isFile() || !f->open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Handles count up from 1 and are not reused, so a stale handle never reaches another file.
    const qint64 h = m_iNextHandle++;
    m_files.emplace(h, std::move(f));
    return h;
}

QFile* Storage::file(qint64 iHandle)
{
    const auto it = m_files.find(iHandle);
    if (it == m_files.end())
        return nullptr;
    // A file on a card that was taken out can no longer be read or written.
    if (!m_bCard && it->second->fileName().startsWith(m_strCard + QLatin1Char('/')))
        return nullptr;
    return it->second.get();
}

bool Storage::close(qint64 iHandle)
{
    // Erasing destroys the QFile, which closes it; an unknown handle gives false.
    return m_files.erase(iHandle) == 1;
}

bool copyRecursively(const QString& strFrom, const QString& strTo)
{
    const QFileInfo info(strFrom);
    if (info.isFile()) {
        // QFile::copy does not overwrite, so any existing target is removed first.
        QFile::remove(strTo);
        return QFile::copy(strFrom, strTo);
    }
    if (!info.isDir() || !QDir().mkpath(strTo))
        return false;
    const QDir dir(strFrom);
    bool ok = true;
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        ok = copyRecursively(dir.filePath(name), strTo + QLatin1Char('/') + name) && ok;
    return ok;
}

} // namespace sim
