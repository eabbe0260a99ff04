// The library folder as a list of entries, and the path helpers the move needs.
#include "library/libraryfolderlisting.h"

#include "core/jcanceltoken.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace librarymove::listing {
namespace {
// Exists only to give tr() the LibraryMove context for the messages in this namespace.
class Text {
    Q_DECLARE_TR_FUNCTIONS(LibraryMove)
};
} // namespace

QString native(const QString& strPath)
{
    return QDir::toNativeSeparators(strPath);
}

QString absoluteClean(const QString& strPath)
{
    return QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
}

QString existingAncestor(const QString& strPath)
{
    QString path = strPath;
    // Climbs one parent at a time and stops at a path that is its own parent, so it ends there
    // even when nothing above exists.
    while (!QFileInfo::exists(path) && QFileInfo(path).path() != path)
        path = QFileInfo(path).path();
    return path;
}

QString canonicalOf(const QString& strPath)
{
    const QString existing = existingAncestor(strPath);
    // canonicalFilePath is empty for a path that does not exist, and the input is then returned
    // unchanged.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return strPath;
    // Only the existing part is resolved and the missing tail is appended: with /link pointing to
    // /real and /link/new missing, /link/new/file gives /real/new/file.
    return QDir::cleanPath(QDir(canonical).filePath(QDir(existing).relativeFilePath(strPath)));
}

bool isAtOrBelow(const QString& strPath, const QString& strFolder)
{
    // The added '/' keeps a sibling such as /lib2 from counting as below /lib; both paths must
    // already be cleaned alike.
    return strPath == strFolder || strPath.startsWith(strFolder + QLatin1Char('/'));
}

bool scan(const QString& strRoot, const QStringList& lstSkipped, const JCancelToken& cancel,
    QList<stEntry>& entries, QString& strWhy)
{
    entries.clear();
    QDirIterator it(strRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    const QDir root(strRoot);
    while (it.hasNext()) {
        if (cancel.isCancelRequested()) {
            strWhy = Text::tr("The move was cancelled.");
            return false;
        }
        it.next();
        const QFileInfo info = it.fileInfo();
        stEntry entry;
        entry.strRelative = root.relativeFilePath(info.filePath());
        // Skipped names are matched only against plain files, by relative path; a folder or link
        // of that name is still checked.
        if (!info.isSymLink() && info.isFile() && lstSkipped.contains(entry.strRelative))
            continue;
        if (info.isSymLink() || (!info.isDir() && !info.isFile())) {
            strWhy = Text::tr("%1 is neither a file nor a folder (a link, perhaps). Move it out of the "
                              "library folder and try again.")
                         .arg(native(info.filePath()));
            return false;
        }
        // An unreadable folder would be skipped silently, and its files lost to the copy.
        if (info.isDir() && !(info.isReadable() && info.isExecutable())) {
            strWhy = Text::tr("The folder %1 cannot be read.").arg(native(info.filePath()));
            return false;
        }
        entry.bFolder = info.isDir();
        // Folders carry no size or time, so sameListing compares them by name and kind only.
        entry.iSize = entry.bFolder ? 0 : info.size();
        entry.iModifiedMs = entry.bFolder ? 0 : info.lastModified().toMSecsSinceEpoch();
        entry.permissions = info.permissions();
        entries << entry;
    }
    // Sorting by relative path puts each parent before its children, because a path sorts before
    // any longer path it begins.
    std::sort(entries.begin(), entries.end(),
        [](const stEntry& a, const stEntry& b) { return a.strRelative < b.strRelative; });
    return true;
}

bool sameListing(const QList<stEntry>& a, const QList<stEntry>& b, QString& strFirstDifference)
{
    // Walks both sorted lists in step by index; an entry inserted early shifts every later pair,
    // but only the first mismatch is reported.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const stEntry* x = i < a.size() ? &a.at(i) : nullptr;
        const stEntry* y = i < b.size() ? &b.at(i) : nullptr;
        if (x != nullptr && y != nullptr && x->strRelative == y->strRelative && x->bFolder == y->bFolder
            && x->iSize == y->iSize && x->iModifiedMs == y->iModifiedMs)
            continue;
        // The entry added, removed or changed: the one that comes first.
        if (x == nullptr || (y != nullptr && y->strRelative < x->strRelative))
            x = y;
        strFirstDifference = x->strRelative;
        return false;
    }
    return true;
}

} // namespace librarymove::listing
