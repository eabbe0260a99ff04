/*
 * Walks a folder on the pedal through the client in two ways. list gathers every file below it
 * into one flat list of relative paths, with sizes when asked. fetch copies the tree into a local
 * folder. Both recurse one folder level per call and refuse to go deeper than kMaxDepth. list
 * stops at the first problem and explains it in strError. fetch logs a problem, marks the result
 * -1 and carries on with the rest.
 */
#include "device/remotefiles.h"

#include "core/logging.h"
#include "device/slotfolders.h"
#include "device/workfolder.h"
#include "link/zentrelclient.h"

#include <QDir>

namespace remotefiles {

namespace {
// Depth 0 is the folder asked for, so nine levels are visited and a call at depth 9 fails.
constexpr int kMaxDepth = 8;
// Checked against the files gathered so far plus this folder's entries, so it caps the whole tree,
// not one folder.
constexpr qsizetype kMaxEntries = 4096;

bool listAt(ZentrelClient& client, const QString& strRemote, const QString& strPrefix, int iDepth,
    E_SIZES eSizes, QList<stRemoteFile>& files, QString& strError)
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
    // Runs before anything of this folder is appended, and subfolders count as entries too: with
    // 4000 files gathered, a folder of 90 files and 7 subfolders gives 4097 and fails.
    if (files.size() + names.size() + folders.size() > kMaxEntries) {
        strError = QStringLiteral("%1 holds too many files for a slot").arg(strRemote);
        return false;
    }
    // Order is by name within one folder, with a folder's files before its subfolders' files, so
    // "b.wav" comes before "a/x.wav".
    names.sort();
    folders.sort();
    for (const QString& name : std::as_const(names)) {
        const QString path = slotfolder::joinRemote(strRemote, name);
        if (!slotfolder::isSafeName(name)) {
            strError = QStringLiteral("%1 holds a file with an unusable name").arg(strRemote);
            return false;
        }
        FileSystemEntryInfo info;
        // Without sizes no request is made per file, and the entry carries -1.
        if (eSizes == E_SIZES::NotAsked) {
            info.size = -1;
        } else if (client.GetInfo(path, false, &info) != 0 || !info.exists || info.size < 0) {
            strError = QStringLiteral("cannot read the size of %1 on the pedal").arg(path);
            return false;
        }
        // strPrefix carries the parent folders with a trailing "/", giving entries such as
        // "Sub/take.wav".
        files.append({strPrefix + name, info.size});
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!slotfolder::isSafeName(folder)) {
            strError = QStringLiteral("%1 holds a folder with an unusable name").arg(strRemote);
            return false;
        }
        // strError was already set by the deeper call; files keeps whatever was gathered before
        // the failure.
        if (!listAt(client, slotfolder::joinRemote(strRemote, folder), strPrefix + folder + QLatin1Char('/'),
                iDepth + 1, eSizes, files, strError))
            return false;
    }
    return true;
}
} // namespace

bool list(ZentrelClient& client, const QString& strRemote, QList<stRemoteFile>& files, QString& strError,
    E_SIZES eSizes)
{
    // Cleared so a reused list starts empty; on failure it may still hold a partial listing.
    files.clear();
    return listAt(client, strRemote, QString(), 0, eSizes, files, strError);
}

namespace {
int fetchAt(ZentrelClient& client, const QString& strRemote, const QString& strLocal, int iDepth)
{
    // The local folder is made before the pedal is asked, so it can exist even when the listing
    // then fails.
    if (iDepth > kMaxDepth || !QDir().mkpath(strLocal))
        return -1;
    QStringList files;
    QStringList folders;
    if (client.GetFolderContents(strRemote, &files, &folders) != 0)
        return -1;
    // Breadth is bounded as well as depth: a listing can name any number of entries.
    if (files.size() + folders.size() > zentrelwire::kMaxFolderEntries) {
        J_LOG_WARNING("Not fetching %s: %lld entries", qUtf8Printable(strRemote),
            static_cast<long long>(files.size() + folders.size()));
        return -1;
    }
    // Failures only mark the result; the loops keep copying the remaining files and folders.
    int result = 0;
    for (const QString& file : std::as_const(files)) {
        if (!slotfolder::isSafeName(file)) {
            J_LOG_WARNING("Not fetching '%s' from %s: not a plain file name", qUtf8Printable(file),
                qUtf8Printable(strRemote));
            result = -1;
            continue;
        }
        const QString local = strLocal + QLatin1Char('/') + file;
        // A file whose local place cannot be prepared is not requested at all.
        if (!workfolder::prepareLocalFile(local)
            || client.GetRemoteFile(slotfolder::joinRemote(strRemote, file), local, nullptr) != 0)
            result = -1;
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!slotfolder::isSafeName(folder)) {
            J_LOG_WARNING("Not fetching '%s' from %s: not a plain folder name", qUtf8Printable(folder),
                qUtf8Printable(strRemote));
            result = -1;
            continue;
        }
        // A failing subfolder marks the result, but its siblings are still fetched.
        if (fetchAt(client, slotfolder::joinRemote(strRemote, folder), strLocal + QLatin1Char('/') + folder,
                iDepth + 1)
            != 0)
            result = -1;
    }
    return result;
}
} // namespace

int fetch(ZentrelClient& client, const QString& strRemote, const QString& strLocal)
{
    return fetchAt(client, strRemote, strLocal, 0);
}

} // namespace remotefiles
