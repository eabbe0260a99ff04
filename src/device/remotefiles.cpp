#include "device/remotefiles.h"

#include "device/slotfolders.h"
#include "link/zentrelclient.h"

namespace remotefiles {

namespace {
constexpr int kMaxDepth = 8;
constexpr qsizetype kMaxEntries = 4096;

bool listAt(ZentrelClient& client, const QString& strRemote, const QString& strPrefix, int iDepth,
    QList<stRemoteFile>& files, QString& strError)
{
    if (iDepth > kMaxDepth) {
        strError = QStringLiteral("%1 is nested too deeply").arg(strRemote);
        return false;
    }
    QStringList names;
    QStringList folders;
    if (client.GetFolderContents(strRemote, &names, &folders) != 0) {
        strError = QStringLiteral("cannot list %1 on the pedal").arg(strRemote);
        return false;
    }
    if (files.size() + names.size() + folders.size() > kMaxEntries) {
        strError = QStringLiteral("%1 holds too many files for a slot").arg(strRemote);
        return false;
    }
    names.sort();
    folders.sort();
    for (const QString& name : std::as_const(names)) {
        const QString path = slotfolder::joinRemote(strRemote, name);
        if (!slotfolder::isSafeName(name)) {
            strError = QStringLiteral("%1 holds a file with an unusable name").arg(strRemote);
            return false;
        }
        FileSystemEntryInfo info;
        if (client.GetInfo(path, false, &info) != 0 || !info.exists || info.size < 0) {
            strError = QStringLiteral("cannot read the size of %1 on the pedal").arg(path);
            return false;
        }
        files.append({strPrefix + name, info.size});
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!slotfolder::isSafeName(folder)) {
            strError = QStringLiteral("%1 holds a folder with an unusable name").arg(strRemote);
            return false;
        }
        if (!listAt(client, slotfolder::joinRemote(strRemote, folder), strPrefix + folder + QLatin1Char('/'),
                iDepth + 1, files, strError))
            return false;
    }
    return true;
}
} // namespace

bool list(ZentrelClient& client, const QString& strRemote, QList<stRemoteFile>& files, QString& strError)
{
    files.clear();
    return listAt(client, strRemote, QString(), 0, files, strError);
}

} // namespace remotefiles
